// Particle presets in scene files: "preset" fills the settings first and the
// block's other keys override single values, whatever order they are written in.
#include <gtest/gtest.h>

#include "platform/io/scene_loader.h"
#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

// Pastes the argument in raw as the particles value of a one-object scene, so it must be a
// complete JSON object. A LoadError passes through to the caller, which the unknown-preset test
// relies on. The settings come back by value, so they outlive the local folder.
ParticleSettings load(const std::string& particles) {
  test::SceneFolder folder({R"({ "name": "P", "objects": [ { "name": "fx", "particles": )" + particles + " } ] }"});
  LoadContext ctx;
  ctx.paths = test::assetPathsFor(folder.path());
  return *loadSceneFile(ctx, folder.path() / "scenes" / "scene0.json").objects[0].particles;
}

TEST(ParticlePreset, ConfettiIsABurstOfFlutteringPaper) {
  ParticleSettings p = load(R"({ "preset": "confetti" })");
  EXPECT_EQ(p.sprite, "confetti.svg");
  EXPECT_GE(p.burst, 40);
  EXPECT_GE(p.colors.size(), 5u);
  EXPECT_GT(p.flutter, 0.0f);
  EXPECT_GT(p.spin, 0.0f);
  EXPECT_GT(p.gravity, 0.0f);
  EXPECT_NEAR(p.direction, 90.0f, 1e-6f);
}

TEST(ParticlePreset, SparkleIsAPuffOfTwinklingStars) {
  ParticleSettings p = load(R"({ "preset": "sparkle" })");
  EXPECT_EQ(p.sprite, "sparkle.svg");
  EXPECT_GT(p.burst, 0);
  EXPECT_GT(p.twinkle, 0.0f);
  EXPECT_FLOAT_EQ(p.spread, 360.0f);
  EXPECT_LT(p.sizeEnd, p.sizeStart);
}

TEST(ParticlePreset, LaterKeysOverrideThePresetInAnyOrder) {
  // The same four keys, with the preset first and then last. A loader that applied keys as written
  // would pass the first text but fail the second, where confetti would put burst back from 5 to
  // 40 or more.
  for (const char* text : {R"({ "preset": "confetti", "burst": 5, "sprite": "dot.svg", "playOnStart": true })",
                           R"({ "burst": 5, "sprite": "dot.svg", "playOnStart": true, "preset": "confetti" })"}) {
    SCOPED_TRACE(text);
    ParticleSettings p = load(text);
    EXPECT_EQ(p.burst, 5);
    EXPECT_EQ(p.sprite, "dot.svg");
    EXPECT_TRUE(p.playOnStart);
    EXPECT_GT(p.flutter, 0.0f);  // the rest is still confetti
    EXPECT_GE(p.colors.size(), 5u);
  }
}

TEST(ParticlePreset, AnUnknownPresetIsRefusedWithItsName) {
  try {
    load(R"({ "preset": "glitter" })");
    // Reached only when load returns without throwing; FAIL records the failure and leaves the
    // test.
    FAIL() << "loaded a scene with an unknown preset";
  } catch (const LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("glitter"), std::string::npos) << what;
    // The quotes are part of the search: the message must name the object, and "fx" is the name
    // load gives it.
    EXPECT_NE(what.find("\"fx\""), std::string::npos) << what;
  }
}

TEST(ParticlePreset, ConfettiFliesUpThenFallsBack) {
  ScriptRegistry registry;
  test::SimRun run({R"({ "name": "Party", "objects": [ { "name": "fx", "particles": { "preset": "confetti" } } ] })"},
                   registry);
  run.frames(1);
  SceneObject fx = run.rt().find("fx");
  fx.playParticles();
  run.frames(2);
  // A reference, not a copy, so these velocities have to be checked before the simulation runs on.
  const auto& first = fx.data().particles->particles;
  ASSERT_EQ(first.size(), static_cast<size_t>(fx.data().particles->settings.burst));
  for (const Particle& p : first) EXPECT_GT(p.vel.y, 0.0f);
  run.runUntil(run.rt().time() + 2.5);
  const auto& later = fx.data().particles->particles;
  // The loop below would pass without checking anything on an empty list, so some paper must still
  // be alive after the extra 2.5 seconds.
  ASSERT_FALSE(later.empty());
  for (const Particle& p : later) EXPECT_LT(p.vel.y, 0.0f);
}

}  // namespace
}  // namespace bw
