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
#include <optional>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/io/assets.h"
#include "platform/media/draw_list.h"
#include "platform/media/image_cache.h"
#include "platform/media/pointer_input.h"

struct SDL_Renderer;
struct SDL_Rect;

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
  /// overlay items in its strip. Does not present. False when it drew
  /// nothing and the target keeps the last picture: an image the frame
  /// needs has no raster yet (only where rasters are made a little each
  /// frame, see ImageCache).
  bool draw(const Runtime& rt, const ScreenLayout& layout);
  bool draw(const Runtime& rt, const PixelRect& area) { return draw(rt, ScreenLayout{area, {}}); }

  /// Whether draw() would now show anything other than the last picture it
  /// drew: the draw list, the overlay, the layout or the background differ,
  /// or that picture was waiting for rasters (a stand-in, a missing image).
  /// Cheap: it builds the draw list, as draw() does, and compares the
  /// lists' signatures. A loop draws and presents only when this is true.
  bool changed(const Runtime& rt, const ScreenLayout& layout);

  /// Queue, for idle time, the rasters `scene` will need in this layout
  /// (see sceneImages), and keep the ones made from being dropped. Called
  /// every frame while the scene is the one that comes next.
  void prepareScene(const SceneDesc& scene, const ScreenLayout& layout);

  /// What the last draw() drew, back to front (tests).
  const std::vector<DrawItem>& drawList() const { return items_; }
  ImageCache& images() { return *images_; }
  /// Ready the drawing before the first frame: the font (TextCache::warm)
  /// and the GPU's programs for every kind of draw the game makes (a fill,
  /// a sprite, a text), which a browser's GL builds the first time each is
  /// used and waits for: otherwise the frame the banner first shows in (the
  /// menu's first plain box) stalls about 50 ms more on a slow phone.
  void warm();
  SDL_Renderer* target() const { return target_; }

 private:
  struct View;
  struct Resolved {
    ImageCache::Image* image = nullptr;
    float scale = 0.0f;
  };
  struct Shown {
    ScreenLayout layout;
    Color background;
    uint64_t signature = 0;
    bool standIns = false;
  };
  void gather(const Runtime& rt, const ScreenLayout& layout);
  void drawItem(const View& v, const DrawItem& item, const Resolved& r);
  void drawBox(const SDL_Rect& px, int radius, const Resolved& r, Color color);
  void prepareOverlay(const View& v, const OverlayItem& o, Resolved& r);
  void drawOverlay(const View& v, const OverlayItem& o, const Resolved& r);

  SDL_Renderer* target_;
  std::unique_ptr<ImageCache> images_;
  std::unique_ptr<TextCache> text_;
  std::vector<DrawItem> items_;
  std::vector<Resolved> resolved_;
  std::vector<Resolved> overlayResolved_;
  std::vector<const OverlayItem*> overlayItems_;  // every layer's, back to front
  std::optional<Shown> shown_;                    // the last picture drawn, if it is still up
  const SceneDesc* prepared_ = nullptr;           // the scene prepareScene() works for
  std::vector<SceneImage> preparedImages_;
  size_t preparedFrom_ = 0;  // where the next prepareScene() begins (one that ran out of time)
};

}  // namespace bw
