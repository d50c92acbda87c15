// The whole game as one child plays it, from the menu through the three
// levels to the end screen, play again (loading scene, levels 2 and 3, the
// end screen once more), home, and level 1 again. Each level is played from
// its own name-only playthrough, started when the level does; every
// full-screen test ad is closed. Then the same in one process twice.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "platform/media/draw_list.h"
#include "shell/bg_sound_controller.h"
#include "state/game_manager.h"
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

// The images a frame of the running scene shows (alpha above 0), and those
// it asks for clear (alpha 0: rasterised, not drawn), each with its widest
// on-screen size in world units.
struct Shown {
  std::map<std::string, float> drawn, clear;
};
Shown shownNow(Runtime& rt) {
  std::vector<DrawItem> items;
  buildDrawList(rt, visibleWorld(rt.camera()), nullptr, items);
  Shown out;
  for (const DrawItem& item : items) {
    if (item.kind != DrawItem::Kind::Sprite || !item.image) continue;
    float w = std::hypot(item.quad[1].x - item.quad[0].x, item.quad[1].y - item.quad[0].y);
    float& size = (item.color.a > 0.0f ? out.drawn : out.clear)[*item.image];
    size = std::max(size, w);
  }
  return out;
}

TEST_F(WholeGame, EverySceneShowsTheOneYellowBusWearingTheChildsBumper) {
  const std::set<std::string> buses = {"bus_l1.svg", "bus_l2.svg", "bus_l3.svg"};
  const std::set<std::string> otherVehicles = {"van.svg", "loading_bus.svg", "bus_body.svg"};
  const char* bumpers[] = {"bumper_red.svg", "bumper_blue.svg", "bumper_green.svg"};  // level 2's rack order
  struct Case {
    int scene;
    double at;         // seconds after it starts: the bus has arrived
    const char* bus;   // its drawing
    bool wearsChosen;  // the child's bumper shows (level 2 starts with the damaged one)
  } cases[] = {
      {scenes::kMainMenu, 3.5, "bus_l3.svg", true}, {scenes::kLoading, 1.0, "bus_l3.svg", true},
      {scenes::kLevel1, 1.0, "bus_l1.svg", true},   {scenes::kLevel2, 1.0, "bus_l2.svg", false},
      {scenes::kLevel3, 1.0, "bus_l3.svg", true},   {scenes::kEnd, 3.5, "bus_l3.svg", true},
  };
  for (int chosen : {0, 1, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("scene " + std::to_string(c.scene) + ", bumper chosen " + std::to_string(chosen));
      SimOptions o;
      o.scene = c.scene;
      test::SimRun run(test::gameRegistry(), o, makeSimHooks());
      run.sim().game().gameManager.bumperChosen = chosen;  // as level 2 left it in this run
      run.runUntil(c.at);
      Shown now = shownNow(run.rt());
      std::vector<std::string> vehicles;
      for (const auto& [image, size] : now.drawn) {
        if (buses.count(image) || otherVehicles.count(image)) vehicles.push_back(image);
      }
      EXPECT_EQ(vehicles, std::vector<std::string>{c.bus});
      if (!c.wearsChosen) continue;
      const std::string wanted = bumpers[(chosen == 0 ? 2 : chosen) - 1];
      for (const char* b : bumpers) EXPECT_EQ(now.drawn.count(b), b == wanted ? 1u : 0u) << b;
    }
  }
}

TEST_F(WholeGame, TheMenuReadiesLevelOnesBigPicturesAtTheirSize) {
  // A big picture the window meets for the first time gets a quick coarse
  // preview for a frame or so; the menu asks for level 1's bus and
  // background clear, at level 1's size, so level 1 opens on sharp ones.
  SimOptions o;
  o.scene = scenes::kMainMenu;
  test::SimRun run(test::gameRegistry(), o, makeSimHooks());
  run.input("at 7.0 tap @playButton\n");
  run.runUntil(6.0);
  Shown menu = shownNow(run.rt());
  run.runUntil(7.2);
  ASSERT_EQ(run.rt().sceneIndex(), scenes::kLevel1);
  Shown level = shownNow(run.rt());
  for (const char* image : {"bus_l1.svg", "l1_bg.svg"}) {
    ASSERT_EQ(level.drawn.count(image), 1u) << image;
    ASSERT_EQ(menu.clear.count(image), 1u) << image;
    EXPECT_NEAR(menu.clear[image], level.drawn[image], 1e-3f) << image;
  }
}

}  // namespace
}  // namespace bw
