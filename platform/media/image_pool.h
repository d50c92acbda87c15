// The image cache's rasterising jobs: worker threads on the desktop, the
// main thread a budget at a time where there are none (a browser), a large
// SVG a band at a time there (svg_strips.h). Private to image_cache.cpp.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/image_cache.h"
#include "platform/media/svg_strips.h"

namespace bw {

[[maybe_unused]] constexpr int kMaxRasterWorkers = 4;  // background rasterising threads

// Thread-safe: works on a private copy of the file's bytes and touches no renderer.
inline SDL_Surface* rasteriseImage(const std::string& bytes, bool svg, int width) {
  if (svg) return rasteriseSvg(bytes, width);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  return s;
}

// Threads for background rasterising: one core is left to the game.
inline int rasterWorkers() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;  // a browser build without threads: collect() runs the jobs
#else
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, kMaxRasterWorkers);
#endif
}

struct ImageCache::Pool {
  struct Job {
    Image* image = nullptr;
    std::shared_ptr<const std::string> bytes;
    bool svg = true;
    int bucket = 0;
    int width = 0;
    bool urgent = false;                  // the frame waits for it
    bool soon = false;                    // ahead of the rest of the queue, but nothing waits
    std::shared_ptr<SvgStrips> strips;    // made band by band (no threads), else all at once
    std::shared_ptr<TextureBands> bands;  // where the strips go, if not into one surface
  };
  struct Done {
    Image* image = nullptr;
    int bucket = 0;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;  // a raster already uploaded (TextureBands)
    int w = 0;
    int h = 0;
  };

  std::mutex mutex;
  std::condition_variable work;        // a job was queued, or stop
  std::condition_variable urgentDone;  // an urgent job finished
  std::deque<Job> jobs;
  std::vector<Done> done;
  int urgentLeft = 0;  // urgent jobs queued or running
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
    for (Done& d : done) {
      SDL_FreeSurface(d.surface);
      if (d.texture) SDL_DestroyTexture(d.texture);
    }
  }

  void push(Job job) {
    {
      std::lock_guard lock(mutex);
      if (job.urgent) {
        ++urgentLeft;
        jobs.push_front(std::move(job));
      } else if (job.soon) {
        // Behind the urgent jobs, ahead of everything else.
        auto at = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return !j.urgent && !j.soon; });
        jobs.insert(at, std::move(job));
      } else {
        jobs.push_back(std::move(job));
      }
    }
    work.notify_one();
  }

  void run(const Job& job) {
    SDL_Surface* s = rasteriseImage(*job.bytes, job.svg, job.width);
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

  // Jobs for `img` move ahead of the queue's ordinary jobs (see Job::soon).
  void promote(const Image* img) {
    std::lock_guard lock(mutex);
    auto ordinary = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return !j.urgent && !j.soon; });
    auto mine = std::stable_partition(ordinary, jobs.end(), [&](const Job& j) { return j.image == img; });
    for (auto j = ordinary; j != mine; ++j) j->soon = true;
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

  // Without threads (the web build) the queued jobs run on the calling
  // thread, a few at a time: as many as fit in `budgetMs`, at least one.
  bool threaded() const { return !threads.empty(); }
  // A job is not begun when the last one's time would take the frame past
  // its budget: one band of a background, not two, when the frame is short.
  void runQueued(double budgetMs) {
    auto start = std::chrono::steady_clock::now();
    auto since = [](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    struct Tally {
      double& ms;
      std::chrono::steady_clock::time_point began;
      ~Tally() { ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count(); }
    } tally{ranMs, start};
    for (bool first = true;; first = false) {
      if (!first && since(start) + lastJobMs > budgetMs) return;
      Job job;
      {
        std::lock_guard lock(mutex);
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
        ++running;
      }
      auto began = std::chrono::steady_clock::now();
      if (job.strips) {
        // One band per turn; the job goes back to the front until whole.
        bool whole = job.strips->step();
        bool lost = job.bands && !job.bands->add(*job.strips);
        std::lock_guard lock(mutex);
        --running;
        if (whole || lost) {
          Done d{job.image, job.bucket, job.strips->take()};
          if (job.bands && !lost && !job.strips->failed()) {
            d.w = job.bands->width();
            d.h = job.bands->height();
            d.texture = job.bands->take();
          }
          done.push_back(d);
        } else {
          jobs.push_front(std::move(job));
        }
      } else {
        run(job);
      }
      lastJobMs = since(began);
    }
  }
  double lastJobMs = 0.0;  // how long the last job run by runQueued took
  double ranMs = 0.0;      // runQueued's time since ImageCache::takeJobsMs last read it

  std::vector<Done> takeDone() {
    std::lock_guard lock(mutex);
    return std::exchange(done, {});
  }

  bool busy() {
    std::lock_guard lock(mutex);
    return !jobs.empty() || running > 0;
  }
};

}  // namespace bw
