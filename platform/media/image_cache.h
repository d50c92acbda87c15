// ImageCache: sprite files as textures of one SDL_Renderer, rasterised at the
// size they are drawn on screen so they stay crisp at any window size.
//
// PLATFORM: SDL2 + SDL_image 2.6 (IMG_LoadSizedSVG_RW for SVG, IMG_Load for PNG).
// SIZES: an SVG is rasterised per size bucket: eight buckets per octave of
//   on-screen scale, each rasterised a little larger than asked (at most 9%),
//   so a sprite that pulses or a window that is dragged wider does not
//   re-rasterise every frame. A PNG has one texture, scaled when drawn.
// MODES: Exact rasterises everything a frame asks for before it draws
//   (screenshots: the picture never depends on timing). Progressive is for
//   the window: a big image seen for the first time gets a quick quarter-size
//   preview now and its full raster from worker threads a few frames later,
//   and a new size is drawn from the nearest existing raster until its own is
//   ready. The first frame of a scene is then quick, and a resize never stalls.
// MEMORY: textures unused for kEvictAfterFrames frames are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/io/assets.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace bw {

class ImageCache {
 public:
  enum class Mode { Exact, Progressive };
  static constexpr int kBucketsPerOctave = 8;
  static constexpr int kMaxRasterSide = 4096;           // pixels
  static constexpr int64_t kEvictAfterFrames = 600;     // frames (10 s at 60 fps)
  static constexpr int kPreviewAbovePixels = 256 * 256; // rasters larger than this get a preview first

  struct Image;

  ImageCache(SDL_Renderer* renderer, AssetPaths paths, Mode mode);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  /// The record of a sprite file, read on first use; nullptr if it cannot be read.
  Image* image(const std::string& name);
  /// A white box of w x h pixels with rounded corners of `radius` pixels.
  Image* roundedBox(int w, int h, int radius);
  /// Size in the file's own pixels.
  static Vec2 size(const Image& img);

  /// Ask for `img` drawn at `scale` screen pixels per file pixel this frame.
  void want(Image* img, float scale);
  /// Rasterise what the frame asked for (see Mode); uploads finished rasters.
  void settle();
  /// The best texture for drawing `img` at `scale` now; nullptr if it has none yet.
  SDL_Texture* texture(Image* img, float scale);
  /// End of a frame: drops textures unused for a while.
  void endFrame();

  /// Textures held now (for tests and the benchmark).
  size_t textureCount() const;
  /// Background rasters queued or running (Progressive mode).
  bool busy() const;

 private:
  struct Pool;
  int bucketFor(const Image& img, float scale) const;
  int rasterWidth(const Image& img, int bucket) const;
  void addRaster(Image& img, int bucket, SDL_Surface* surface);
  void collect();

  SDL_Renderer* renderer_;
  AssetPaths paths_;
  Mode mode_;
  int maxSide_ = kMaxRasterSide;
  int64_t frame_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Image>> images_;
  std::vector<Image*> wantList_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace bw
