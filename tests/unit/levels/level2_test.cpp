// Level 2 played through the simulator the way a child plays it, from an
// input script that names objects only.
#include <gtest/gtest.h>

#include <set>

#include "app/sim_setup.h"
#include "levels/level2/scene_02.h"
#include "levels/levels.h"
#include "state/game_manager.h"
#include "state/scenes.h"
#include "tests/support/game_state.h"
#include "tests/support/scene_fixture.h"

namespace bw {

// Reads the level's own counter, which it keeps to itself.
struct Level2Fields {
  const Scene_02& s;
  int32_t count() const { return s.count; }
};

namespace {

class Level2 : public test::GameStateTest {};

std::string playthrough() { return test::readFile(BW_TEST_SCENES "/level2_playthrough.txt"); }

std::unique_ptr<test::SimRun> level2(const std::string& input = playthrough()) {
  SimOptions o;
  o.scene = scenes::kLevel2;
  auto run = std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
  run->input(input);
  return run;
}

// The level's own actions in the order the trace shows them.
std::vector<std::string> actions(const Trace& trace) {
  const std::set<std::string> wanted = {"bumperDamage",  "buttonBumper1", "buttonBumper2", "buttonBumper3", "bottle1",
                                        "mudLightRight", "mudLightLeft",  "bottle2",       "wiper",         "carWiper1",
                                        "carWiper2",     "bonutButton",   "oilTray",       "screwDriver",   "kief",
                                        "oilGallon",     "next"};
  return test::callsOn(trace, "Scene_02", wanted);
}

float alpha(test::SimRun& run, const char* name) { return run.rt().find(name).color().a; }

TEST_F(Level2, APlaythroughReachesTheNextButtonAndLeadsToLevel3) {
  auto run = level2();
  // The lamp hand-over through the two flags: the bottle on the right lamp,
  // then the left; the cloth on the right lamp, then the left.
  struct Stage {
    double t;
    bool right, left;
  } stages[] = {
      {5.0, false, false},   // bumper chosen, the rack leaving
      {6.0, true, false},    // the bottle comes for the right lamp
      {8.0, true, false},    // and works on it
      {10.5, false, true},   // the right lamp foamed: the left is due
      {12.5, false, false},  // both foamed, the bottle leaves
      {15.0, true, false},   // the cloth on the right lamp
      {18.0, false, true},   // the right lamp wiped: the left is due
      {20.0, false, false},  // both wiped
  };
  for (const Stage& s : stages) {
    run->runUntil(s.t);
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.mudLightRight, s.right) << "at " << s.t;
    EXPECT_EQ(gm.mudLightLeft, s.left) << "at " << s.t;
  }
  run->runUntil(76.0);
  SceneObject next = run->rt().find("nextButton");
  EXPECT_TRUE(next.buttonEnabled());
  EXPECT_EQ(next.color(), kShown);
  for (const char* layer :
       {"mudLightRight", "mudLightLeft", "bubbleLayer1", "bubbleLayer2", "mirrorDustLayer", "mirrorWaterLayer"})
    EXPECT_FLOAT_EQ(alpha(*run, layer), 0.0f) << layer << ": clean lamps and windscreen";
  EXPECT_EQ(run->rt().find("bumper2").localScale(), (Vec3{1, 1, 0})) << "the chosen bumper is on";
  EXPECT_EQ(run->rt().find("bumper1").localScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(GameManager::Instance().bumperChosen, 2) << "remembered for the bus's later scenes";
  EXPECT_EQ(run->rt().find("bonut").localScale(), (Vec3{0, 0, 0})) << "the bonnet is closed again";
  EXPECT_EQ(run->rt().find("wellDone").localScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(run->rt().find("carWiper1").color(), kShown);
  EXPECT_EQ(Level2Fields{*run->rt().find("Scene_02").getComponent<Scene_02>()}.count(), 2);
  EXPECT_LT(run->rt().find("bumperDamage").position().y, -6.0f) << "the damaged bumper fell away";
  for (const char* sound : {"spraySound", "wiperSound"}) EXPECT_FALSE(run->rt().find(sound).soundPlaying()) << sound;
  EXPECT_TRUE(run->logs("error").empty()) << run->logs("error").front();

  run->runUntil(77.5);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kLevel3);
  std::vector<std::string> expected = {"bumperDamage", "buttonBumper2", "bottle1",   "mudLightRight", "mudLightLeft",
                                       "bottle2",      "wiper",         "carWiper1", "bonutButton",   "oilTray",
                                       "screwDriver",  "screwDriver",   "kief",      "oilGallon",     "next"};
  EXPECT_EQ(actions(run->trace()), expected);
}

TEST_F(Level2, TheBumperButtonsWaitForTheRackAndOnlyOneBumperIsFitted) {
  auto run = level2(
      "at 1.0 tap @bumperDamage\n"
      "at 2.5 tap @buttonBumper1\n"  // the rack is still coming: nothing
      "at 3.5 tap @buttonBumper3\n"
      "at 3.8 tap @buttonBumper1\n");  // already chosen: nothing
  run->runUntil(2.9);
  EXPECT_FALSE(run->rt().find("buttonBumper1").buttonEnabled());
  EXPECT_EQ(actions(run->trace()), std::vector<std::string>{"bumperDamage"}) << "the early tap did nothing";
  run->runUntil(3.6);
  EXPECT_EQ(run->rt().find("bumper3").localScale(), (Vec3{1, 1, 0}));
  EXPECT_EQ(run->rt().find("oilHole").localScale(), (Vec3{1, 1, 0})) << "the oil hole shows with the bumper";
  run->runUntil(4.0);
  EXPECT_EQ(run->rt().find("bumper1").localScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(actions(run->trace()), (std::vector<std::string>{"bumperDamage", "buttonBumper3"}));
}

TEST_F(Level2, EnteringAgainStartsWithBothLampFlagsClearAndTheCountAtZero) {
  auto run = level2(playthrough() + "at 78.0 load 3\n");
  run->runUntil(77.5);
  GameManager::Instance().mudLightLeft = true;  // whatever an earlier visit left
  GameManager::Instance().mudLightRight = true;
  run->runUntil(78.2);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kLevel2);
  EXPECT_FALSE(GameManager::Instance().mudLightRight);
  EXPECT_FALSE(GameManager::Instance().mudLightLeft);
  EXPECT_EQ(Level2Fields{*run->rt().find("Scene_02").getComponent<Scene_02>()}.count(), 0);
}

TEST_F(Level2, AMissingObjectStopsOneActionAndTheLevelStandsStill) {
  // Without the bumper rack's arrival sound, the rack still starts to come
  // but the sequence stops there: the bumper buttons never wake up.
  std::string scene = test::readFile(std::string(BW_TEST_ASSETS) + "/scenes/level2.json");
  auto at = scene.find("\"name\": \"arrivalSound\"");
  ASSERT_NE(at, std::string::npos);
  scene.replace(at, 22, "\"name\": \"arrivalSound_\"");
  SimOptions o;
  o.scene = scenes::kLevel2;
  test::SimRun run({scene, scene, scene, scene}, test::gameRegistry(), o, makeSimHooks());
  run.input(playthrough());
  run.runUntil(8.0);
  auto errors = run.logs("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "object \"arrivalSound\" not found in Scene_02.showBumperBase");
  EXPECT_FALSE(run.rt().find("buttonBumper2").buttonEnabled());
  EXPECT_NEAR(run.rt().find("bumperBase").position().x, 2.84f, 1e-4f) << "the rack's move was already under way";
  EXPECT_EQ(actions(run.trace()), std::vector<std::string>{"bumperDamage"});
}

}  // namespace
}  // namespace bw
