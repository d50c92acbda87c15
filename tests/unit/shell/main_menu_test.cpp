// The main menu as a player meets it: the nine-second arrival, when each
// button can be pressed, where play and rate-us lead, and the music that
// survives a return to the menu.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/sim_setup.h"
#include "game/game_scripts.h"
#include "levels/levels.h"
#include "shell/bg_sound_controller.h"
#include "state/scenes.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

std::unique_ptr<test::SimRun> menu() {
  const ScriptRegistry& reg = test::gameRegistry();
  SimOptions o;
  o.scene = scenes::kMainMenu;
  return std::make_unique<test::SimRun>(reg, o, makeSimHooks());
}

TEST(MainMenu, EverythingArrivesAtItsPlace) {
  struct End {
    const char* name;
    char axis;
    float value;
  } ends[] = {{"van", 'x', 1.650401f},  {"title", 'y', 1.470357f},         {"tools", 'x', 3.555864f},
              {"can", 'x', -3.890081f}, {"rateusButton", 'x', -4.306047f}, {"playButton", 'y', 0.8702118f},
              {"character", 'x', -3.0f}};
  auto run = menu();
  run->runUntil(9.5);
  for (const End& e : ends) {
    Vec3 p = run->rt().find(e.name).position();
    EXPECT_FLOAT_EQ(e.axis == 'x' ? p.x : p.y, e.value) << e.name;
  }
  // The wheels travelled with the van.
  EXPECT_NEAR(run->rt().find("tyre2").position().x, 1.650401f - 2.525f * 0.52f,
              1e-4f);  // the rear wheel of the bus facing right
  EXPECT_EQ(test::traceLines(run->trace(), "sequence", {"mainMenuAction", "\"op\":\"end\""}).size(), 1u);
}

TEST(MainMenu, ButtonsWaitForTheirMomentAndPlayLeadsToLevelOne) {
  auto run = menu();
  run->input(
      "at 5.9 tap @playButton\n"      // not yet
      "at 7.9 tap @rateusButton\n"    // not yet, although it has arrived
      "at 8.1 tap @rateusButton\n");  // now
  run->runUntil(8.3);
  EXPECT_EQ(test::traceLines(run->trace(), "call", {"\"method\":\"playButton\""}).size(), 0u);
  EXPECT_EQ(test::traceLines(run->trace(), "call", {"\"method\":\"rateusButton\""}).size(), 1u);

  auto play = menu();
  play->input("at 6.5 tap @playButton\n");
  play->runUntil(12.0);
  EXPECT_EQ(play->rt().sceneIndex(), scenes::kLevel1);
  EXPECT_EQ(test::traceLines(play->trace(), "scene", {"\"index\":2"}).size(), 1u);
  // The menu's later steps never ran: no arrival sound at t = 8 (level 1
  // plays its own when it starts).
  EXPECT_EQ(test::traceLines(play->trace(), "sound", {"arrivalSound", "\"t\":8,"}).size(), 0u);
  EXPECT_EQ(test::traceLines(play->trace(), "sound", {"arrivalSound", "\"t\":3,"}).size(), 1u);
  EXPECT_EQ(test::traceLines(play->trace(), "sequence", {"mainMenuAction", "\"op\":\"end\""}).size(), 0u);
}

TEST(MainMenu, WheelsStopWhereTheyAreAfterTheDrive) {
  auto run = menu();
  run->runUntil(3.0);
  float angle = run->rt().find("tyre1").rotation();
  EXPECT_LT(angle, -500.0f);  // about 3 s at 200 degrees per second, clockwise
  EXPECT_GT(angle, -700.0f);
  run->runUntil(9.0);
  EXPECT_FLOAT_EQ(run->rt().find("tyre1").rotation(), angle);
  EXPECT_FLOAT_EQ(run->rt().find("tyre2").rotation(), run->rt().find("tyre1").rotation());
}

TEST(MainMenu, RateUsOpensTheStorePageEveryTime) {
  // Each time through the grown-ups' gate.
  auto run = menu();
  run->input(
      "at 8.5 tap @rateusButton\nat 8.6 gate pass\nat 9.0 tap @rateusButton\nat 9.1 gate pass\n"
      "at 9.5 tap @rateusButton\nat 9.6 gate pass\n");
  run->runUntil(10.0);
  auto urls = test::traceLines(run->trace(), "url");
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_NE(urls[0].find(R"("url":"https://play.google.com/store/apps/details?id=com.busworkshop.kids")"),
            std::string::npos)
      << urls[0];
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kMainMenu);
}

TEST(MainMenu, StoreAddressEncodesThePackageAndRefusesAStrangeHost) {
  struct Case {
    const char* host;
    const char* package;
    const char* address;
  } cases[] = {
      {"play.google.com", "com.a.b", "https://play.google.com/store/apps/details?id=com.a.b"},
      {"play.google.com", "x&id=evil y", "https://play.google.com/store/apps/details?id=x%26id%3Devil%20y"},
      {"evil.example/phish?", "com.a.b", "https://play.google.com/store/apps/details?id=com.a.b"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.set("storeHost", c.host);
    s.set("packageId", c.package);
    EXPECT_EQ(MainMenu::storeAddress(s), c.address);
  }
}

TEST(MainMenu, ReturningKeepsTheMusicThatIsPlaying) {
  auto run = menu();
  run->input("at 1.0 load 0\n");
  run->runUntil(2.0);
  // One music object, the first one, started once; the copy went in the
  // frame it was made.
  int music = 0;
  for (ObjectId id : run->rt().objects()) music += run->rt().get(id)->name == "BgMusic";
  EXPECT_EQ(music, 1);
  EXPECT_EQ(test::traceLines(run->trace(), "sound", {"BgMusic", "\"op\":\"play\""}).size(), 1u);
  EXPECT_TRUE(run->rt().find("BgMusic").soundPlaying());
  ASSERT_NE(BgSoundController::Instance(), nullptr);
  EXPECT_EQ(BgSoundController::Instance()->sceneObject().id(), run->rt().find("BgMusic").id());
  // The menu itself plays again from the first step.
  EXPECT_EQ(test::traceLines(run->trace(), "sequence", {"mainMenuAction", "\"op\":\"start\""}).size(), 2u);
}

TEST(MainMenu, AMissingObjectStopsTheArrivalAtThatStep) {
  // The menu without its title: step 2 stops at the title; what was started runs on.
  std::ifstream in(std::string(BW_TEST_ASSETS) + "/scenes/main_menu.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string json = ss.str();
  auto at = json.find(R"({ "name": "title")");
  ASSERT_NE(at, std::string::npos);
  json.replace(at, json.find("} },", at) + 4 - at, "");
  test::SimRun run({json}, test::gameRegistry());
  run.runUntil(10.0);
  auto errors = run.logs("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "object \"title\" not found in MainMenu.mainMenuAction");
  EXPECT_FLOAT_EQ(run.rt().find("van").position().x, 1.650401f);  // started before: ran on
  EXPECT_FLOAT_EQ(run.rt().find("tools").position().x, 7.5f);     // step 3 never came
  EXPECT_FALSE(run.rt().find("playButton").buttonEnabled());
}

}  // namespace
}  // namespace bw
