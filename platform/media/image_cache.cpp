// ImageCache: see image_cache.h.
//
// [SECTION] Rasterising   [SECTION] Worker pool   [SECTION] Cache
#include "platform/media/image_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/core/log.h"

namespace bw {
namespace {

constexpr int kNativeBucket = INT_MIN;     // PNGs: one texture at the file's own size
constexpr int kPreviewOctaves = 2;         // a preview is rasterised at 1/4 of the size
constexpr int kMinPreviewWidth = 8;        // pixels
constexpr int kMaxWorkers = 4;             // background rasterising threads
constexpr int64_t kEvictEvery = 60;        // frames between eviction sweeps

// [SECTION] Rasterising

// Thread-safe: works on a private copy of the file's bytes and touches no renderer.
SDL_Surface* rasterise(const std::string& bytes, bool svg, int width) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, width, 0) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  return s;
}

bool readFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

struct ImageCache::Image {
  struct Raster {
    int bucket = 0;
    SDL_Texture* texture = nullptr;
    int64_t lastUsed = 0;
  };
  std::string name;
  std::shared_ptr<const std::string> bytes;
  bool svg = true;
  Vec2 size;                    // file pixels
  std::vector<Raster> rasters;
  std::vector<int> pending;     // buckets being rasterised in the background
  std::vector<int> wanted;      // buckets asked for this frame and not yet queued
  bool listed = false;          // in wantList_
  bool warned = false;
};

// [SECTION] Worker pool

struct ImageCache::Pool {
  struct Job {
    Image* image = nullptr;
    std::shared_ptr<const std::string> bytes;
    bool svg = true;
    int bucket = 0;
    int width = 0;
    bool urgent = false;
  };
  struct Done {
    Image* image = nullptr;
    int bucket = 0;
    SDL_Surface* surface = nullptr;
  };

  std::mutex mutex;
  std::condition_variable work;       // a job was queued, or stop
  std::condition_variable urgentDone; // an urgent job finished
  std::deque<Job> jobs;
  std::vector<Done> done;
  int urgentLeft = 0;                 // urgent jobs queued or running
  int running = 0;
  bool stop = false;
  std::vector<std::thread> threads;

  explicit Pool(int workers) {
    for (int i = 0; i < workers; ++i) threads.emplace_back([this] { loop(); });
  }

  ~Pool() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    work.notify_all();
    for (std::thread& t : threads) t.join();
    for (Done& d : done) SDL_FreeSurface(d.surface);
  }

  void push(Job job) {
    {
      std::lock_guard lock(mutex);
      if (job.urgent) {
        ++urgentLeft;
        jobs.push_front(std::move(job));
      } else {
        jobs.push_back(std::move(job));
      }
    }
    work.notify_one();
  }

  void run(const Job& job) {
    SDL_Surface* s = rasterise(*job.bytes, job.svg, job.width);
    std::lock_guard lock(mutex);
    done.push_back({job.image, job.bucket, s});
    --running;
    if (job.urgent && --urgentLeft == 0) urgentDone.notify_all();
  }

  void loop() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] { return stop || !jobs.empty(); });
        if (stop) return;
        job = std::move(jobs.front());
        jobs.pop_front();
        ++running;
      }
      run(job);
    }
  }

  // The calling thread helps with urgent jobs until none is left.
  void waitUrgent() {
    std::unique_lock lock(mutex);
    while (urgentLeft > 0) {
      if (!jobs.empty() && jobs.front().urgent) {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        ++running;
        lock.unlock();
        run(job);
        lock.lock();
        continue;
      }
      urgentDone.wait(lock, [&] { return urgentLeft == 0 || (!jobs.empty() && jobs.front().urgent); });
    }
  }

  std::vector<Done> takeDone() {
    std::lock_guard lock(mutex);
    return std::exchange(done, {});
  }

  bool busy() {
    std::lock_guard lock(mutex);
    return !jobs.empty() || running > 0;
  }
};

// [SECTION] Cache

ImageCache::ImageCache(SDL_Renderer* renderer, AssetPaths paths, Mode mode)
    : renderer_(renderer), paths_(std::move(paths)), mode_(mode) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
    maxSide_ = std::min({maxSide_, info.max_texture_width, info.max_texture_height});
  }
  if (mode_ == Mode::Progressive) {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    pool_ = std::make_unique<Pool>(std::clamp(cores - 1, 1, kMaxWorkers));
  }
}

ImageCache::~ImageCache() {
  pool_.reset();  // joins the workers before the images they point at go
  for (auto& [name, img] : images_) {
    for (auto& r : img->rasters) SDL_DestroyTexture(r.texture);
  }
}

ImageCache::Image* ImageCache::image(const std::string& name) {
  auto it = images_.find(name);
  if (it != images_.end()) return it->second->bytes ? it->second.get() : nullptr;
  auto img = std::make_unique<Image>();
  img->name = name;
  std::filesystem::path file = paths_.sprite(name);
  std::string error;
  auto px = imagePixelSize(file, error);
  std::string bytes;
  if (!px || !readFile(file, bytes)) {
    logWarning("sprite \"" + name + "\" cannot be drawn: " + (error.empty() ? "unreadable" : error));
  } else {
    img->size = *px;
    img->svg = bytes.compare(0, 4, "\x89PNG") != 0;
    img->bytes = std::make_shared<const std::string>(std::move(bytes));
  }
  Image* raw = img->bytes ? img.get() : nullptr;
  images_.emplace(name, std::move(img));
  return raw;
}

ImageCache::Image* ImageCache::roundedBox(int w, int h, int radius) {
  w = std::max(1, w);
  h = std::max(1, h);
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  // A key no sprite file can have: file names have no control characters.
  std::string key = "\x01" "box:" + std::to_string(w) + "x" + std::to_string(h) + "r" + std::to_string(radius);
  auto it = images_.find(key);
  if (it != images_.end()) return it->second.get();
  auto img = std::make_unique<Image>();
  img->name = key;
  img->size = {static_cast<float>(w), static_cast<float>(h)};
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
                    std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
                    std::to_string(h) + "\" rx=\"" + std::to_string(radius) + "\" ry=\"" + std::to_string(radius) +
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
  // Never past the renderer's largest texture.
  float longest = std::max(img.size.x, img.size.y);
  while (b > -64 * kBucketsPerOctave && longest * std::exp2(static_cast<float>(b) / kBucketsPerOctave) > maxSide_) --b;
  return b;
}

int ImageCache::rasterWidth(const Image& img, int bucket) const {
  if (bucket == kNativeBucket) return static_cast<int>(img.size.x);
  float w = img.size.x * std::exp2(static_cast<float>(bucket) / kBucketsPerOctave);
  return std::max(1, static_cast<int>(std::ceil(w - 1e-3f)));
}

void ImageCache::want(Image* img, float scale) {
  if (!img) return;
  int b = bucketFor(*img, scale);
  for (auto& r : img->rasters) {
    if (r.bucket == b) {
      r.lastUsed = frame_;
      return;
    }
  }
  if (std::find(img->pending.begin(), img->pending.end(), b) != img->pending.end()) return;
  if (std::find(img->wanted.begin(), img->wanted.end(), b) != img->wanted.end()) return;
  img->wanted.push_back(b);
  if (!img->listed) {
    img->listed = true;
    wantList_.push_back(img);
  }
}

void ImageCache::addRaster(Image& img, int bucket, SDL_Surface* surface) {
  if (!surface) {
    if (!img.warned) logWarning("sprite \"" + img.name + "\" cannot be drawn: " + SDL_GetError());
    img.warned = true;
    return;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!t) {
    if (!img.warned) logWarning("sprite \"" + img.name + "\" cannot be drawn: " + SDL_GetError());
    img.warned = true;
    return;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  for (auto& r : img.rasters) {
    if (r.bucket == bucket) {
      SDL_DestroyTexture(r.texture);
      r.texture = t;
      r.lastUsed = frame_;
      return;
    }
  }
  img.rasters.push_back({bucket, t, frame_});
}

void ImageCache::collect() {
  if (!pool_) return;
  for (Pool::Done& d : pool_->takeDone()) {
    std::erase(d.image->pending, d.bucket);
    addRaster(*d.image, d.bucket, d.surface);
  }
}

void ImageCache::settle() {
  for (Image* img : wantList_) {
    img->listed = false;
    for (int b : img->wanted) {
      if (mode_ == Mode::Exact || b == kNativeBucket) {
        addRaster(*img, b, rasterise(*img->bytes, img->svg, rasterWidth(*img, b)));
        continue;
      }
      int w = rasterWidth(*img, b);
      bool nothingYet = img->rasters.empty() && img->pending.empty();
      auto queue = [&](int bucket, bool urgent) {
        img->pending.push_back(bucket);
        pool_->push({img, img->bytes, img->svg, bucket, rasterWidth(*img, bucket), urgent});
      };
      if (nothingYet) {
        float aspect = img->size.x > 0.0f ? img->size.y / img->size.x : 1.0f;
        if (static_cast<float>(w) * static_cast<float>(w) * aspect > static_cast<float>(kPreviewAbovePixels)) {
          int preview = b - kPreviewOctaves * kBucketsPerOctave;
          while (rasterWidth(*img, preview) < kMinPreviewWidth && preview < b) ++preview;
          queue(preview, true);
          queue(b, false);
        } else {
          queue(b, true);
        }
      } else {
        queue(b, false);
      }
    }
    img->wanted.clear();
  }
  wantList_.clear();
  if (pool_) pool_->waitUrgent();
  collect();
}

SDL_Texture* ImageCache::texture(Image* img, float scale) {
  if (!img || img->rasters.empty()) return nullptr;
  int b = bucketFor(*img, scale);
  Image::Raster* best = nullptr;
  for (auto& r : img->rasters) {
    if (r.bucket == b) {
      best = &r;
      break;
    }
    // Until its own size arrives, the nearest raster stands in (the larger on a tie).
    if (!best || std::abs(r.bucket - b) < std::abs(best->bucket - b) ||
        (std::abs(r.bucket - b) == std::abs(best->bucket - b) && r.bucket > best->bucket)) {
      best = &r;
    }
  }
  best->lastUsed = frame_;
  return best->texture;
}

void ImageCache::endFrame() {
  ++frame_;
  if (frame_ % kEvictEvery != 0) return;
  for (auto& [name, img] : images_) {
    std::erase_if(img->rasters, [&](const Image::Raster& r) {
      if (frame_ - r.lastUsed <= kEvictAfterFrames) return false;
      SDL_DestroyTexture(r.texture);
      return true;
    });
  }
}

size_t ImageCache::textureCount() const {
  size_t n = 0;
  for (const auto& [name, img] : images_) n += img->rasters.size();
  return n;
}

bool ImageCache::busy() const { return pool_ && pool_->busy(); }

}  // namespace bw
