// Level 3's tool-over-target rules on a fixture scene with every name they
// look up and a stand-in Scene_03 that records the actions called.
#include <gtest/gtest.h>

#include "tests/support/game_state.h"
#include "tests/unit/interaction/level_stub.h"

namespace bw {
namespace {

class Level3Rules : public test::GameStateTest {};

using test::dragFixture;
using test::holdUntil;
using test::Level3Stub;

Level3Stub& level(test::SimRun& run) { return *run.rt().find("Scene_03").getComponent<Level3Stub>(); }

TEST_F(Level3Rules, EachRuleWorksCompletesAndCallsItsAction) {
  struct Case {
    const char* tool;
    const char* area;
    int frames;  // from entering the area to completion
    std::vector<std::pair<const char*, float>> end;
    const char* sound;
  } cases[] = {
      // 113 frames of 0.008 from alpha 1; the completion on the next frame.
      {"stainRemover", "rect1", 113, {{"stain1", 0}, {"stain2", 0}, {"ind3", 0}}, "spraySound"},
      {"glass1", "rect2", 0, {{"ind6", 0}}, nullptr},
      {"glass2", "rect2", 0, {{"ind6", 0}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " over " + c.area);
    auto run = dragFixture(4);
    run->rt().find("ind6").setColor(kShown);
    EXPECT_EQ(holdUntil(*run, c.tool, c.area, [&] { return !level(*run).calls.empty(); }), c.frames);
    EXPECT_EQ(level(*run).calls, std::vector<std::string>{c.tool == std::string("stainRemover") ? "stains" : c.tool});
    for (auto [name, a] : c.end) EXPECT_EQ(run->rt().find(name).color(), (Color{1, 1, 1, a})) << name;
    run->frames(1);
    EXPECT_EQ(run->rt().find(c.tool).getComponent<Drag>(), nullptr);
    if (c.sound) {
      EXPECT_EQ(test::traceLines(run->trace(), "sound", {c.sound, "\"op\":\"play\""}).size(), 1u);
      EXPECT_FALSE(run->rt().find(c.sound).soundPlaying()) << "the completion stops the working sound";
      EXPECT_FALSE(run->rt().find("sprayParticles").particlesPlaying());
    }
  }
}

TEST_F(Level3Rules, TheStainsFadeTogetherOnlyInsideTheirOwnArea) {
  auto run = dragFixture(4);
  // Over the windscreen: the area-first test there succeeds, but nothing else.
  EXPECT_EQ(holdUntil(
                *run, "stainRemover", "rect2", [] { return false; }, 150),
            -1);
  EXPECT_FLOAT_EQ(test::alpha(*run, "stain1"), 1.0f);
  EXPECT_FLOAT_EQ(test::alpha(*run, "stain2"), 1.0f);
  EXPECT_FALSE(run->rt().find("spraySound").soundPlaying());
  EXPECT_TRUE(level(*run).calls.empty());
  // Over the stains, the second fades step for step with the first.
  run->input("at 4.0 move @rect1\n");
  run->runUntil(4.0 + 50.0 / 60.0);
  EXPECT_FLOAT_EQ(test::alpha(*run, "stain1"), test::alpha(*run, "stain2"));
  EXPECT_LT(test::alpha(*run, "stain1"), 0.7f);
  EXPECT_TRUE(run->rt().find("spraySound").soundPlaying());
}

TEST_F(Level3Rules, APaneFittedMidPulseSettlesAtItsOwnSize) {
  // Pressed at the big end of its pulse, the pane's pulse stands paused
  // there; fitting it must not keep that size.
  auto run = dragFixture(4);
  const Vec3 authored = run->rt().find("glass1").localScale();
  run->input("at 0.62 press @glass1\nat 0.7 move @rect2\n");
  run->runUntil(0.65);
  ASSERT_GT(run->rt().find("glass1").localScale().x, authored.x + 0.05f) << "caught big";
  run->runUntil(0.7);
  ASSERT_EQ(level(*run).calls, std::vector<std::string>{"glass1"});
  run->frames(2);
  SceneObject pane = run->rt().find("glass1");
  EXPECT_EQ(pane.localScale(), authored);
  EXPECT_EQ(pane.getComponent<ScaleBtnEffect>(), nullptr);
  run->runUntil(2.0);
  EXPECT_EQ(pane.localScale(), authored) << "and stays so";
}

TEST_F(Level3Rules, WithoutTheWindscreenAreaTheStainRuleStillWorksAndTheFrameStopsAfterIt) {
  std::string scene = test::readFile((test::fixtures() / "drag/scenes/level3_tools.json").string());
  auto at = scene.find("\"name\": \"rect2\"");
  ASSERT_NE(at, std::string::npos);
  scene.replace(at, 15, "\"name\": \"rectX\"");
  std::string empty = test::readFile((test::fixtures() / "drag/scenes/empty.json").string());
  SimOptions o;
  o.scene = 4;
  static const ScriptRegistry registry = test::dragRegistry();
  test::SimRun run({empty, empty, empty, empty, scene}, registry, o);
  run.frames(1);
  run.input("at 0.5 press @stainRemover\nat 0.6 move @rect1\n");
  run.runUntil(1.0);
  EXPECT_LT(test::alpha(run, "stain1"), 0.9f) << "the stain rule ran before the lookup failed";
  auto errors = run.logs("error");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("\"rect2\" not found"), std::string::npos) << errors.front();
}

}  // namespace
}  // namespace bw
