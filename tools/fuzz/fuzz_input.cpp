// libFuzzer driver for the simulator's input scripts: the input is a
// script. If it parses, it plays on one of the game's scenes (with the test
// ad networks) for four simulated seconds, its times squeezed into the first
// three so that even a long playthrough acts, and its last frame is drawn
// as a screenshot is. A finding is any exception, a
// sanitizer report, a hang (-timeout) or a memory blow-up (-rss_limit_mb).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/sim.h"
#include "app/sim_setup.h"
#include "platform/core/log.h"
#include "tools/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::World& w = bw::fuzz::world();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<bw::InputCommand> commands;
  std::string error;
  if (!bw::parseInputScript(text, "fuzz.txt", commands, error)) {
    ++w.refused;
    return 0;
  }
  ++w.taken;
  double last = 0.0;
  for (const bw::InputCommand& c : commands) last = std::max(last, c.t);
  if (last > 3.0) {
    for (bw::InputCommand& c : commands) c.t *= 3.0 / last;
  }
  bw::SimOptions options;
  options.build = w.build;
  options.scene = static_cast<int>(size % w.build->scenes.size());
  options.adsDelay = 0.2;
  bw::Simulator sim(options, w.registry, bw::makeSimHooks());
  if (sim.prepare(error) != 0) std::abort();  // the game's own assets: never
  bw::setLogSink([](bw::LogLevel, std::string_view) {});
  sim.addInput(std::move(commands));
  for (int frame = 0; frame < 4 * 60; ++frame) sim.step();
  bw::fuzz::drawFrame(sim.runtime(), w.ctx.paths);
  return 0;
}
