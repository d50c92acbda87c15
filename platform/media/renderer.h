// Renderer: draws a Runtime's frame through an SDL_Renderer.
//
// PLATFORM: SDL2 2.0.18+, SDL_image 2.6, SDL_ttf. The same code draws into
//   the game window (an accelerated SDL_Renderer) and into the simulator's
//   screenshots (SDL's software renderer on an SDL_Surface), so a screenshot
//   shows exactly what the window shows.
// WHAT: the whole target is cleared to the scene camera's background colour
//   (the letterbox or pillarbox bars too); the scene is drawn clipped to the
//   16:9 design area: sprites, raw images, text and particles in draw-list
//   order (see draw_list.h); then the Runtime::overlay() items above all.
// GEOMETRY: every item is the quad Runtime::drawnQuad reports, so what is
//   drawn is what bounds() and hit-testing see. World y is up; the target's
//   y is down. Positive angles turn counter-clockwise on screen.
// COLOUR: the tint's channels are clamped to 0..1 when drawn and only then.
// DEPENDENCIES: image_cache (sprites), text_cache (text), draw_list.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/io/assets.h"
#include "platform/media/draw_list.h"
#include "platform/media/image_cache.h"
#include "platform/media/pointer_input.h"

struct SDL_Renderer;

namespace bw {

class TextCache;

class Renderer {
 public:
  /// Draw through `target` (not owned; it must outlive the renderer), with
  /// sprites from `paths`. Exact for screenshots, Progressive for a window.
  Renderer(SDL_Renderer* target, AssetPaths paths, ImageCache::Mode mode);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draw one frame: the scene in the layout's view (target pixels), banner
  /// overlay items in its strip. Does not present.
  void draw(const Runtime& rt, const ScreenLayout& layout);
  void draw(const Runtime& rt, const PixelRect& area) { draw(rt, ScreenLayout{area, {}}); }

  /// What the last draw() drew, back to front (tests).
  const std::vector<DrawItem>& drawList() const { return items_; }
  ImageCache& images() { return *images_; }
  SDL_Renderer* target() const { return target_; }

 private:
  struct View;
  struct Resolved {
    ImageCache::Image* image = nullptr;
    float scale = 0.0f;
  };
  void drawItem(const View& v, const DrawItem& item, const Resolved& r);
  void prepareOverlay(const View& v, const OverlayItem& o, Resolved& r);
  void drawOverlay(const View& v, const OverlayItem& o, const Resolved& r);

  SDL_Renderer* target_;
  std::unique_ptr<ImageCache> images_;
  std::unique_ptr<TextCache> text_;
  std::vector<DrawItem> items_;
  std::vector<Resolved> resolved_;
  std::vector<Resolved> overlayResolved_;
  std::vector<const OverlayItem*> overlayItems_;  // every layer's, back to front
};

}  // namespace bw
