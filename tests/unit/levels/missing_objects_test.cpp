// A level with one of its objects missing plays on as far as it can. In
// turn, each object a level script looks up (its lookups()) is taken away
// before the level starts (the simulator's --remove NAME@0), with whatever
// hangs below it, and the level's own playthrough is played: nothing
// crashes; the log names the missing object and the handler or sequence that
// stopped (`object "x" not found in Scene_0N.handler`, or in the drag tool's
// handler for what the tools work on); nothing else fails and no other
// sequence stops; and up to that first failure the level does exactly what
// it does with the object there. A button that only its own tap looks up
// fails no script: there the playthrough's tap finds nothing to press
// (`input: object "x" not found`) and the level waits at that step.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "state/scenes.h"
#include "tests/support/game_state.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

struct Level {
  int scene;
  const char* script;
  const char* playthrough;  // in tests/scenes
  double shift;             // seconds added to its times (level 3's is written from the menu)
  double end;               // seconds: a little after its next button
};

const Level kLevels[] = {
    {scenes::kLevel1, "Scene_01", "level1_playthrough.txt", 0.0, 118.0},
    {scenes::kLevel2, "Scene_02", "level2_playthrough.txt", 0.0, 80.0},
    {scenes::kLevel3, "Scene_03", "level3_playthrough.txt", -0.5, 74.0},
};

struct Case {
  const Level* level;
  std::string name;
};

// Every object name each level script looks up, once (paths are not objects).
std::vector<Case> cases() {
  std::vector<Case> out;
  for (const Level& level : kLevels) {
    std::set<std::string> seen;
    for (const Lookup& l : test::gameRegistry().lookups(level.script)) {
      if (l.needs == Needs::Path || !seen.insert(std::string(l.name)).second) continue;
      out.push_back({&level, std::string(l.name)});
    }
  }
  return out;
}

// The playthrough on the level's own start: times shifted, scene loads left out.
std::string playthrough(const Level& level) {
  std::istringstream in(test::readFile(std::string(BW_TEST_SCENES) + "/" + level.playthrough));
  std::ostringstream out;
  static const std::regex at(R"(^at\s+([0-9.]+)\s+(.*)$)");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_match(line, m, at) || m[2].str().rfind("load ", 0) == 0) continue;
    out << "at " << std::stod(m[1].str()) + level.shift << " " << m[2].str() << "\n";
  }
  return out.str();
}

// What one run shows: its errors (the level's, not the input script's own
// complaints about a target it cannot find), in order with their frames; the
// level script's calls with their frames; the sequences that stopped.
struct LevelRun {
  std::vector<std::pair<long, std::string>> errors;
  std::vector<std::pair<long, std::string>> inputErrors;
  std::vector<std::pair<long, std::string>> calls;
  std::multiset<std::string> stopped;
  long frames = 0;
};

std::string text(const std::string& line) {
  auto at = line.find("\"text\":\"") + 8;
  std::string out;
  for (size_t i = at; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out.push_back(line[i]);
  }
  return out;
}

std::string field(const std::string& line, const std::string& key) {
  std::smatch m;
  std::regex re("\"" + key + "\":\"?([^\",}]*)");
  return std::regex_search(line, m, re) ? m[1].str() : "";
}

LevelRun play(const Level& level, const std::string& removed) {
  SimOptions o;
  o.scene = level.scene;
  if (!removed.empty()) o.removals.push_back({removed, 0.0});
  test::SimRun sim(test::gameRegistry(), o, makeSimHooks());
  sim.input(playthrough(level));
  sim.runUntil(level.end);
  LevelRun run;
  run.frames = sim.sim().framesRun();
  for (const std::string& line : sim.trace().lines()) {
    std::string ev = field(line, "ev");
    long f = std::stol(field(line, "f"));
    if (ev == "log" && field(line, "level") == "error") {
      std::string t = text(line);
      (t.rfind("input: ", 0) == 0 ? run.inputErrors : run.errors).emplace_back(f, t);
    } else if (ev == "call" && field(line, "obj") == level.script) {
      run.calls.emplace_back(f, field(line, "method"));
    } else if (ev == "sequence" && field(line, "op") == "stop") {
      run.stopped.insert(field(line, "name"));
    }
  }
  return run;
}

// The objects that go with `name`: itself and everything below it.
std::set<std::string> goneWith(const Level& level, const std::string& name) {
  SimOptions o;
  o.scene = level.scene;
  test::SimRun sim(test::gameRegistry(), o, makeSimHooks());
  std::set<std::string> out;
  SceneObject root = sim.rt().find(name);
  if (!root.exists()) return out;
  std::vector<ObjectId> todo{root.id()};
  while (!todo.empty()) {
    const ObjectRecord* o = sim.rt().get(todo.back());
    todo.pop_back();
    out.insert(o->name);
    for (ObjectId c : o->children) todo.push_back(c);
  }
  return out;
}

const LevelRun& baseline(const Level& level) {
  static std::map<int, LevelRun> runs;
  auto it = runs.find(level.scene);
  if (it == runs.end()) it = runs.emplace(level.scene, play(level, "")).first;
  return it->second;
}

class MissingObject : public ::testing::TestWithParam<Case> {};

TEST_P(MissingObject, OnlyItsHandlerStopsAndTheLevelGoesOn) {
  const Level& level = *GetParam().level;
  const std::string& name = GetParam().name;
  const LevelRun& normal = baseline(level);
  ASSERT_TRUE(normal.errors.empty()) << normal.errors.front().second;

  LevelRun run = play(level, name);
  EXPECT_EQ(run.frames, normal.frames);  // played to the end, no crash

  // Every failure names an object that went, and the script and handler
  // that stopped.
  static const std::regex failure(R"re(^object "([^"]+)" (not found|has no \w+) in (\w+)\.(\w+)$)re");
  std::set<std::string> gone = goneWith(level, name);
  ASSERT_TRUE(gone.count(name));
  std::set<std::string> handlers;
  long first = run.frames;
  for (const auto& [frame, error] : run.errors) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(error, m, failure)) << "an error of another kind: " << error;
    EXPECT_TRUE(gone.count(m[1].str())) << "an object that is still there failed: " << error;
    handlers.insert(m[4].str());
    first = std::min(first, frame);
  }
  // Where no script failed, the playthrough found nothing to press.
  static const std::regex untouchable(R"re(^input: object "([^"]+)" not found$)re");
  bool pressedNothing = false;
  for (const auto& [frame, error] : run.inputErrors) {
    std::smatch m;
    if (!std::regex_match(error, m, untouchable) || !gone.count(m[1].str())) continue;
    pressedNothing = true;
    first = std::min(first, frame);
  }
  EXPECT_TRUE(!run.errors.empty() || pressedNothing) << "nothing names \"" << name << "\" or what went with it";

  // No sequence stops that did not stop with the object there, but those
  // that failed for want of it.
  for (const std::string& seq : run.stopped) {
    EXPECT_TRUE(run.stopped.count(seq) <= normal.stopped.count(seq) || handlers.count(seq))
        << "sequence \"" << seq << "\" stopped, but nothing in it failed";
  }

  // Until the first failure the level does what it always does.
  auto before = [first](const std::vector<std::pair<long, std::string>>& calls) {
    std::vector<std::pair<long, std::string>> out;
    for (const auto& c : calls)
      if (c.first < first) out.push_back(c);
    return out;
  };
  EXPECT_EQ(before(run.calls), before(normal.calls));
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n = std::string(info.param.level->script) + "_" + info.param.name;
  std::replace_if(
      n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
}

INSTANTIATE_TEST_SUITE_P(EachLookup, MissingObject, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace bw
