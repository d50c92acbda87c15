// Drawing costs: one frame of 300 sprites through our Renderer, against a bare
// SDL2 loop that draws the same 300 textures with SDL_RenderCopyEx and does
// nothing else. The ratio (ours / bare) is printed at the end; the target is
// at most 1.2.
//
// Two targets: SDL's software renderer on a 1280x720 surface (what the
// simulator's screenshots use), and the accelerated renderer of a hidden
// window where the video driver has one (run under xvfb-run for that; with
// SDL_VIDEODRIVER=dummy it is skipped). Every frame ends by reading one pixel
// back, so the accelerated renderer has really drawn it.
//
// This program links SDL directly: the bare loop is the baseline, and it has
// to be plain SDL calls.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/script.h"
#include "platform/media/renderer.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

constexpr int kSprites = 300;
const char* const kImages[] = {"demo_star.svg", "dot.svg", "demo_button.svg", "confetti.svg", "sparkle.svg"};

// 300 sprites spread over the design area: two in three turned, sizes from
// half to one and a half, ten sorting orders (so the sort has work to do).
std::string busyScene() {
  std::string s = R"({"name": "Bench", "camera": {"background": [0.55, 0.82, 0.98]}, "objects": [)";
  for (int i = 0; i < kSprites; ++i) {
    float x = -5.0f + static_cast<float>(i % 20) * 0.52f;
    float y = -2.7f + static_cast<float>(i / 20) * 0.38f;
    float rot = i % 3 == 0 ? 0.0f : static_cast<float>((i * 37) % 360);
    float scale = 0.5f + static_cast<float>((i * 7) % 11) * 0.1f;
    if (i) s += ",";
    s += R"({"name": "s)" + std::to_string(i) + R"(", "pos": [)" + std::to_string(x) + "," + std::to_string(y) +
         R"(], "rot": )" + std::to_string(rot) + R"(, "scale": [)" + std::to_string(scale) + "," +
         std::to_string(scale) + R"(], "sprite": {"image": ")" + kImages[i % 5] + R"(", "order": )" +
         std::to_string(i % 10) + R"(, "color": [1, 1, 1, 0.9]}})";
  }
  return s + "]}";
}

struct Scene {
  ScriptRegistry registry;
  std::unique_ptr<test::SimRun> run;
  AssetPaths paths;
  Scene() {
    run = std::make_unique<test::SimRun>(std::vector<std::string>{busyScene()}, registry);
    run->frames(1);
    paths.root = BW_ASSETS_DIR;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// A render target: a software surface, or a hidden accelerated window.
struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool videoStarted = false;
  std::string skipped;

  explicit Target(bool accelerated) {
    if (!accelerated) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
      renderer = SDL_CreateSoftwareRenderer(surface);
      return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      skipped = std::string("no video: ") + SDL_GetError();
      return;
    }
    videoStarted = true;
    window = SDL_CreateWindow("bench", 0, 0, kDesignWidth, kDesignHeight, SDL_WINDOW_HIDDEN);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) skipped = std::string("no accelerated renderer: ") + SDL_GetError();
  }
  ~Target() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Wait for the frame to be really drawn.
  void finish() const {
    SDL_RenderFlush(renderer);
    uint32_t px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    benchmark::DoNotOptimize(px);
  }
};

void BM_OurRenderer(benchmark::State& state) {
  Target target(state.range(0) != 0);
  if (!target.renderer) {
    state.SkipWithError(target.skipped.c_str());
    return;
  }
  Scene& s = scene();
  Renderer renderer(target.renderer, s.paths, ImageCache::Mode::Exact);
  PixelRect area = fitDesignArea(kDesignWidth, kDesignHeight);
  renderer.draw(s.run->rt(), area);  // rasterise once, outside the timing
  target.finish();
  for (auto _ : state) {
    renderer.draw(s.run->rt(), area);
    target.finish();
  }
  state.counters["sprites"] = static_cast<double>(renderer.drawList().size());
}

// The same 300 sprites as the bare minimum of SDL calls: textures made once
// per image at the largest size drawn, positions and angles worked out once.
void BM_BareSdl(benchmark::State& state) {
  Target target(state.range(0) != 0);
  if (!target.renderer) {
    state.SkipWithError(target.skipped.c_str());
    return;
  }
  Scene& s = scene();
  Runtime& rt = s.run->rt();
  struct Draw {
    SDL_Texture* texture;
    SDL_FRect dst;
    double angle;
  };
  std::vector<Draw> draws;
  std::map<std::string, float> widest;  // pixels
  const float ppu = static_cast<float>(kDesignHeight) / (2.0f * rt.camera().halfHeight);
  for (ObjectId id : rt.objects()) {
    const ObjectRecord* o = rt.get(id);
    if (!o->sprite) continue;
    float w = o->sprite->size.x * std::fabs(rt.worldScale(id).x) * ppu;
    widest[o->sprite->image] = std::max(widest[o->sprite->image], w);
  }
  std::map<std::string, SDL_Texture*> textures;
  for (const auto& [image, w] : widest) {
    std::string file = std::string(BW_ASSETS_DIR) + "/sprites/" + image;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::ceil(w)), 0);
    SDL_RWclose(rw);
    textures[image] = SDL_CreateTextureFromSurface(target.renderer, surf);
    SDL_SetTextureScaleMode(textures[image], SDL_ScaleModeLinear);
    SDL_FreeSurface(surf);
  }
  for (ObjectId id : rt.objects()) {
    const ObjectRecord* o = rt.get(id);
    if (!o->sprite) continue;
    Vec3 p = rt.worldPosition(id);
    Vec3 sc = rt.worldScale(id);
    float w = o->sprite->size.x * sc.x * ppu;
    float h = o->sprite->size.y * sc.y * ppu;
    float cx = kDesignWidth * 0.5f + p.x * ppu;
    float cy = kDesignHeight * 0.5f - p.y * ppu;
    draws.push_back({textures[o->sprite->image], {cx - w * 0.5f, cy - h * 0.5f, w, h}, -rt.worldRotation(id)});
  }
  // Drawn in the same back-to-front order as our renderer (by sorting order, then scene order).
  std::vector<std::pair<int, size_t>> order;
  for (ObjectId id : rt.objects()) {
    if (const ObjectRecord* o = rt.get(id); o->sprite) order.emplace_back(o->sprite->order, order.size());
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Draw> sorted;
  for (const auto& [o, i] : order) sorted.push_back(draws[i]);
  draws = std::move(sorted);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.renderer, 140, 209, 250, 255);
    SDL_RenderClear(target.renderer);
    for (const Draw& d : draws) {
      SDL_SetTextureColorMod(d.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(d.texture, 230);
      SDL_RenderCopyExF(target.renderer, d.texture, nullptr, &d.dst, d.angle, nullptr, SDL_FLIP_NONE);
    }
    target.finish();
  }
  for (auto& [image, t] : textures) SDL_DestroyTexture(t);
  state.counters["sprites"] = static_cast<double>(draws.size());
}

BENCHMARK(BM_OurRenderer)->ArgName("accelerated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdl)->ArgName("accelerated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then ours / bare for each target.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration && !medians_.count(r.run_name.str())) {
        times_[r.run_name.str()] = r.GetAdjustedRealTime();
      } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        medians_.insert(r.run_name.str());
        times_[r.run_name.str()] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* target : {"accelerated:0", "accelerated:1"}) {
      auto ours = times_.find(std::string("BM_OurRenderer/") + target);
      auto bare = times_.find(std::string("BM_BareSdl/") + target);
      if (ours == times_.end() || bare == times_.end() || bare->second <= 0.0) continue;
      std::printf("ratio ours/bare (%s): %.2fx (target <= 1.2x)\n",
                  std::string(target) == "accelerated:0" ? "software" : "accelerated", ours->second / bare->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace
}  // namespace bw

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bw::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
