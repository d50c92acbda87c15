// ImageCache: see image_cache.h.
//
// [SECTION] Atlas   [SECTION] Cache   (the worker pool: image_pool.h)
#include "platform/media/image_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/io/bounded_file.h"
#include "platform/media/image_pool.h"
#include "platform/media/svg_strips.h"

namespace bw {
namespace {

constexpr int kNativeBucket = INT_MIN;       // PNGs: one texture at the file's own size
constexpr int kPreviewOctaves = 2;           // a preview is rasterised at 1/4 of the size
constexpr int kMinPreviewWidth = 8;          // pixels
constexpr double kMainThreadBudgetMs = 4.0;  // per frame, for background jobs where there are no threads
// Per frame, where there are no threads, while the frame waits for an image
// it cannot draw yet: the last picture stays up meanwhile, and a phone's
// frame of game work stays well under 50 ms with the CPU four times slower.
constexpr double kCatchUpBudgetMs = 12.0;
// Where there are no threads, a larger SVG raster is made in bands of about
// this many pixels, one band per turn (a phone with its CPU four times
// slower makes one in about 5 ms: each band holds only the shapes that reach
// it, see svg_strips.h), so no frame waits for a whole background.
constexpr int kBandPixels = 16 * 1024;
constexpr int64_t kEvictEvery = 60;  // frames between eviction sweeps

// A raster serves a draw when the draw is no larger than it (never blurred by
// enlarging) and at least half its size (not shrunk far enough to shimmer).
// One raster then serves every copy of a sprite across an octave of sizes,
// which keeps the number of textures, and texture switches, small.
bool serves(int rasterBucket, int drawBucket) {
  return rasterBucket == kNativeBucket ||
         (rasterBucket >= drawBucket && rasterBucket - drawBucket < ImageCache::kBucketsPerOctave);
}

constexpr int kAtlasPad = 1;  // pixels of clear border around each raster in a page
constexpr uint32_t kAtlasFormat = SDL_PIXELFORMAT_ARGB8888;

}  // namespace

struct ImageCache::Image {
  struct Raster {
    int bucket = 0;
    Found where;
    int page = -1;  // atlas page, or -1 for a texture of its own
    int64_t lastUsed = 0;
  };
  std::string name;
  std::shared_ptr<const std::string> bytes;
  bool svg = true;
  Vec2 size;  // file pixels
  std::vector<Raster> rasters;
  std::vector<int> pending;  // buckets being rasterised in the background
  std::vector<int> asked;    // buckets drawn this frame
  bool listed = false;       // in wantList_
  bool warned = false;
};

// An atlas page: rows ("shelves") of rasters, filled left to right, top to bottom.
struct ImageCache::Page {
  struct Shelf {
    int y = 0;
    int h = 0;
    int x = 0;  // next free column
  };
  SDL_Texture* texture = nullptr;
  std::vector<Shelf> shelves;
  int nextY = 0;
  int live = 0;  // rasters in the page
};

// [SECTION] Atlas

bool ImageCache::place(SDL_Surface* surface, Found& where, int& page) {
  // Each raster takes a slot one clear pixel wider on every side: filtering
  // at its edges then blends with transparency, never with a neighbour.
  int w = surface->w + 2 * kAtlasPad;
  int h = surface->h + 2 * kAtlasPad;
  auto fit = [&](Page& p, Page::Shelf*& shelf, int& x, int& y) {
    // A shelf as tall as the slot, or at most a third taller (less waste).
    for (Page::Shelf& s : p.shelves) {
      if (s.h >= h && s.h <= h + h / 3 + 2 * kAtlasPad && s.x + w <= kAtlasSize) {
        shelf = &s;
        x = s.x;
        y = s.y;
        return true;
      }
    }
    if (p.nextY + h > kAtlasSize) return false;
    p.shelves.push_back({p.nextY, h, 0});
    p.nextY += h;
    shelf = &p.shelves.back();
    x = 0;
    y = shelf->y;
    return true;
  };
  Page::Shelf* shelf = nullptr;
  int x = 0;
  int y = 0;
  page = -1;
  for (size_t i = 0; i < pages_.size() && page < 0; ++i) {
    if (pages_[i] && fit(*pages_[i], shelf, x, y)) page = static_cast<int>(i);
  }
  if (page < 0) {
    // Only slots are ever sampled, and each is written whole, border
    // included, so a new page needs no clearing.
    auto p = std::make_unique<Page>();
    p->texture = SDL_CreateTexture(renderer_, kAtlasFormat, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
    if (!p->texture) return false;
    SDL_SetTextureBlendMode(p->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p->texture, SDL_ScaleModeLinear);
    auto slot = std::find(pages_.begin(), pages_.end(), nullptr);
    page = static_cast<int>(slot - pages_.begin());
    if (slot == pages_.end()) {
      pages_.push_back(std::move(p));
    } else {
      *slot = std::move(p);
    }
    fit(*pages_[static_cast<size_t>(page)], shelf, x, y);
  }
  SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kAtlasFormat);
  if (!padded) return false;
  SDL_FillRect(padded, nullptr, 0);
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);  // copy the pixels as they are, alpha included
  SDL_Rect inner{kAtlasPad, kAtlasPad, surface->w, surface->h};
  SDL_BlitSurface(surface, nullptr, padded, &inner);
  Page& p = *pages_[static_cast<size_t>(page)];
  SDL_Rect slotRect{x, y, w, h};
  SDL_UpdateTexture(p.texture, &slotRect, padded->pixels, padded->pitch);
  SDL_FreeSurface(padded);
  shelf->x += w;
  ++p.live;
  where = {p.texture, x + kAtlasPad, y + kAtlasPad, surface->w, surface->h};
  return true;
}

void ImageCache::release(int page) {
  if (page < 0 || page >= static_cast<int>(pages_.size()) || !pages_[static_cast<size_t>(page)]) return;
  Page& p = *pages_[static_cast<size_t>(page)];
  if (--p.live > 0) return;
  SDL_DestroyTexture(p.texture);
  pages_[static_cast<size_t>(page)].reset();
}

// [SECTION] Cache

ImageCache::ImageCache(SDL_Renderer* renderer, AssetPaths paths, Mode mode)
    : renderer_(renderer), paths_(std::move(paths)), mode_(mode) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
    maxSide_ = std::min({maxSide_, info.max_texture_width, info.max_texture_height});
  }
  fitOutput();
  if (mode_ == Mode::Progressive) {
    pool_ = std::make_unique<Pool>(rasterWorkers());
  }
}

ImageCache::~ImageCache() {
  pool_.reset();  // joins the workers before the images they point at go
  for (auto& [name, img] : images_) {
    for (auto& r : img->rasters) {
      if (r.page < 0) SDL_DestroyTexture(r.where.texture);
    }
  }
  for (auto& p : pages_) {
    if (p) SDL_DestroyTexture(p->texture);
  }
}

ImageCache::Image* ImageCache::image(const std::string& name) {
  auto it = images_.find(name);
  if (it != images_.end()) return it->second->bytes ? it->second.get() : nullptr;
  auto img = std::make_unique<Image>();
  img->name = name;
  std::string error;
  std::optional<std::filesystem::path> file = paths_.locate("sprites", name, error);
  std::string bytes;
  // One bounded read; the header's size is checked before any decode.
  std::optional<Vec2> px;
  if (file && readBoundedFile(*file, bytes, error)) px = imagePixelSizeOf(bytes, error);
  if (!px) {
    logWarning("sprite \"" + shortName(name) + "\" cannot be drawn: " + error);
  } else {
    img->size = *px;
    img->svg = bytes.compare(0, 4, "\x89PNG") != 0;
    img->bytes = std::make_shared<const std::string>(std::move(bytes));
  }
  Image* raw = img->bytes ? img.get() : nullptr;
  images_.emplace(name, std::move(img));
  return raw;
}

ImageCache::Image* ImageCache::roundedCorners(int radius) {
  radius = std::max(1, radius);
  int side = 2 * radius;
  // A key no sprite file can have: file names have no control characters.
  std::string key =
      "\x01"
      "corners:" +
      std::to_string(radius);
  auto it = images_.find(key);
  if (it != images_.end()) return it->second.get();
  auto img = std::make_unique<Image>();
  img->name = key;
  img->size = {static_cast<float>(side), static_cast<float>(side)};
  std::string r = std::to_string(radius);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) + "\" height=\"" +
                    std::to_string(side) + "\"><circle cx=\"" + r + "\" cy=\"" + r + "\" r=\"" + r +
                    "\" fill=\"#ffffff\"/></svg>";
  img->bytes = std::make_shared<const std::string>(std::move(svg));
  Image* raw = img.get();
  images_.emplace(std::move(key), std::move(img));
  return raw;
}

Vec2 ImageCache::size(const Image& img) { return img.size; }

int ImageCache::bucketFor(const Image& img, float scale) const {
  if (!img.svg) return kNativeBucket;
  if (!(scale > 0.0f)) scale = 1e-3f;
  // Round up so the raster is never smaller than what is drawn.
  int b = static_cast<int>(std::ceil(std::log2(scale) * kBucketsPerOctave - 1e-3f));
  // Never past the renderer's largest texture, nor past what the output
  // can show: a sprite drawn a hundred times the screen's size is clipped
  // to the screen when drawn, and its raster is no larger than the screen.
  float longest = std::max(img.size.x, img.size.y);
  double area = static_cast<double>(img.size.x) * static_cast<double>(img.size.y);
  auto tooLarge = [&](int bucket) {
    double k = std::exp2(static_cast<double>(bucket) / kBucketsPerOctave);
    return longest * k > maxSide_ || area * k * k > maxRasterPixels_;
  };
  while (b > -64 * kBucketsPerOctave && tooLarge(b)) --b;
  return b;
}

int ImageCache::rasterWidth(const Image& img, int bucket) const {
  if (bucket == kNativeBucket) return static_cast<int>(img.size.x);
  float w = img.size.x * std::exp2(static_cast<float>(bucket) / kBucketsPerOctave);
  return std::max(1, static_cast<int>(std::ceil(w - 1e-3f)));
}

void ImageCache::want(Image* img, float scale) {
  if (!img) return;
  img->asked.push_back(bucketFor(*img, scale));
  if (!img->listed) {
    img->listed = true;
    wantList_.push_back(img);
  }
}

void ImageCache::addRaster(Image& img, int bucket, SDL_Surface* surface) {
  auto fail = [&] {
    if (!img.warned) logWarning("sprite \"" + img.name + "\" cannot be drawn: " + SDL_GetError());
    img.warned = true;
  };
  if (!surface) return fail();
  Image::Raster raster{bucket, {}, -1, frame_};
  bool placed = surface->w <= kAtlasMaxSide && surface->h <= kAtlasMaxSide && place(surface, raster.where, raster.page);
  if (!placed) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) {
      SDL_FreeSurface(surface);
      return fail();
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    raster.where = {t, 0, 0, surface->w, surface->h};
  }
  SDL_FreeSurface(surface);
  keepRaster(img, bucket, raster.where, raster.page);
}

void ImageCache::keepRaster(Image& img, int bucket, Found where, int page) {
  Image::Raster raster{bucket, where, page, frame_};
  for (auto& r : img.rasters) {
    if (r.bucket == raster.bucket) {
      if (r.page < 0) SDL_DestroyTexture(r.where.texture);
      release(r.page);
      r = raster;
      return;
    }
  }
  img.rasters.push_back(raster);
}

void ImageCache::queue(Image& img, int bucket, bool urgent, bool soon) {
  img.pending.push_back(bucket);
  int width = rasterWidth(img, bucket);
  Pool::Job job{&img, img.bytes, img.svg, bucket, width, urgent, soon, nullptr, nullptr};
  float height = img.size.x > 0.0f ? static_cast<float>(width) * img.size.y / img.size.x : 0.0f;
  if (!pool_->threaded() && img.svg && static_cast<float>(width) * height > static_cast<float>(kBandPixels)) {
    // Too large for the atlas: straight into its own texture, band by band.
    bool ownTexture = width > kAtlasMaxSide || height > static_cast<float>(kAtlasMaxSide);
    job.strips = std::make_shared<SvgStrips>(
        img.bytes,
        SvgStrips::Options{.width = width, .rowsPerBand = std::max(8, kBandPixels / width), .keepWhole = !ownTexture});
    if (ownTexture) job.bands = std::make_shared<TextureBands>(renderer_);
  }
  pool_->push(std::move(job));
}

void ImageCache::prepare(Image* img, float scale) {
  if (!img || !pool_) return;  // Exact mode rasterises what a frame draws, when it draws it
  int b = bucketFor(*img, scale);
  for (Image::Raster& r : img->rasters) {
    if (serves(r.bucket, b)) {
      r.lastUsed = frame_;
      return;
    }
  }
  if (img->warned || std::any_of(img->pending.begin(), img->pending.end(), [&](int p) { return serves(p, b); })) return;
  queue(*img, b, false, false);
}

double ImageCache::takeJobsMs() {
  if (!pool_) return 0.0;
  double ms = pool_->ranMs;
  pool_->ranMs = 0.0;
  return ms;
}

void ImageCache::collect() {
  if (!pool_) return;
  if (!pool_->threaded() && !jobsHeld_) pool_->runQueued(complete_ ? kMainThreadBudgetMs : kCatchUpBudgetMs);
  for (Pool::Done& d : pool_->takeDone()) {
    std::erase(d.image->pending, d.bucket);
    if (d.texture) {
      keepRaster(*d.image, d.bucket, {d.texture, 0, 0, d.w, d.h}, -1);
    } else {
      addRaster(*d.image, d.bucket, d.surface);
    }
  }
}

void ImageCache::settle() {
  standIns_ = false;
  asked_.assign(wantList_.begin(), wantList_.end());
  bool threads = pool_ && pool_->threaded();
  for (Image* img : wantList_) {
    img->listed = false;
    // Largest first: each new raster serves every smaller draw down to half its size.
    std::sort(img->asked.begin(), img->asked.end(), std::greater<>());
    img->asked.erase(std::unique(img->asked.begin(), img->asked.end()), img->asked.end());
    bool nothingYet = img->rasters.empty() && img->pending.empty();
    for (int b : img->asked) {
      bool served = std::any_of(img->rasters.begin(), img->rasters.end(),
                                [&](const Image::Raster& r) { return serves(r.bucket, b); }) ||
                    std::any_of(img->pending.begin(), img->pending.end(), [&](int p) { return serves(p, b); });
      if (served) {
        // Made ahead, but not yet: the frame waits for it, so it goes first.
        if (pool_ && nothingYet && !threads && !img->pending.empty()) pool_->promote(img);
        continue;
      }
      if (mode_ == Mode::Exact || b == kNativeBucket) {
        addRaster(*img, b, rasteriseImage(*img->bytes, img->svg, rasterWidth(*img, b)));
        continue;
      }
      int w = rasterWidth(*img, b);
      float aspect = img->size.x > 0.0f ? img->size.y / img->size.x : 1.0f;
      if (!nothingYet) {
        queue(*img, b, false, false);
      } else if (!threads) {
        // The main thread makes it soon, at its size: never a blurry
        // preview; the renderer holds the last picture until it is there.
        queue(*img, b, false, true);
      } else if (static_cast<float>(w) * static_cast<float>(w) * aspect > static_cast<float>(kPreviewAbovePixels)) {
        int preview = b - kPreviewOctaves * kBucketsPerOctave;
        while (rasterWidth(*img, preview) < kMinPreviewWidth && preview < b) ++preview;
        queue(*img, preview, true, false);
        queue(*img, b, false, false);
      } else {
        queue(*img, b, true, false);
      }
      nothingYet = false;
    }
    img->asked.clear();
  }
  wantList_.clear();
  if (pool_) pool_->waitUrgent();
  auto waiting = [](const Image* img) { return img->rasters.empty() && !img->warned; };
  complete_ = std::none_of(asked_.begin(), asked_.end(), waiting);
  collect();
  complete_ = std::none_of(asked_.begin(), asked_.end(), waiting);
}

ImageCache::Found ImageCache::texture(Image* img, float scale) {
  if (!img) return {};
  if (img->rasters.empty()) {
    standIns_ = standIns_ || !img->warned;
    return {};
  }
  int b = bucketFor(*img, scale);
  Image::Raster* best = nullptr;
  // The smallest raster that serves this size; until one arrives, the nearest
  // stands in (the larger on a tie).
  for (auto& r : img->rasters) {
    if (serves(r.bucket, b) && (!best || !serves(best->bucket, b) || r.bucket < best->bucket)) best = &r;
  }
  if (!best) {
    for (auto& r : img->rasters) {
      int d = std::abs(r.bucket - b);
      int bestD = best ? std::abs(best->bucket - b) : 0;
      if (!best || d < bestD || (d == bestD && r.bucket > best->bucket)) best = &r;
    }
  }
  best->lastUsed = frame_;
  if (!serves(best->bucket, b)) standIns_ = true;
  return best->where;
}

void ImageCache::fitOutput() {
  // Rasters up to twice the output's pixels: a background fills the screen
  // at its own size, with room for one a little larger than the view.
  int outW = 0;
  int outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0 && outW > 0 && outH > 0) {
    maxRasterPixels_ = std::max(kMinRasterCapPixels, 2.0 * outW * outH);
  }
}

void ImageCache::endFrame() {
  fitOutput();  // for the next frame: a window may have been resized
  ++frame_;
  if (frame_ % kEvictEvery != 0) return;
  for (auto& [name, img] : images_) {
    std::erase_if(img->rasters, [&](const Image::Raster& r) {
      if (frame_ - r.lastUsed <= kEvictAfterFrames) return false;
      if (r.page < 0) SDL_DestroyTexture(r.where.texture);
      release(r.page);
      return true;
    });
  }
}

size_t ImageCache::rasterCount() const {
  size_t n = 0;
  for (const auto& [name, img] : images_) n += img->rasters.size();
  return n;
}

size_t ImageCache::textureCount() const {
  size_t n = 0;
  for (const auto& [name, img] : images_) {
    for (const auto& r : img->rasters) n += r.page < 0;
  }
  for (const auto& p : pages_) n += p != nullptr;
  return n;
}

bool ImageCache::busy() const { return pool_ && pool_->busy(); }

}  // namespace bw
