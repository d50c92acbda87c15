// The whole game as one child plays it, from the menu through the three
// levels to the end screen, play again (loading scene, levels 2 and 3, the
// end screen once more), home, and level 1 again. Each level is played from
// its own name-only playthrough, started when the level does; every
// full-screen test ad is closed.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/sim_setup.h"
#include "platform/media/draw_list.h"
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
      test::resetGameState();
      GameManager::Instance().bumperChosen = chosen;
      SimOptions o;
      o.scene = c.scene;
      test::SimRun run(test::gameRegistry(), o, makeSimHooks());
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
