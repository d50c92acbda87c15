// A large sprite made band by band (the web build's main thread), against
// the same raster made whole in one SDL_image call (the bare baseline):
// the total time and, what a frame feels, the longest single step, each as a
// ratio to the whole raster. With and without leaving out of each band the
// shapes that cannot reach it.
//   ./build/default/bench/svg_bands_bench
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/media/svg_strips.h"

namespace bw {
namespace {

struct Sprite {
  const char* name;
  int width;  // as drawn on a phone at three device pixels per CSS pixel
};
constexpr Sprite kSprites[] = {
    {"l1_bg.svg", 2055}, {"l2_bg.svg", 2055}, {"l3_bg.svg", 2055}, {"bus_l2.svg", 1541}, {"mud_l3.svg", 1541}};
constexpr int kBandPixels = 16 * 1024;  // as the image cache cuts them

std::shared_ptr<const std::string> bytes(const char* name) {
  std::ifstream in(std::string(BW_ASSETS_DIR) + "/sprites/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return std::make_shared<const std::string>(ss.str());
}

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_Whole(benchmark::State& state) {
  const Sprite& s = kSprites[state.range(0)];
  auto svg = bytes(s.name);
  for (auto _ : state) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
    SDL_Surface* out = IMG_LoadSizedSVG_RW(rw, s.width, 0);
    SDL_RWclose(rw);
    benchmark::DoNotOptimize(out);
    SDL_FreeSurface(out);
  }
  state.SetLabel(s.name);
}

void BM_Bands(benchmark::State& state) {
  const Sprite& s = kSprites[state.range(0)];
  bool skip = state.range(1) != 0;
  auto svg = bytes(s.name);
  double worst = 0.0;
  int steps = 0;
  for (auto _ : state) {
    SvgStrips strips(svg, {.width = s.width, .rowsPerBand = std::max(8, kBandPixels / s.width), .skipUnseen = skip});
    steps = 0;
    for (bool whole = false; !whole;) {
      auto t = std::chrono::steady_clock::now();
      whole = strips.step();
      worst = std::max(worst, msSince(t));
      ++steps;
    }
    SDL_FreeSurface(strips.take());
  }
  state.counters["worst_step_ms"] = worst;
  state.counters["steps"] = steps;
  state.SetLabel(std::string(s.name) + (skip ? ", shapes left out" : ", every shape in every band"));
}

BENCHMARK(BM_Whole)->DenseRange(0, std::size(kSprites) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bands)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kSprites) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
