// A fourth level joins the game as one folder (tests/fixtures/level4/: its
// script, its one-rule definition and its scene) and one line in the order
// of levels, and plays: the simulator gives it the build index after level
// 3, the drag mechanism runs its rule, its action reaches its script, and
// its next button leads on to the end screen, which moves up one.
#include <gtest/gtest.h>

#include "game/game_scripts.h"
#include "levels/levels.h"
#include "tests/fixtures/level4/level4.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// The game's order of levels and the fixture level: the one line.
constexpr const Level* kWithLevel4[] = {
    &level1::kLevel,
    &level2::kLevel,
    &level3::kLevel,
    &level4::kLevel,
};

TEST(FixtureLevel, AFourthLevelIsOneFolderAndOneLineAndPlaysThrough) {
  ScriptRegistry registry;
  registerGameScripts(registry, kWithLevel4);
  SimOptions o;
  o.assets = (test::fixtures() / "level4").string();
  o.levels = kWithLevel4;
  o.scene = scenes::kFirstLevel + 3;
  test::SimRun run(registry, o);
  EXPECT_EQ(run.sim().game().levelAt(o.scene), &level4::kLevel);
  run.input(
      "at 0.5 press @sponge\n"
      "at 0.6 glide @rectLamp 0.5\n"
      "at 1.5 release\n"
      "at 2.0 tap @nextButton\n");
  run.runUntil(1.4);
  EXPECT_EQ(test::callsOn(run.trace(), "Scene_04", {"lampWiped"}), std::vector<std::string>{"lampWiped"});
  EXPECT_FLOAT_EQ(run.rt().find("mud").color().a, 0.0f) << "the rule's completion hid the mud";
  EXPECT_FALSE(test::traceLines(run.trace(), "sound", {"\"obj\":\"finalSound\""}).empty()) << "the level's cheer";
  run.runUntil(2.5);
  EXPECT_EQ(run.rt().sceneIndex(), scenes::kFirstLevel + 4) << "the end screen comes after the fourth level";
  EXPECT_EQ(run.rt().sceneName(), "TheEnd");
  EXPECT_TRUE(run.logs("error").empty()) << run.logs("error").front();
}

// Level 3 leads on to the fourth level in that order, and not to the end
// screen, because its way on follows the order rather than a number.
TEST(FixtureLevel, TheLevelBeforeItLeadsOnToIt) {
  GameContext withLevel4(kWithLevel4);
  GameContext game(gameLevels());
  EXPECT_EQ(withLevel4.sceneAfter(scenes::kLevel3), scenes::kFirstLevel + 3);
  EXPECT_EQ(withLevel4.sceneAfter(scenes::kFirstLevel + 3), scenes::kFirstLevel + 4);
  EXPECT_EQ(game.sceneAfter(scenes::kLevel3), scenes::kEnd);
}

}  // namespace
}  // namespace bw
