// The game's frame loop per display frame, at 60 and 144 Hz: fixed 1/60 s
// logic steps (FrameLoop, what both programs run now) against the old loop,
// one logic frame of the display's own length per display frame, in level 1
// as a child plays it (20 s into the playthrough: the first dent being
// hammered). The bare baseline is one display frame of an empty scene.
// Printed at the end: each loop's cost per display frame as a ratio to the
// bare frame (CPU time), the fixed-step loop against the old one, and the drawings a
// second each asks for (the old loop drew every display frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/sim_setup.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

constexpr double kInto = 20.0;  // seconds into level 1

enum class Loop { Fixed, Old };

std::unique_ptr<test::SimRun> level1(Loop loop, int hz) {
  SimOptions o;
  o.scene = 2;
  if (loop == Loop::Fixed) {
    o.displayHz = hz;  // 60 steps a second against the display
  } else {
    o.fps = hz;  // one logic frame per display frame, of its length
  }
  auto run = std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
  run->input(test::readFile(std::string(BW_TEST_SCENES) + "/level1_playthrough.txt"));
  run->runUntil(kInto);
  return run;
}

void displayFrames(benchmark::State& state, test::SimRun& run, int hz) {
  int64_t draws = run.sim().draws(), frames = run.sim().displayFrames();
  for (auto _ : state) run.sim().step();
  double shown = static_cast<double>(run.sim().displayFrames() - frames);
  double drawn = static_cast<double>(run.sim().draws() - draws);
  state.counters["drawsPerSecond"] = shown > 0 ? drawn / shown * hz : 0.0;
}

void BM_FixedStepLoop(benchmark::State& state) {
  auto hz = static_cast<int>(state.range(0));
  auto run = level1(Loop::Fixed, hz);
  displayFrames(state, *run, hz);
}
// A minute of display frames at 60 Hz (25 s at 144) of the playthrough from
// 20 s on, the same stretch for every run.
BENCHMARK(BM_FixedStepLoop)->ArgName("hz")->Arg(60)->Arg(144)->Iterations(3600)->Unit(benchmark::kMicrosecond);

void BM_OldLoop(benchmark::State& state) {
  auto hz = static_cast<int>(state.range(0));
  auto run = level1(Loop::Old, hz);
  // The old loop drew on every display frame.
  for (auto _ : state) run->sim().step();
  state.counters["drawsPerSecond"] = hz;
}
BENCHMARK(BM_OldLoop)->ArgName("hz")->Arg(60)->Arg(144)->Iterations(3600)->Unit(benchmark::kMicrosecond);

void BM_BareFrame(benchmark::State& state) {
  test::SimRun run({R"({"name": "Empty", "objects": []})"}, test::gameRegistry());
  for (auto _ : state) run.sim().step();
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // By function and arguments (not the fixed iteration count); with
    // --benchmark_repetitions the median stands for the benchmark.
    for (const Run& r : runs) {
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.error_occurred || (r.run_type != Run::RT_Iteration && !median)) continue;
      std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      times_[name] = r.GetAdjustedCPUTime();  // CPU time: steadier on a shared machine
      auto draws = r.counters.find("drawsPerSecond");
      if (draws != r.counters.end()) draws_[name] = draws->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double bare = times_.count("BM_BareFrame") ? times_["BM_BareFrame"] : 0.0;
    if (bare <= 0.0) return;
    for (const char* hz : {"hz:60", "hz:144"}) {
      std::string fixed = std::string("BM_FixedStepLoop/") + hz, old = std::string("BM_OldLoop/") + hz;
      if (!times_.count(fixed) || !times_.count(old)) continue;
      std::printf(
          "%s per display frame: fixed steps %.2fx bare, old loop %.2fx bare, fixed/old %.2f; "
          "drawings a second %.0f (old %.0f)\n",
          hz, times_[fixed] / bare, times_[old] / bare, times_[fixed] / times_[old], draws_[fixed], draws_[old]);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> draws_;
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
