// Level 2's tool-over-target rules on a fixture scene with every name they
// look up and a stand-in Scene_02 that records the actions called.
#include <gtest/gtest.h>

#include <utility>

#include "state/game_manager.h"
#include "tests/support/game_state.h"
#include "tests/unit/interaction/level_stub.h"

namespace bw {
namespace {

// Holds each Level 2 tool over its target area in a simulated run and compares the outcome with a
// table: frames taken, actions called, lamp flags, layer alphas, sounds and whether the tool can
// still be dragged. A test builds a fresh run with dragFixture(3), then sets any lamp flags it
// needs, then drives the tool by holdUntil or by timed input lines. The lamp flags live in the
// GameManager singleton, not in the run, while the actions called are read from the stub component
// on Scene_02.
class Level2Rules : public test::GameStateTest {};

using test::alpha;
using test::dragFixture;
using test::holdUntil;
using test::Level2Stub;

// The component is dereferenced at once, so the run's scene must hold a Scene_02 object that
// carries the stub. The reference belongs to that run and must not outlive it.
Level2Stub& level(test::SimRun& run) { return *run.rt().find("Scene_02").getComponent<Level2Stub>(); }

// A true flag marks the lamp whose turn it is. Rules that have nothing to do with lamps use {},
// which leaves both false.
struct Lamps {
  bool right = false, left = false;
};
void setLamps(Lamps l) {
  GameManager::Instance().mudLightRight = l.right;
  GameManager::Instance().mudLightLeft = l.left;
}
// The braces fill Lamps by position, so right must stay the first field here and in the table
// rows.
Lamps lamps() { return {GameManager::Instance().mudLightRight, GameManager::Instance().mudLightLeft}; }

struct RuleCase {
  const char* tool;
  const char* area;
  Lamps before;
  // Zero means that the rule completes on the very frame the tool enters the area.
  int frames;          // from entering the area to completion
  const char* action;  // or none: the bottle's right lamp only hands over
  Lamps after;
  std::vector<std::pair<const char*, float>> end;  // layer and indicator alphas after
  const char* sound;                               // working sound, if any
  bool keepsDrag;
};

// The two bottle1 rows form a chain: on the right lamp {true, false} becomes {false, true} with no
// action called, and on the left lamp {false, true} becomes {false, false} and calls "bottle1".
// That is why the first keeps its drag and the second loses it.
const RuleCase kRules[] = {
    {"cloth",
     "rectLightRight",
     {true, false},
     113,
     "mudLightRight",
     {false, false},
     {{"mudLightRight", 0}, {"bubbleLayer1", 0}, {"ind3", 0}},
     nullptr,
     true},
    {"cloth",
     "rectLightLeft",
     {false, true},
     113,
     "mudLightLeft",
     {false, false},
     {{"mudLightLeft", 0}, {"bubbleLayer2", 0}, {"ind4", 0}},
     nullptr,
     true},
    {"bottle1",
     "rectLightRight",
     {true, false},
     113,
     nullptr,
     {false, true},
     {{"bubbleLayer1", 1}, {"ind3", 0}, {"ind4", 1}},
     "spraySound",
     true},
    {"bottle1",
     "rectLightLeft",
     {false, true},
     113,
     "bottle1",
     {false, false},
     {{"bubbleLayer2", 1}, {"ind4", 0}},
     "spraySound",
     false},
    {"bottle2", "rectMirror", {}, 300, "bottle2", {}, {{"mirrorWaterLayer", 1}, {"ind5", 0}}, "spraySound", false},
    {"wiper",
     "rectMirror",
     {},
     113,
     "wiper",
     {},
     {{"mirrorDustLayer", 0}, {"mirrorWaterLayer", 0}, {"ind5", 0}},
     "wiperSound",
     false},
    {"carWiper1", "rectMirror", {}, 0, "carWiper1", {}, {{"ind5", 0}}, nullptr, false},
    {"carWiper2", "rectMirror", {}, 0, "carWiper2", {}, {{"ind5", 0}}, nullptr, false},
    {"oilTray", "rectOilTray", {}, 0, "oilTray", {}, {{"ind7", 0}}, nullptr, false},
    {"screwDriver", "rectOilHole", {}, 0, "screwDriver", {}, {{"ind8", 0}}, nullptr, false},
    {"kief", "rectKief", {}, 0, "kief", {}, {{"ind6", 0}}, nullptr, false},
    {"oilGallon", "rectKief", {}, 0, "oilGallon", {}, {{"ind6", 0}}, nullptr, false},
};

TEST_F(Level2Rules, EachRuleWorksCompletesAndCallsItsAction) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(std::string(c.tool) + " over " + c.area);
    auto run = dragFixture(3);
    setLamps(c.before);
    // The windscreen water starts dry for the bottle and wet for the wiper.
    if (std::string(c.tool) == "wiper") run->rt().find("mirrorWaterLayer").setColor(kShown);
    // Completion shows as the first recorded call. The row without an action has none to wait for,
    // so it watches the left flag, which starts false there and turns true.
    auto done = [&] {
      if (c.action) return !level(*run).calls.empty();
      return lamps().left;  // the hand-over to the left lamp
    };
    EXPECT_EQ(holdUntil(*run, c.tool, c.area, done), c.frames);
    if (c.action) {
      // Comparing the whole list also catches an action called twice or a second one called beside
      // it.
      EXPECT_EQ(level(*run).calls, std::vector<std::string>{c.action});
    }
    EXPECT_EQ(lamps().right, c.after.right);
    EXPECT_EQ(lamps().left, c.after.left);
    // The whole colour is compared, so a changed tint fails as well as a wrong alpha.
    for (auto [name, a] : c.end) EXPECT_EQ(run->rt().find(name).color(), (Color{1, 1, 1, a})) << name;
    // One more frame passes before the Drag lookup, so that a removal taking effect after the
    // completing frame is counted.
    run->frames(1);
    SceneObject tool = run->rt().find(c.tool);
    EXPECT_EQ(tool.getComponent<Drag>() != nullptr, c.keepsDrag);
    if (c.sound) {
      // One play line over the whole hold shows that the sound is started once and not again on
      // each working frame.
      EXPECT_EQ(test::traceLines(run->trace(), "sound", {c.sound, "\"op\":\"play\""}).size(), 1u);
      EXPECT_FALSE(run->rt().find(c.sound).soundPlaying()) << "the completion stops the working sound";
    }
  }
}

TEST_F(Level2Rules, ALampThatIsNotDueIgnoresTheTool) {
  struct Case {
    const char* tool;
    const char* area;
    Lamps lamps;
    // Its alpha is also the starting one: 0 for a bubble layer not yet sprayed, 1 for mud not yet
    // wiped.
    const char* untouched;  // the layer that must not move
    float alpha;
  } cases[] = {
      {"bottle1", "rectLightLeft", {true, false}, "bubbleLayer2", 0},  // the right lamp comes first
      {"bottle1", "rectLightRight", {false, true}, "bubbleLayer1", 0},
      {"bottle1", "rectLightRight", {false, false}, "bubbleLayer1", 0},
      {"cloth", "rectLightLeft", {true, false}, "mudLightLeft", 1},
      {"cloth", "rectLightRight", {false, false}, "mudLightRight", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " over " + c.area);
    auto run = dragFixture(3);
    setLamps(c.lamps);
    // The condition is never true, so the hold runs to its limit and gives -1. The limit of 150
    // frames exceeds the 113 a lamp rule needs, so a rule wrongly at work would have finished.
    EXPECT_EQ(holdUntil(
                  *run, c.tool, c.area, [] { return false; }, 150),
              -1);
    EXPECT_FLOAT_EQ(alpha(*run, c.untouched), c.alpha);
    EXPECT_TRUE(level(*run).calls.empty());
    EXPECT_EQ(lamps().right, c.lamps.right);
    EXPECT_EQ(lamps().left, c.lamps.left);
  }
}

TEST_F(Level2Rules, LettingGoMidSprayStopsTheSprayAndItsSound) {
  for (const char* tool : {"bottle1", "bottle2", "wiper"}) {
    SCOPED_TRACE(tool);
    auto run = dragFixture(3);
    // Only bottle1 depends on this: it is taken to the right lamp, the other two to the mirror.
    setLamps({true, false});
    run->input(std::string("at 0.5 press @") + tool + "\nat 0.6 move @" +
               (std::string(tool) == "bottle1" ? "rectLightRight" : "rectMirror") + "\nat 1.0 release\n");
    // The tool enters at 0.6 and is released at 1.0, about 24 frames later at 60 a second. The
    // shortest of these rules takes 113, so the silence checked below comes from the release and
    // not from a completion.
    run->runUntil(0.9);
    const char* sound = std::string(tool) == "wiper" ? "wiperSound" : "spraySound";
    ASSERT_TRUE(run->rt().find(sound).soundPlaying()) << "working";
    run->runUntil(1.1);
    EXPECT_FALSE(run->rt().find(sound).soundPlaying()) << "the release stops the working sound";
    // Running on shows that the sound does not start again later.
    run->runUntil(3.0);
    EXPECT_FALSE(run->rt().find(sound).soundPlaying());
  }
}

TEST_F(Level2Rules, OnceOneCarWiperIsFittedTheOtherCannotBeDragged) {
  // Both orders are tried, since either wiper may be fitted first.
  for (auto [fitted, other] : {std::pair{"carWiper1", "carWiper2"}, std::pair{"carWiper2", "carWiper1"}}) {
    SCOPED_TRACE(fitted);
    auto run = dragFixture(3);
    EXPECT_EQ(holdUntil(*run, fitted, "rectMirror", [&] { return !level(*run).calls.empty(); }), 0);
    run->frames(1);
    EXPECT_EQ(run->rt().find(other).getComponent<Drag>(), nullptr);
    // Dropping the other one on the windscreen now fits nothing more.
    run->input(std::string("at 2.0 release\nat 2.5 press @") + other + "\nat 2.6 move @rectMirror\nat 3.0 release\n");
    run->runUntil(3.5);
    EXPECT_EQ(level(*run).calls, std::vector<std::string>{fitted});
  }
}

}  // namespace
}  // namespace bw
