// Helpers shared by the ads tests: the fixture run (tests/fixtures/ads, whose
// scene 0 holds the ad controller and scene 1 is the game's loading scene)
// and small readers of the trace's "ad" lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/sim_setup.h"
#include "tests/support/scene_fixture.h"

namespace bw::test {

/// The ads fixture with these test network modes, started on `scene`.
inline std::unique_ptr<SimRun> adsRun(const std::string& ads = "fill", int scene = 0) {
  SimOptions o;
  o.assets = (fixtures() / "ads").string();
  o.ads = ads;
  o.scene = scene;
  return std::make_unique<SimRun>(gameRegistry(), o, makeSimHooks());
}

/// A member of a flat trace line, as text: strings without their quotes,
/// numbers and booleans as written, lists as written. Empty when absent.
inline std::string member(const std::string& line, const std::string& key) {
  std::string tag = "\"" + key + "\":";
  auto at = line.find(tag);
  if (at == std::string::npos) return {};
  at += tag.size();
  if (line[at] == '"') {
    auto end = line.find('"', at + 1);
    return line.substr(at + 1, end - at - 1);
  }
  if (line[at] == '[') return line.substr(at, line.find(']', at) - at + 1);
  auto end = line.find_first_of(",}", at);
  return line.substr(at, end - at);
}

inline long frameOf(const std::string& line) { return std::stol(member(line, "f")); }

/// "net kind op" of every ad line, in order (kind "-" when absent),
/// optionally only calls or only events, and only within frames [from, to].
inline std::vector<std::string> adOps(const Trace& trace, const std::string& dir = {}, long from = 0,
                                      long to = 1L << 40) {
  std::vector<std::string> out;
  for (const std::string& line : traceLines(trace, "ad")) {
    if (!dir.empty() && member(line, "dir") != dir) continue;
    long f = frameOf(line);
    if (f < from || f > to) continue;
    std::string kind = member(line, "kind");
    out.push_back(member(line, "net") + " " + (kind.empty() ? "-" : kind) + " " + member(line, "op"));
  }
  return out;
}

inline size_t count(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  for (const std::string& l : lines) n += l == text;
  return n;
}

}  // namespace bw::test
