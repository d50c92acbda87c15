// The whole game as one child plays it, from the menu through the three
// levels to the end screen, play again (loading scene, levels 2 and 3, the
// end screen once more), home, and level 1 again. Each level is played from
// its own name-only playthrough, started when the level does; every
// full-screen test ad is closed. Then the same in one process twice.
#include <gtest/gtest.h>

#include <set>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "shell/bg_sound_controller.h"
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

// Plays the whole game on `run` (the route below, or as far as it gets in
// ten simulated minutes) and returns the build indices visited.
const std::vector<int> kRoute = {0, 2, 1, 3, 4, 5, 1, 3, 4, 5, 0, 2};
std::vector<int> playWholeGame(test::SimRun& run) {
  std::vector<int> visited;
  int endVisits = 0;
  size_t scanned = 0;
  for (int frame = 0; frame < 60 * 600 && visited.size() < kRoute.size(); ++frame) {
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
  return visited;
}

SimOptions fromTheMenu() {
  SimOptions o;
  o.scene = scenes::kMainMenu;
  return o;
}

TEST_F(WholeGame, FromTheMenuThroughEveryLevelTwiceAndHome) {
  test::SimRun run(test::gameRegistry(), fromTheMenu(), makeSimHooks());
  std::vector<int> visited = playWholeGame(run);
  const std::vector<int>& route = kRoute;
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

// Each run owns its game context: a run that stops half-way (a bumper
// chosen, the lamp flags up, a tool picked up) leaves nothing behind, so the
// whole game played again in the same process plays exactly as the first
// time, and a level started on its own afterwards starts from nothing.
TEST_F(WholeGame, RunsTwiceInOneProcessWithNoStateCarriedOver) {
  std::vector<std::string> first;
  {
    test::SimRun run(test::gameRegistry(), fromTheMenu(), makeSimHooks());
    ASSERT_EQ(playWholeGame(run), kRoute);
    first = run.trace().lines();
  }
  {
    SimOptions o;
    o.scene = scenes::kLevel2;
    test::SimRun halfWay(test::gameRegistry(), o, makeSimHooks());
    halfWay.input(playthrough("level2_playthrough.txt"));
    halfWay.runUntil(14.0);
    const GameContext& left = halfWay.sim().game();
    ASSERT_EQ(left.gameManager.bumperChosen, 2);
    ASSERT_TRUE(left.gameManager.mudLightRight || left.gameManager.mudLightLeft);
  }
  {
    test::SimRun run(test::gameRegistry(), fromTheMenu(), makeSimHooks());
    EXPECT_EQ(run.sim().game().gameManager.bumperChosen, 0);
    ASSERT_EQ(playWholeGame(run), kRoute);
    EXPECT_EQ(run.trace().lines(), first) << "the second whole game plays as the first";
  }
  SimOptions o;
  o.scene = scenes::kLevel3;
  test::SimRun alone(test::gameRegistry(), o, makeSimHooks());
  alone.frames(1);
  EXPECT_TRUE(alone.rt().activeInHierarchy(alone.rt().find("bumper2").id())) << "no bumper chosen: the blue one";
  EXPECT_FALSE(alone.rt().activeInHierarchy(alone.rt().find("bumper1").id()));
  EXPECT_EQ(alone.sim().game().adController, nullptr) << "level 3 on its own has no ad controller";
}

// Two runs alive at once, stepped in turns (a test holding two simulators):
// each frame's scripts see their own run's record, so the second, started
// five seconds later, plays level 2 exactly as the first does.
TEST_F(WholeGame, TwoRunsSteppedInTurnsKeepTheirOwnRecords) {
  SimOptions o;
  o.scene = scenes::kLevel2;
  test::SimRun early(test::gameRegistry(), o, makeSimHooks());
  early.input(playthrough("level2_playthrough.txt"));
  early.runUntil(5.0);
  test::SimRun late(test::gameRegistry(), o, makeSimHooks());
  late.input(playthrough("level2_playthrough.txt"));
  for (int frame = 0; frame < 60 * 80; ++frame) {
    early.frames(1);
    late.frames(1);
  }
  const std::set<std::string> actions = {"bottle1",     "mudLightRight", "mudLightLeft", "bottle2",
                                         "wiper",       "carWiper1",     "carWiper2",    "oilTray",
                                         "screwDriver", "kief",          "oilGallon"};
  std::vector<std::string> played = test::callsOn(late.trace(), "Scene_02", actions);
  EXPECT_EQ(played.size(), 11u);
  EXPECT_EQ(played, test::callsOn(early.trace(), "Scene_02", actions));
  EXPECT_EQ(late.rt().sceneIndex(), scenes::kLevel3) << "the late run finished level 2 as well";
}

// The menu's music is kept alive once per run: a second run's menu alive at
// the same time keeps its own music rather than taking it for a copy.
TEST_F(WholeGame, TwoRunsAliveTogetherEachKeepTheirOwnMusic) {
  test::SimRun first(test::gameRegistry(), fromTheMenu(), makeSimHooks());
  first.frames(1);
  test::SimRun second(test::gameRegistry(), fromTheMenu(), makeSimHooks());
  for (int frame = 0; frame < 30; ++frame) {
    first.frames(1);
    second.frames(1);
  }
  for (test::SimRun* run : {&first, &second}) {
    SceneObject music = run->rt().find("BgMusic");
    ASSERT_TRUE(music.exists());
    EXPECT_EQ(run->sim().game().music, music.getComponent<BgSoundController>());
    EXPECT_TRUE(music.soundPlaying());
  }
}

}  // namespace
}  // namespace bw
