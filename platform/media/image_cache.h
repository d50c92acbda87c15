// ImageCache: sprite files as textures of one SDL_Renderer, rasterised at the
// size they are drawn on screen so they stay crisp at any window size.
//
// PLATFORM: SDL2 + SDL_image 2.6 (IMG_LoadSizedSVG_RW for SVG, IMG_Load for PNG).
// SIZES: an SVG is rasterised at its largest on-screen size, rounded up to a
//   size bucket (eight per octave, so at most 9% larger). That raster serves
//   every draw of the image from its size down to half of it; smaller draws
//   get a raster of their own. A sprite that pulses, a dozen copies of one
//   sprite at different scales, or a window dragged a little wider all share
//   one texture. A PNG has one texture, scaled when drawn. No raster is
//   larger than the renderer's largest texture or twice the output's pixels,
//   and no image larger than 4096 pixels on a side (by its header) is
//   decoded at all, so a sprite drawn huge, or a tiny file whose header
//   claims a huge picture, costs at most a screenful.
// MODES: Exact rasterises everything a frame asks for before it draws
//   (screenshots: the picture never depends on timing). Progressive is for
//   the window: a big image seen for the first time gets a quick quarter-size
//   preview now and its full raster from worker threads a few frames later,
//   and a new size is drawn from the nearest existing raster until its own is
//   ready. The first frame of a scene is then quick, and a resize never stalls.
//   Without threads (the web build) there is no preview: a new image is
//   rasterised at its full size on the main thread under a per-frame budget,
//   and complete() tells the renderer to hold the last picture until every
//   image the frame needs has a raster. prepare() rasterises, in idle time,
//   what a scene will draw before it starts, so that wait is rarely seen.
// ATLAS: rasters up to kAtlasMaxSide pixels share 2048x2048 atlas pages, so
//   a frame of many sprites draws from a handful of textures (fewer texture
//   switches; a software GL such as llvmpipe pays dearly for each texture a
//   frame touches). Larger rasters (backgrounds) have a texture of their own.
// MEMORY: rasters unused for kEvictAfterFrames frames are dropped, and an
//   atlas page goes when the last raster in it does.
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
  static constexpr int kMaxRasterSide = 4096;            // pixels
  static constexpr int64_t kEvictAfterFrames = 600;      // frames (10 s at 60 fps)
  static constexpr int kPreviewAbovePixels = 256 * 256;  // rasters larger than this get a preview first
  static constexpr int kAtlasSize = 2048;                // pixels, each side of an atlas page
  static constexpr int kAtlasMaxSide = 512;              // pixels: larger rasters get their own texture

  // Where a raster is: a texture and the part of it that holds the image.
  struct Found {
    SDL_Texture* texture = nullptr;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
  };

  struct Image;

  ImageCache(SDL_Renderer* renderer, AssetPaths paths, Mode mode);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  /// The record of a sprite file, read on first use; nullptr if it cannot be read.
  Image* image(const std::string& name);
  /// A white disc `radius` pixels round, in a 2r x 2r image: the four
  /// corners of every rounded box of that radius (the rest is a plain fill),
  /// so a box that grows or moves needs no new raster.
  Image* roundedCorners(int radius);
  /// Size in the file's own pixels.
  static Vec2 size(const Image& img);

  /// Ask for `img` drawn at `scale` screen pixels per file pixel this frame.
  void want(Image* img, float scale);
  /// Rasterise what the frame asked for (see Mode); uploads finished rasters.
  void settle();
  /// Whether every image asked for since the last settle() has a raster to
  /// draw (one that cannot be read counts as done).
  bool complete() const { return complete_; }
  /// Queue `img` at `scale` to be rasterised in idle time, unless a raster
  /// that serves it exists (kept from eviction then) or is on its way.
  void prepare(Image* img, float scale);
  /// Background work on a frame that draws nothing: runs queued jobs (where
  /// there are no threads, within the per-frame budget) and uploads them.
  void update() { collect(); }
  /// Where there are no threads: whether this frame runs no queued raster
  /// job (a frame already long with a scene's load; the next one goes on).
  /// Finished rasters are still taken. Set again every frame.
  void holdJobs(bool hold) { jobsHeld_ = hold; }
  /// Milliseconds spent running queued jobs on this thread since the last call.
  double takeJobsMs();
  /// The best raster for drawing `img` at `scale` now; no texture if it has none yet.
  Found texture(Image* img, float scale);
  /// End of a frame: drops textures unused for a while.
  void endFrame();
  /// Whether the frame drew an image from a raster not made for its size
  /// (a preview, or the nearest while its own is made) or left one out:
  /// a later frame will look different though nothing moved.
  bool drewStandIns() const { return standIns_; }

  /// Rasters held now, and the textures they live in (tests, the benchmark).
  size_t rasterCount() const;
  size_t textureCount() const;
  /// Background rasters queued or running (Progressive mode).
  bool busy() const;

 private:
  struct Pool;
  struct Page;
  bool place(SDL_Surface* surface, Found& where, int& page);
  void release(int page);
  int bucketFor(const Image& img, float scale) const;
  int rasterWidth(const Image& img, int bucket) const;
  void addRaster(Image& img, int bucket, SDL_Surface* surface);
  /// `img` has a raster at `bucket` now (in atlas page `page`, or -1: a texture of its own).
  void keepRaster(Image& img, int bucket, Found where, int page);
  void collect();
  void queue(Image& img, int bucket, bool urgent, bool soon);
  void fitOutput();

  SDL_Renderer* renderer_;
  AssetPaths paths_;
  Mode mode_;
  int maxSide_ = kMaxRasterSide;
  // The largest raster, in pixels: twice the output's (set each frame).
  static constexpr double kMinRasterCapPixels = 512.0 * 512.0;
  double maxRasterPixels_ = static_cast<double>(kMaxRasterSide) * kMaxRasterSide;
  int64_t frame_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Image>> images_;
  std::vector<Image*> wantList_;
  std::vector<Image*> asked_;  // the images of the last settle(), for complete()
  bool complete_ = true;
  bool jobsHeld_ = false;  // see holdJobs
  bool standIns_ = false;
  std::vector<std::unique_ptr<Page>> pages_;  // atlas pages; an empty slot once a page goes
  std::unique_ptr<Pool> pool_;
};

}  // namespace bw
