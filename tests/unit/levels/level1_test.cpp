// Level 1 played through the simulator the way a child plays it: taps on
// the rack, drags onto the marked spots, two pumps of the lifter, next.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "app/sim_setup.h"
#include "game/game_scripts.h"
#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "levels/level1/scene_01.h"
#include "levels/levels.h"
#include "platform/media/draw_list.h"
#include "state/game_manager.h"
#include "state/scenes.h"
#include "tests/support/game_state.h"
#include "tests/support/scene_fixture.h"

namespace bw {

// Reads the level's own counters, which it keeps to itself.
struct Level1Fields {
  const Scene_01& s;
  int32_t count() const { return s.count; }
  int32_t hammerButtonTaps() const { return s.hammerButtonTaps; }
  int32_t countLifter() const { return s.countLifter; }
};

namespace {

class Level1 : public test::GameStateTest {};

const ScriptRegistry& registry() { return test::gameRegistry(); }

std::unique_ptr<test::SimRun> level1(const std::string& input = test::readFile(BW_TEST_SCENES
                                                                               "/level1_playthrough.txt")) {
  SimOptions o;
  o.scene = scenes::kLevel1;
  auto run = std::make_unique<test::SimRun>(registry(), o, makeSimHooks());
  run->input(input);
  return run;
}

// The level's own actions in the order the trace shows them (wobble passes,
// sequence restarts and completion calls left out).
std::vector<std::string> actions(const Trace& trace) {
  const std::set<std::string> wanted = {"sandPaperButton", "scratches",      "hammer1Button", "hammer1",
                                        "hammer2",         "hammer3",        "trayButton",    "fillerLayer",
                                        "afterFiller",     "paintGunButton", "paintPipe",     "lifterHandle",
                                        "tyreToolButton",  "openScrew1",     "openScrew2",    "openTyre1",
                                        "openTyre2",       "placeNewTyre1",  "placeNewTyre2", "next"};
  return test::callsOn(trace, "Scene_01", wanted);
}

TEST_F(Level1, APlaythroughReachesTheNextButtonAndLeadsToTheLoadingScene) {
  auto run = level1();
  struct Stage {
    double t;
    int sand, hammer, tyre;
  } stages[] = {
      {8.0, 1, 0, 1},    // first sanding
      {20.0, 1, 1, 1},   // first dent
      {31.0, 1, 3, 1},   // all dents done
      {47.0, 2, 3, 1},   // second sanding
      {56.0, 3, 3, 1},   // painting
      {79.0, 4, 3, 1},   // first screw (rack step 6)
      {83.0, 4, 3, 2},   // second screw
      {91.0, 5, 3, 1},   // first wheel (rack step 7)
      {100.0, 5, 3, 2},  // second wheel: stays 2
  };
  for (const Stage& s : stages) {
    run->runUntil(s.t);
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.countSandPaper, s.sand) << "at " << s.t;
    EXPECT_EQ(gm.countHammer, s.hammer) << "at " << s.t;
    EXPECT_EQ(gm.countTyreTool, s.tyre) << "at " << s.t;
  }
  run->runUntil(114.5);
  SceneObject next = run->rt().find("nextButton");
  EXPECT_TRUE(next.buttonEnabled());
  EXPECT_EQ(next.color(), kShown);
  for (const char* layer : {"scratches", "afterScratches", "fillerLayer", "afterFiller"})
    EXPECT_EQ(run->rt().find(layer).color(), kHidden) << layer << ": the bus shows its fresh paint";
  EXPECT_EQ(run->rt().find("textWow").localScale(), (Vec3{0, 0, 0}));
  // The screws and wheels that came off fell out of view.
  EXPECT_LT(run->rt().find("screw1").position().y, -6.0f);
  EXPECT_LT(run->rt().find("tyre2").position().y, -6.0f);
  EXPECT_TRUE(run->logs("error").empty()) << run->logs("error").front();

  run->runUntil(115.5);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kLoading);
  std::vector<std::string> expected = {
      "sandPaperButton", "scratches",    "hammer1Button",  "hammer1",       "hammer2",
      "hammer3",         "trayButton",   "fillerLayer",    "afterFiller",   "paintGunButton",
      "paintPipe",       "lifterHandle", "tyreToolButton", "openScrew1",    "openScrew2",
      "hammer1Button",   "openTyre1",    "openTyre2",      "placeNewTyre1", "placeNewTyre2",
      "lifterHandle",    "next"};
  // sandPaperButton comes twice: once per sanding.
  expected.insert(expected.begin() + 8, "sandPaperButton");
  EXPECT_EQ(actions(run->trace()), expected);
}

// The time of the first trace line of `ev` holding `needle` at or after `from`.
double firstAt(const Trace& trace, const std::string& ev, const std::string& needle, double from) {
  for (const std::string& line : test::traceLines(trace, ev, {needle})) {
    double t = std::stod(line.substr(line.find("\"t\":") + 4));
    if (t >= from - 1e-9) return t;
  }
  return -1.0;
}

TEST_F(Level1, TheLastDentCheersAsTheHammerLeavesAndTheRackFollowsASecondLater) {
  auto run = level1();
  run->runUntil(32.0);
  const Trace& trace = run->trace();
  double dent = firstAt(trace, "call", "\"method\":\"hammer3\"", 0.0);
  ASSERT_GT(dent, 0.0);
  // Three blows (2.1 s with the strike) and the 0.5 s pause, then the leave
  // move starts with the cheer; the rack's next run comes 1 s after it.
  double cheer = firstAt(trace, "particles", "FinalParticles", dent);
  double rack = firstAt(trace, "sequence", "\"name\":\"showToolsRack\",\"op\":\"start\"", dent);
  EXPECT_NEAR(cheer - dent, 2.3, 1e-6);
  EXPECT_NEAR(rack - dent, 3.3, 1e-6);
}

TEST_F(Level1, EnteringAgainStartsFromTheSameCountersAndPlaysTheSame) {
  auto run = level1("at 20.0 load 2\n");
  GameManager::Instance().countTyreTool = 7;  // whatever an earlier visit left
  run->runUntil(19.0);
  std::vector<std::string> firstVisit = run->trace().lines();
  run->runUntil(21.0);
  const GameManager& gm = GameManager::Instance();
  EXPECT_EQ(gm.countTyreTool, 1);
  EXPECT_EQ(gm.countHammer, 0);
  EXPECT_EQ(gm.countSandPaper, 0);
  Level1Fields level{*run->rt().find("Scene_01").getComponent<Scene_01>()};
  EXPECT_EQ(level.count(), 0);
  run->runUntil(28.0);
  EXPECT_EQ(level.count(), 1);
  EXPECT_TRUE(run->rt().find("sandPaper").buttonEnabled()) << "rack step 1 came again";
  EXPECT_EQ(gm.countSandPaper, 1);
}

TEST_F(Level1, OutOfTurnAndRepeatedTapsChangeNothing) {
  // The hammer before its turn, the sandpaper twice, the lifter too early.
  auto run = level1(
      "at 3.0 tap @hammer1\n"
      "at 7.0 tap @sandPaper\n"
      "at 7.3 tap @sandPaper\n"
      "at 7.6 tap @lifterHandle\n"
      "at 7.9 tap @tray\n");
  run->runUntil(9.0);
  auto acts = actions(run->trace());
  EXPECT_EQ(acts, std::vector<std::string>{"sandPaperButton"});
  Level1Fields level{*run->rt().find("Scene_01").getComponent<Scene_01>()};
  EXPECT_EQ(level.hammerButtonTaps(), 0);
  EXPECT_EQ(level.countLifter(), 0);
  EXPECT_NE(run->rt().find("sandPaper2").getComponent<Drag>(), nullptr);
}

// The hit area of `name` as the dump shows it: [minx, miny, maxx, maxy].
Rect hitOf(test::SimRun& run, const std::string& name) {
  std::string dump = run.rt().dumpJson();
  size_t at = dump.find("\"name\":\"" + name + "\"");
  at = at == std::string::npos ? at : dump.find("\"hit\":[", at);
  Rect r{};
  if (at == std::string::npos ||
      std::sscanf(dump.c_str() + at, "\"hit\":[%f,%f,%f,%f]", &r.minX, &r.minY, &r.maxX, &r.maxY) != 4) {
    ADD_FAILURE() << "no hit area for " << name;
  }
  return r;
}

TEST_F(Level1, WaitingToolsStayBigEnoughForASmallFingerAndClearOfTheWindow) {
  // Each tool waits for the child with its attention pulse (a hammer turned
  // over after its last blow, too). At every frame of the pulse its hit area
  // is a tool's (at least 1.5 x 1.5), and it waits beside the bus's nose,
  // below the window of the back wall (x 2.24 to 4.88, y 0.36 up).
  const Rect window{2.24f, 0.36f, 4.88f, 2.42f};
  auto run = level1();
  std::map<std::string, int> waiting;
  std::map<std::string, Vec3> last;
  for (int frame = 0; frame < 100 * 60; ++frame) {
    run->frames(1);
    for (const char* tool : {"sandPaper2", "hammer3", "hammer4", "tyreTool2"}) {
      SceneObject t = run->rt().find(tool);
      Vec3 was = std::exchange(last[tool], t.position());
      // Pulsing where it stands, not in the child's hand.
      if (!t.getComponent<ScaleBtnEffect>() || !t.getComponent<Drag>() || !(t.position() == was) ||
          run->rt().pointerHeld())
        continue;
      ++waiting[tool];
      Rect r = hitOf(*run, tool);
      ASSERT_GE(r.maxX - r.minX, 1.5f - 1e-4f) << tool << " at " << run->sim().time();
      ASSERT_GE(r.maxY - r.minY, 1.5f - 1e-4f) << tool << " at " << run->sim().time();
      Rect art = t.bounds();
      ASSERT_TRUE(art.maxX <= window.minX || art.minX >= window.maxX || art.maxY <= window.minY ||
                  art.minY >= window.maxY)
          << tool << " waits in front of the window at " << run->sim().time() << ": art y " << art.minY << " to "
          << art.maxY;
    }
  }
  for (const char* tool : {"sandPaper2", "hammer3", "hammer4", "tyreTool2"}) EXPECT_GT(waiting[tool], 30) << tool;
}

TEST_F(Level1, TheRackSlidesInOverTheLiftLever) {
  auto run = level1("");
  run->runUntil(7.0);  // the rack is in, over the lever's corner
  ASSERT_NEAR(run->rt().find("toolRack").position().x, -2.38f, 1e-3f);
  std::vector<DrawItem> items;
  buildDrawList(run->rt(), visibleWorld(run->rt().camera()), nullptr, items);
  std::map<std::string, size_t> at;  // back to front
  for (size_t i = 0; i < items.size(); ++i) {
    for (ObjectId id : run->rt().objects())
      if (run->rt().get(id)->sceneOrder == items[i].sceneOrder) at[run->rt().get(id)->name] = i;
  }
  for (const char* lever : {"lifterStand", "lifterHandle"}) {
    for (const char* rack : {"toolRack", "tyreTool", "brush"}) {
      ASSERT_TRUE(at.count(lever) && at.count(rack)) << lever << ", " << rack;
      EXPECT_LT(at[lever], at[rack]) << lever << " is drawn under " << rack;
    }
  }
}

TEST_F(Level1, AMissingObjectStopsOneActionAndTheLevelStandsStill) {
  // Without its cheer sound, the first repair's action stops at the cheer:
  // the sandpaper never moves aside and the rack never comes back.
  std::string scene = test::readFile(std::string(BW_TEST_ASSETS) + "/scenes/level1.json");
  auto at = scene.find("\"name\": \"finalSound\"");
  ASSERT_NE(at, std::string::npos);
  scene.replace(at, 20, "\"name\": \"finalSound_\"");
  SimOptions o;
  o.scene = 2;
  test::SimRun run({scene, scene, scene}, registry(), o, makeSimHooks());
  run.input(test::readFile(BW_TEST_SCENES "/level1_playthrough.txt"));
  run.runUntil(30.0);
  auto errors = run.logs("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "object \"finalSound\" not found in Scene_01.scratches");
  EXPECT_EQ(Level1Fields{*run.rt().find("Scene_01").getComponent<Scene_01>()}.count(), 1);
  // The confetti had already started; the sandpaper stays on the patch
  // where the finger left it, as T6 never began.
  EXPECT_EQ(test::traceLines(run.trace(), "particles", {"FinalParticles", "\"op\":\"play\""}).size(), 1u);
  EXPECT_NEAR(run.rt().find("sandPaper2").position().x, run.rt().find("rect1").bounds().center().x, 0.05f);
}

}  // namespace
}  // namespace bw
