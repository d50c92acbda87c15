// Level costs. Targets: one drag frame with level 1's rule table under
// 5 us; the busiest level 1 frame far below the 16.7 ms budget. And the
// start-up validation: reading and checking all six scenes' build table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/sim_setup.h"
#include "game/game_scripts.h"
#include "platform/io/assets.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "platform/media/screenshot.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

const ScriptRegistry& registry() { return test::gameRegistry(); }

// The sandpaper held over the scratches: every frame moves it, runs level
// 1's twelve rules (the sanding rule works) and raises the move notification.
void BM_DragFrameLevel1Rules(benchmark::State& state) {
  SimOptions o;
  o.scene = 2;
  test::SimRun run(registry(), o);
  run.input("at 7.0 tap @sandPaper\nat 8.5 press @sandPaper2\nat 8.6 move @rect1\n");
  run.runUntil(8.7);
  SceneObject paper = run.rt().find("sandPaper2");
  ScriptComponent* drag = nullptr;
  for (auto& s : paper.data().scripts)
    if (s->className() == "Drag") drag = s.get();
  for (auto _ : state) {
    // Keep the layer working so every frame takes the same path.
    run.rt().find("scratches").setColor({1, 1, 1, 0.8f});
    drag->pointerDrag();
  }
}
BENCHMARK(BM_DragFrameLevel1Rules);

// A level played from its playthrough script up to the benchmark's moment
// (the argument is tenths of a second).
std::unique_ptr<test::SimRun> levelAt(int scene, const char* script, const benchmark::State& state) {
  SimOptions o;
  o.scene = scene;
  auto run = std::make_unique<test::SimRun>(registry(), o, makeSimHooks());
  run->input(test::readFile(std::string(BW_TEST_SCENES) + "/" + script));
  run->runUntil(static_cast<double>(state.range(0)) / 10.0);
  return run;
}

void frames(benchmark::State& state, test::SimRun& run) {
  for (auto _ : state) run.rt().frame(1.0 / 60);
  state.counters["objects"] = static_cast<double>(run.rt().objectCount());
  state.counters["tweens"] = run.rt().tweens().activeCount();
}

std::unique_ptr<test::SimRun> level1At(const benchmark::State& state) {
  return levelAt(2, "level1_playthrough.txt", state);
}

// Whole frames of level 1 at its busiest moments (a dump of the tween count
// chose them): the rack sliding while a tool flies in, the wobble loops with
// screws turning, the confetti.
void BM_Level1Frame(benchmark::State& state) { frames(state, *level1At(state)); }
BENCHMARK(BM_Level1Frame)->Arg(143)->Arg(780)->Arg(985)->Arg(1000);

// Whole frames of level 2's logic at its busiest moments: the bumper rack
// arriving with the confetti, the bottle spraying the lamp (rules, particles),
// the message panel over the wiper rack leaving, the old oil draining, the new
// oil pouring, and the badge bouncing in.
void BM_Level2Frame(benchmark::State& state) { frames(state, *levelAt(3, "level2_playthrough.txt", state)); }
BENCHMARK(BM_Level2Frame)->Arg(37)->Arg(85)->Arg(405)->Arg(520)->Arg(670)->Arg(730);

// Whole frames of level 3 at its busiest moments: the water jet washing the
// mud, the remover spraying the stains (rules, particles), the cutter
// shaking along its path, the confetti as the badge bounces in.
void BM_Level3Frame(benchmark::State& state) { frames(state, *levelAt(4, "level3_playthrough.txt", state)); }
BENCHMARK(BM_Level3Frame)->Arg(60)->Arg(365)->Arg(450)->Arg(675);

// The baseline for the frame figures: one frame of a scene with nothing in it.
void BM_BareFrame(benchmark::State& state) {
  test::SimRun run({R"({ "name": "Bare", "objects": [] })"}, registry());
  for (auto _ : state) run.rt().frame(1.0 / 60);
}
BENCHMARK(BM_BareFrame);

// The tween part alone of the same frames.
void BM_Level1Tweens(benchmark::State& state) {
  auto run = level1At(state);
  int64_t frame = run->rt().frameCount() + 1;
  for (auto _ : state) run->rt().tweens().update(1.0 / 60, frame++);
}
BENCHMARK(BM_Level1Tweens)->Arg(780)->Arg(985);

// Drawing the same frames with the software renderer the screenshots use
// (1280x720, read back into memory): the worst case of drawing, without a GPU.
void BM_Level1DrawSoftware(benchmark::State& state) {
  auto level = level1At(state);
  test::SimRun& run = *level;
  AssetPaths paths;
  paths.root = BW_ASSETS_DIR;
  ScreenshotRenderer shot(paths);
  Pixels pixels;
  std::string error;
  if (!shot.capture(run.rt(), pixels, error)) {  // rasterise once, outside the timing
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) shot.capture(run.rt(), pixels, error);
}
BENCHMARK(BM_Level1DrawSoftware)->Arg(143)->Arg(780)->Arg(985)->Unit(benchmark::kMillisecond);

// What both programs do before the first frame: read the build table and
// every scene, measuring each sprite and each clip on the way.
void BM_LoadBuildTable(benchmark::State& state) {
  LoadContext ctx;
  ctx.paths.root = BW_ASSETS_DIR;
  ctx.registry = &registry();
  ctx.clipLength = clipLengthFrom(ctx.paths);
  size_t scenes = 0;
  for (auto _ : state) {
    BuildTable build = loadBuild(ctx);
    scenes = build.scenes.size();
    benchmark::DoNotOptimize(build);
  }
  state.counters["scenes"] = static_cast<double>(scenes);
}
BENCHMARK(BM_LoadBuildTable)->Unit(benchmark::kMillisecond);

// The pixel size of every authored sprite, header read by hand.
void BM_AllSpriteSizes(benchmark::State& state) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(BW_ASSETS_DIR) / "sprites")) {
    files.push_back(e.path());
  }
  std::string error;
  for (auto _ : state) {
    for (const auto& f : files) benchmark::DoNotOptimize(imagePixelSize(f, error));
  }
  state.counters["sprites"] = static_cast<double>(files.size());
}
BENCHMARK(BM_AllSpriteSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
