// Attention effects: each one's motion, as a table of samples in time.
#include "interaction/attention_effects.h"

#include <gtest/gtest.h>

#include "game/game_scripts.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// Both arrow objects run the same script from different widths, 1 and 0.5, so the samples show
// that it heads for a fixed width of 0.98, not for a share of the starting one.
const char* kScene = R"({"name": "E", "objects": [
  { "name": "pulse", "scale": [0.8, 0.8, 1], "scripts": ["ScaleBtnEffect"] },
  { "name": "wiggle", "scripts": ["ButtonEffect"] },
  { "name": "squeeze", "scripts": ["ArrowEffect"] },
  { "name": "stretch", "scale": [0.5, 1, 1], "scripts": ["ArrowEffect"] },
  { "name": "down", "pos": [2, 3, -1], "scripts": ["DownArrowEffect"] },
  { "name": "right", "pos": [2, 3, -1], "scripts": ["LeftArrowEffect"] },
  { "name": "breathe", "scripts": ["PlayButtonTween"] },
  { "name": "gear", "scripts": ["Rotation"] },
  { "name": "light", "sprite": { "image": "dot.svg" }, "scripts": ["BlinkEffect"] },
  { "name": "noSprite", "scripts": ["BlinkEffect"] } ]})";

ScriptRegistry registry() {
  ScriptRegistry r;
  registerGameScripts(r);
  return r;
}

enum class What { ScaleX, ScaleY, ScaleZ, Angle, PosX, PosY, PosZ };

// Scale is read as local and position as world; no object in this scene has a parent, so the two
// agree.
float read(const SceneObject& o, What w) {
  switch (w) {
    case What::ScaleX:
      return o.localScale().x;
    case What::ScaleY:
      return o.localScale().y;
    case What::ScaleZ:
      return o.localScale().z;
    case What::Angle:
      return o.rotation();
    case What::PosX:
      return o.position().x;
    case What::PosY:
      return o.position().y;
    case What::PosZ:
      return o.position().z;
  }
  // The switch covers each enumerator, so only a value outside the enum gets here.
  return 0.0f;
}

TEST(AttentionEffects, EachMovesAsItShould) {
  // The values follow from speeds. An arrow covers 0.02 in 0.2 s and 0.48 in 4.8 s, both 0.1 per
  // second. The wiggle is at 5 - 9 = -4 after 0.2 s, turns at -5 and is back at 0 by 1/3 s. The
  // gear turns 200 degrees in 10 s and its angle is read unwrapped, as -195.
  struct Sample {
    const char* object;
    What what;
    double t;
    float value;
  } samples[] = {
      {"pulse", What::ScaleX, 0.0, 0.8f},
      {"pulse", What::ScaleX, 0.5, 0.9f},
      {"pulse", What::ScaleY, 1.0, 0.8f},
      {"pulse", What::ScaleZ, 0.5, 1.0f},
      {"pulse", What::ScaleX, 1.5, 0.9f},
      // 10 degrees at 45 per second: a swing lasts 0.222 s.
      {"wiggle", What::Angle, 0.0, 5.0f},
      {"wiggle", What::Angle, 0.2, -4.0f},
      {"wiggle", What::Angle, 1.0 / 3.0, 0.0f},
      {"squeeze", What::ScaleX, 0.2, 0.98f},
      {"squeeze", What::ScaleX, 0.4, 1.0f},
      {"stretch", What::ScaleX, 4.8, 0.98f},
      {"stretch", What::ScaleX, 9.6, 0.5f},
      {"down", What::PosY, 0.5, 2.8f},
      {"down", What::PosZ, 0.5, 0.0f},
      {"down", What::PosZ, 1.0, -1.0f},
      {"down", What::PosX, 0.5, 2.0f},
      {"right", What::PosX, 0.5, 2.2f},
      {"right", What::PosY, 0.5, 3.0f},
      {"breathe", What::ScaleX, 0.5, 1.06f},
      {"breathe", What::ScaleZ, 0.5, 0.0f},
      {"breathe", What::ScaleZ, 1.0, 1.0f},
      {"gear", What::Angle, 0.0, 5.0f},
      {"gear", What::Angle, 10.0, -195.0f},
  };
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  // The table is grouped by object, but one run serves all samples and its clock only goes
  // forward, so they must be taken in time order.
  std::stable_sort(std::begin(samples), std::end(samples), [](const Sample& a, const Sample& b) { return a.t < b.t; });
  for (const Sample& s : samples) {
    run.runUntil(s.t);
    EXPECT_NEAR(read(run.rt().find(s.object), s.what), s.value, 1e-3f) << s.object << " at " << s.t;
  }
}

TEST(AttentionEffects, ThePulseOvershootsAtTheLargeEndBothWays) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  float most = 0.0f;
  float mostBack = 0.0f;
  // The pulse grows for the first 30 frames and shrinks for the next 30, so each half keeps its
  // own peak.
  for (int f = 0; f < 60; ++f) {
    run.frames(1);
    float x = run.rt().find("pulse").localScale().x;
    (f < 30 ? most : mostBack) = std::max(f < 30 ? most : mostBack, x);
    EXPECT_GT(x, 0.8f - 1e-4f);
  }
  // The large end itself is 0.9, so a peak above 0.905 needs an overshoot.
  EXPECT_GT(most, 0.905f);
  EXPECT_GT(mostBack, 0.905f);
}

TEST(AttentionEffects, BlinkPhasesAreRandomWithinOneSecondAndRepeatable) {
  auto reg = registry();
  auto phases = [&](uint64_t seed) {
    SimOptions o;
    o.seed = seed;
    test::SimRun run({kScene}, reg, o);
    std::vector<float> out;
    SceneObject light = run.rt().find("light");
    // No real alpha is negative, so the first frame only sets the baseline and records no phase.
    float lastAlpha = -1.0f;
    double lastChange = 0.0;
    for (int f = 0; f < 20 * 60; ++f) {
      run.frames(1);
      float a = light.color().a;
      if (a != lastAlpha) {
        if (lastAlpha >= 0.0f) out.push_back(static_cast<float>(run.sim().time() - lastChange));
        lastAlpha = a;
        lastChange = run.sim().time();
      }
      float t = light.getComponent<BlinkEffect>()->time;
      EXPECT_GE(t, 0.0f);
      EXPECT_LE(t, 1.0f);
    }
    // The object without a sprite fails at its first colour change, logged.
    EXPECT_EQ(run.logs("error").size(), 1u);
    return out;
  };
  std::vector<float> a = phases(7);
  // Phases of a full second would give fewer than 20 in these 20 s, so some must be shorter.
  EXPECT_GT(a.size(), 20u) << "it keeps blinking";
  // A change is seen only once its frame has run, so a phase of one second can measure a frame
  // longer.
  for (float p : a) EXPECT_LE(p, 1.0f + 1.0f / 60 + 1e-4f);
  EXPECT_EQ(a, phases(7));
  EXPECT_NE(a, phases(8));
}

}  // namespace
}  // namespace bw
