// Level 1's tool-over-target rules, played on a fixture scene that carries
// exactly the names the rules look up.
#include <gtest/gtest.h>

#include <utility>

#include "state/game_manager.h"
#include "tests/support/game_state.h"
#include "tests/unit/interaction/level_stub.h"

namespace bw {
namespace {

// Three counters on the shared GameManager decide which level 1 rule a tool may trigger, so each
// test builds the fixture, sets them and only then plays the input. Sandpaper and brush work
// gradually, changing layer alphas frame by frame, while the other tools complete on entering
// their area. Completion is seen through the stub's call list, and the tests then check layers,
// sound, tweens and the loss of the tool's Drag. Other tests cover refused guards, leaving the
// area midway, a layer that is already finished and a missing area.
class Level1Rules : public test::GameStateTest {};

using test::alpha;
using test::dragFixture;
using test::LevelStub;

struct Counters {
  int sand = 0, hammer = 0, tyre = 0;
};

// Writes all three counters each time, so a value left out of a case becomes 0 and nothing carries
// over from the case before.
void setCounters(const Counters& c) {
  GameManager& gm = GameManager::Instance();
  gm.countSandPaper = c.sand;
  gm.countHammer = c.hammer;
  gm.countTyreTool = c.tyre;
}

LevelStub& level(test::SimRun& run) { return *run.rt().find("Scene_01").getComponent<LevelStub>(); }

// Frames from entering the area to the level action (or -1).
int holdUntilAction(test::SimRun& run, const char* tool, const char* area, int maxFrames = 400) {
  return test::holdUntil(
      run, tool, area, [&] { return !level(run).calls.empty(); }, maxFrames);
}

// One rule with the counters that allow it, the layers it starts from and the state it must leave
// behind.
struct RuleCase {
  const char* tool;
  const char* area;
  Counters counters;
  std::vector<std::pair<const char*, float>> start;  // layer alphas before
  int frames;                                        // entering to action
  const char* action;
  std::vector<std::pair<const char*, float>> end;  // layer and indicator alphas after
  const char* sound;                               // working sound, if any
  // True when no tween may remain on the tool after completion; otherwise exactly one must still
  // be there.
  bool stopsTweens;
};

// The sandpaper has two stages over the same area, chosen by the sand counter: 1 wears down the
// scratches, 2 the filler. Sanding moves alpha by 0.003 a frame, so 300 frames bring a layer from
// 1 to about 0.1, and completion then sets it to exactly 0. The hammer and tyre rows need the
// counter value that belongs to their spot.
const RuleCase kRules[] = {
    {"sandPaper2",
     "rect1",
     {1, 0, 0},
     {},
     300,
     "scratches",
     {{"scratches", 0.0f}, {"afterScratches", 1.0f}, {"ind1", 0.0f}},
     "sandPaperSound",
     false},
    {"sandPaper2",
     "rect1",
     {2, 0, 0},
     {{"fillerLayer", 1.0f}, {"scratches", 0.0f}},
     300,
     "afterFiller",
     {{"fillerLayer", 0.0f}, {"afterFiller", 1.0f}, {"scratches", 0.0f}},
     "sandPaperSound",
     false},
    {"brush2", "rect1", {}, {}, 300, "fillerLayer", {{"fillerLayer", 1.0f}, {"ind1", 0.0f}}, "brushSound", false},
    {"hammer3", "rectIndRed1", {0, 0, 0}, {}, 0, "hammer1", {{"indRed1", 0.0f}}, nullptr, true},
    {"hammer3", "rectIndRed2", {0, 1, 0}, {}, 0, "hammer2", {{"indRed2", 0.0f}}, nullptr, true},
    {"hammer3", "rectIndRed3", {0, 2, 0}, {}, 0, "hammer3", {{"indRed3", 0.0f}}, nullptr, true},
    {"tyreTool2", "rectTyre1", {0, 0, 1}, {}, 0, "openScrew1", {{"ind3", 0.0f}}, nullptr, true},
    {"tyreTool2", "rectTyre2", {0, 0, 2}, {}, 0, "openScrew2", {{"ind4", 0.0f}}, nullptr, true},
    {"hammer4", "rectTyre1", {0, 0, 1}, {}, 0, "openTyre1", {{"ind3", 0.0f}}, nullptr, true},
    {"hammer4", "rectTyre2", {0, 0, 2}, {}, 0, "openTyre2", {{"ind4", 0.0f}}, nullptr, true},
    {"newTyre1", "rectTyre2", {}, {}, 0, "placeNewTyre1", {{"ind4", 0.0f}}, nullptr, true},
    {"newTyre2", "rectTyre1", {}, {}, 0, "placeNewTyre2", {{"ind3", 0.0f}}, nullptr, true},
};

TEST_F(Level1Rules, EachRuleWorksCompletesAndCallsItsAction) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(std::string(c.tool) + " over " + c.area);
    auto run = dragFixture(2);
    setCounters(c.counters);
    // The second sanding stage needs layers as the earlier steps would leave them: filler shown
    // and scratches gone.
    for (auto [name, a] : c.start) run->rt().find(name).setColor({1, 1, 1, a});
    // The default limit of 400 frames leaves room for the longest rule, which takes 300.
    EXPECT_EQ(holdUntilAction(*run, c.tool, c.area), c.frames);
    ASSERT_EQ(level(*run).calls, std::vector<std::string>{c.action});
    // The stub's list and the trace are checked separately: the action must also appear in the
    // trace as a single call on the level object.
    EXPECT_EQ(test::traceLines(run->trace(), "call", {"\"obj\":\"Scene_01\"", c.action}).size(), 1u);
    for (auto [name, a] : c.end) EXPECT_EQ(run->rt().find(name).color(), (Color{1, 1, 1, a})) << name;
    SceneObject tool = run->rt().find(c.tool);
    run->frames(1);
    EXPECT_EQ(tool.getComponent<Drag>(), nullptr) << "the rule takes the tool's Drag";
    EXPECT_EQ(run->rt().tweens().countFor(tool.id()), c.stopsTweens ? 0 : 1);
    if (c.sound) {
      EXPECT_EQ(test::traceLines(run->trace(), "sound", {c.sound, "\"op\":\"play\""}).size(), 1u);
      EXPECT_FALSE(run->rt().find(c.sound).soundPlaying());
    }
    // The release never comes: the tool stays where the finger left it.
    Vec3 where = tool.position();
    // The slowest rule ends at about 5.6 s, so a release at 8 s comes after completion in each
    // row. With its Drag gone the tool must neither jump back nor play the drop sound.
    run->input("at 8 release\n");
    run->runUntil(8.1);
    EXPECT_EQ(tool.position(), where);
    EXPECT_EQ(test::traceLines(run->trace(), "sound", {"\"obj\":\"drop\""}).size(), 0u);
  }
}

// Most cases use the right area with a counter value that belongs to another step; the brush over
// a tyre and the first new tyre over the wrong wheel test the spot instead.
TEST_F(Level1Rules, AGuardThatDoesNotHoldOrTheWrongSpotDoesNothing) {
  struct Case {
    const char* tool;
    const char* area;
    Counters counters;
  } cases[] = {
      {"sandPaper2", "rect1", {0, 0, 0}},    {"sandPaper2", "rect1", {3, 0, 0}},
      {"hammer3", "rectIndRed2", {0, 0, 0}}, {"hammer3", "rectIndRed1", {0, 3, 0}},
      {"tyreTool2", "rectTyre2", {0, 0, 1}}, {"hammer4", "rectTyre1", {0, 0, 2}},
      {"newTyre1", "rectTyre1", {0, 0, 1}},  {"brush2", "rectTyre1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " over " + c.area);
    auto run = dragFixture(2);
    setCounters(c.counters);
    // 120 frames would be too few for sanding or brushing to complete, so -1 alone proves little
    // for those tools. The unchanged layer alphas below show that the work never began.
    EXPECT_EQ(holdUntilAction(*run, c.tool, c.area, 120), -1);
    EXPECT_FLOAT_EQ(alpha(*run, "scratches"), 1.0f);
    EXPECT_FLOAT_EQ(alpha(*run, "fillerLayer"), 0.0f);
    EXPECT_NE(run->rt().find(c.tool).getComponent<Drag>(), nullptr);
  }
}

TEST_F(Level1Rules, SandingWorksOnlyInsideAndTheSoundRunsOnOutside) {
  auto run = dragFixture(2);
  setCounters({1, 0, 0});
  run->input("at 0.5 press @sandPaper2\nat 0.6 move @rect1\nat 1.6 move 0,-2.5\nat 3 move @rect1\n");
  run->runUntil(1.6);
  float afterOneSecond = alpha(*run, "scratches");
  // The finger is inside from frame 36 up to frame 95, and the move out takes effect on frame 96.
  // That is 60 steps of 0.003, leaving alpha at 0.82, while the layer underneath rises by the same
  // 0.18.
  EXPECT_NEAR(afterOneSecond, 1.0f - 60 * 0.003f, 1e-4f);
  EXPECT_NEAR(alpha(*run, "afterScratches"), 60 * 0.003f, 1e-4f);
  run->runUntil(2.9);
  EXPECT_FLOAT_EQ(alpha(*run, "scratches"), afterOneSecond) << "no fading outside";
  EXPECT_TRUE(run->rt().find("sandPaperSound").soundPlaying()) << "but the sound goes on";
  run->runUntil(3.5);
  EXPECT_LT(alpha(*run, "scratches"), afterOneSecond) << "back inside, it resumes";
  // A point on the area's edge is outside.
  Rect r = run->rt().find("rect1").bounds();
  // The area test is strict, so a point exactly at minX does not count as inside. Only about 120
  // of the 300 steps are done by now, so a halt here comes from the edge and not from completion.
  run->input("at 4 move " + std::to_string(r.minX) + "," + std::to_string(r.center().y) + "\n");
  run->runUntil(4.0);
  float onEdge = alpha(*run, "scratches");
  run->runUntil(4.5);
  EXPECT_FLOAT_EQ(alpha(*run, "scratches"), onEdge);
}

TEST_F(Level1Rules, ALayerAlreadyDoneCompletesOnTheFirstFrameWithoutItsSound) {
  auto run = dragFixture(2);
  setCounters({1, 0, 0});
  // 0.05 is already below the level of about 0.1 at which sanding ends, so the rule completes
  // before it has any reason to start the sound.
  run->rt().find("scratches").setColor({1, 1, 1, 0.05f});
  EXPECT_EQ(holdUntilAction(*run, "sandPaper2", "rect1"), 0);
  EXPECT_EQ(test::traceLines(run->trace(), "sound", {"sandPaperSound", "\"op\":\"play\""}).size(), 0u);
}

TEST_F(Level1Rules, AMissingAreaStopsTheFrameAndTheToolStillMoves) {
  auto run = dragFixture(2);
  setCounters({1, 0, 0});
  run->rt().find("rect1").destroy();
  run->input("at 0.5 press @sandPaper2\nat 0.6 move -3,2\n");
  run->runUntil(1.0);
  // The tool reaches its target although the lookup fails, which means a drag frame moves the tool
  // before it tries the rules.
  EXPECT_NEAR(run->rt().find("sandPaper2").position().x, -3.0f, 1e-3f);
  auto errors = run->logs("error");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "object \"rect1\" not found in Drag.pointerDrag");
  // The press lands on frame 30, and the drag frames 31 to 60 each log one error. A failed lookup
  // therefore ends that frame's rules but not the drag.
  EXPECT_EQ(errors.size(), 30u) << "once per drag frame, each frame starting afresh";
}

}  // namespace
}  // namespace bw
