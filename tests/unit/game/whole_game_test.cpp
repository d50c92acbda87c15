// The whole game as one child plays it, from the menu through the three
// levels to the end screen, play again (loading scene, levels 2 and 3, the
// end screen once more), home, and level 1 again. Each level is played from
// its own name-only playthrough, started when the level does; every
// full-screen test ad is closed.
#include <gtest/gtest.h>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "state/scenes.h"
#include "tests/support/game_state.h"
#include "tests/support/scene_fixture.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

class WholeGame : public test::GameStateTest {};

std::string playthrough(const char* name) { return test::readFile(std::string(BW_TEST_SCENES) + "/" + name); }

// What to do when a scene starts, by its index; `t` is its start time.
std::string onStart(int index, double t) {
  switch (index) {
    case scenes::kMainMenu:
      return test::shiftedScript("at 7.0 tap @playButton\n", t);
    case scenes::kLoading:
      return test::shiftedScript("at 2.6 close-ad\n", t);
    case scenes::kLevel1:
      return test::shiftedScript(playthrough("level1_playthrough.txt"), t);
    case scenes::kLevel2:
      return test::shiftedScript(playthrough("level2_playthrough.txt"), t);
    case scenes::kLevel3:
      // Written to start at 0.5 s (after a load from the menu).
      return test::shiftedScript(playthrough("level3_playthrough.txt"), t - 0.5);
    default:
      return {};
  }
}

TEST_F(WholeGame, FromTheMenuThroughEveryLevelTwiceAndHome) {
  SimOptions o;
  o.scene = scenes::kMainMenu;
  test::SimRun run(test::gameRegistry(), o, makeSimHooks());
  std::vector<int> visited;
  int endVisits = 0;
  const std::vector<int> route = {0, 2, 1, 3, 4, 5, 1, 3, 4, 5, 0, 2};
  size_t scanned = 0;
  for (int frame = 0; frame < 60 * 600 && visited.size() < route.size(); ++frame) {
    run.frames(1);
    const std::vector<std::string>& lines = run.trace().lines();
    for (; scanned < lines.size(); ++scanned) {
      if (test::member(lines[scanned], "ev") != "scene") continue;
      int index = std::stoi(test::member(lines[scanned], "index"));
      double t = std::stod(test::member(lines[scanned], "t"));
      visited.push_back(index);
      if (index == scenes::kEnd) {
        // Close the interstitial; play again the first time, home the second.
        run.input(test::shiftedScript(++endVisits == 1 ? "at 4.0 close-ad\nat 8.0 tap @reloadButton\n"
                                                       : "at 4.0 close-ad\nat 8.0 tap @homeButton\n",
                                      t));
      } else {
        run.input(onStart(index, t));
      }
    }
  }
  EXPECT_EQ(visited, route);
  EXPECT_TRUE(run.logs("error").empty()) << run.logs("error").front();
  // One music object and one ad controller throughout.
  int music = 0, controllers = 0;
  for (ObjectId id : run.rt().objects()) {
    music += run.rt().get(id)->name == "BgMusic";
    controllers += run.rt().get(id)->name == "GoogleAdMobController";
  }
  EXPECT_EQ(music, 1);
  EXPECT_EQ(controllers, 1);
  // The second visit of each level plays the same actions as the first.
  for (const char* level : {"Scene_02", "Scene_03"}) {
    std::vector<std::vector<std::string>> visits(1);
    int lastScene = -1;
    for (const std::string& line : run.trace().lines()) {
      std::string ev = test::member(line, "ev");
      if (ev == "scene") {
        int index = std::stoi(test::member(line, "index"));
        if (lastScene >= 0 && index != lastScene && !visits.back().empty()) visits.emplace_back();
        lastScene = index;
      } else if (ev == "call" && test::member(line, "obj") == level) {
        visits.back().push_back(test::member(line, "method"));
      }
    }
    if (visits.back().empty()) visits.pop_back();
    ASSERT_EQ(visits.size(), 2u) << level;
    EXPECT_EQ(visits[0], visits[1]) << level;
  }
}

}  // namespace
}  // namespace bw
