// The monkey plays the whole game: from the menu, tapping what can be
// pressed and carrying the live tools to their rules' target areas with a
// child's wobble and misses, closing the test ads and answering the gate, it
// reaches the end screen within ten simulated minutes and plays on from
// there, with no script failing on the way. CI runs this under ASan + UBSan.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "state/scenes.h"
#include "tests/support/game_state.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

class WholeGameMonkey : public test::GameStateTest, public ::testing::WithParamInterface<uint64_t> {};

std::string field(const std::string& line, const std::string& key) {
  std::smatch m;
  std::regex re("\"" + key + "\":\"?([^\",}]*)");
  return std::regex_search(line, m, re) ? m[1].str() : "";
}

TEST_P(WholeGameMonkey, ReachesTheEndScreenInTenMinutesAndPlaysOn) {
  SimOptions o;
  o.scene = scenes::kMainMenu;
  o.monkey = GetParam();
  test::SimRun run(test::gameRegistry(), o, makeSimHooks());
  run.runUntil(600.0);

  std::vector<int> scenesSeen;
  int drags = 0, aimed = 0, taps = 0, tapsOnButtons = 0;
  for (const std::string& line : run.trace().lines()) {
    std::string ev = field(line, "ev");
    if (ev == "scene") scenesSeen.push_back(std::stoi(field(line, "index")));
    if (ev != "input") continue;
    std::string op = field(line, "op");
    if (op == "drag") {
      ++drags;
      aimed += field(line, "toward") != "null";
    } else if (op == "tap") {
      ++taps;
      tapsOnButtons += field(line, "object") != "null";
    }
  }
  // Every level in order, the end screen, and on again from it.
  auto at = [&](int scene, size_t from) {
    return std::find(scenesSeen.begin() + static_cast<std::ptrdiff_t>(from), scenesSeen.end(), scene) -
           scenesSeen.begin();
  };
  size_t level1 = at(scenes::kLevel1, 0), level2 = at(scenes::kLevel2, level1), level3 = at(scenes::kLevel3, level2);
  size_t end = at(scenes::kEnd, level3);
  ASSERT_LT(end, scenesSeen.size()) << "no end screen in ten minutes";
  EXPECT_LT(end + 1, scenesSeen.size()) << "nothing after the end screen";
  // A child's play: carries mostly aimed, some missing; taps on buttons and
  // on nothing in particular.
  EXPECT_GT(aimed, drags / 2);
  EXPECT_LT(aimed, drags);
  EXPECT_GT(tapsOnButtons, 0);
  EXPECT_LT(tapsOnButtons, taps);
  EXPECT_TRUE(run.logs("error").empty()) << run.logs("error").front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGameMonkey, ::testing::Values(7, 11, 2024));

}  // namespace
}  // namespace bw
