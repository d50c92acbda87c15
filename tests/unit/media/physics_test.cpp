// 2D bodies on Box2D. A body added at run time falls under gravity: after one
// second it is about half g t^2 lower, whatever the frame rate, because the
// world steps at a fixed 1/60 s and frame time only fills an accumulator.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/script.h"
#include "platform/physics/box2d_physics.h"
#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

constexpr float kG = 9.81f;                    // world units per second^2
constexpr float kDropInOneSecond = 0.5f * kG;  // 4.905 units
// A fixed-step integrator lands a little past the exact curve: 1/60 s steps
// give 4.99 units instead of 4.905.
constexpr float kTolerance = 0.12f;  // world units

struct RateCase {
  const char* name;
  std::vector<float> frames;  // frame lengths, repeated until one second has passed
};

const RateCase kRates[] = {
    {"60 fps", {1.0f / 60.0f}},
    {"30 fps", {1.0f / 30.0f}},
    {"144 fps", {1.0f / 144.0f}},
    {"uneven frames", {0.005f, 0.031f, 0.017f, 0.002f, 0.045f}},
};

float fallAfterOneSecond(const std::vector<float>& pattern, Vec2 start) {
  Box2DPhysics physics;
  int body = physics.addBody(start, 0.0f);
  double t = 0.0;
  for (size_t i = 0; t < 1.0 - 1e-6; ++i) {
    float dt = std::min(pattern[i % pattern.size()], static_cast<float>(1.0 - t));
    physics.step(dt);
    t += dt;
  }
  EXPECT_FLOAT_EQ(physics.position(body).x, start.x);
  return start.y - physics.position(body).y;
}

TEST(Physics, ABodyFallsHalfGTSquaredInOneSecondAtAnyFrameRate) {
  float at60 = fallAfterOneSecond(kRates[0].frames, {1.5f, 10.0f});
  for (const RateCase& c : kRates) {
    SCOPED_TRACE(c.name);
    float fall = fallAfterOneSecond(c.frames, {1.5f, 10.0f});
    EXPECT_NEAR(fall, kDropInOneSecond, kTolerance);
    // Same number of fixed steps, so the same place (within one step's float slack).
    EXPECT_NEAR(fall, at60, 1e-3f);
  }
}

TEST(Physics, RemovedBodiesGoAndHandlesAreReused) {
  Box2DPhysics physics;
  int a = physics.addBody({0.0f, 0.0f}, 0.0f);
  int b = physics.addBody({5.0f, 5.0f}, 30.0f);
  EXPECT_EQ(physics.bodyCount(), 2);
  EXPECT_NEAR(physics.angleDegrees(b), 30.0f, 1e-4f);
  physics.removeBody(a);
  physics.removeBody(a);  // twice is harmless
  EXPECT_EQ(physics.bodyCount(), 1);
  int c = physics.addBody({-2.0f, 1.0f}, 0.0f);
  EXPECT_EQ(c, a);
  EXPECT_FLOAT_EQ(physics.position(c).x, -2.0f);
  physics.clear();
  EXPECT_EQ(physics.bodyCount(), 0);
}

// A script that drops its object when asked by name.
class Dropper : public Script<Dropper> {
 public:
  static constexpr std::string_view kClassName = "Dropper";
  static auto methods() {
    static const Method<Dropper> table[] = {method("drop", &Dropper::drop)};
    return std::span(table);
  }
  void drop() {
    find("ball").addBody2D();
    find("wheel").addBody2D();
  }
};

TEST(Physics, AddBody2DMakesASceneObjectFallInTheSimulator) {
  // The simulator's media hooks install Box2D, as the game does.
  test::SceneFolder folder({R"({
    "name": "Drop",
    "objects": [
      { "name": "Dropper", "scripts": ["Dropper"] },
      { "name": "ball", "pos": [-2, 2], "sprite": { "image": "dot.svg" } },
      { "name": "car", "pos": [3, 1], "children": [
        { "name": "wheel", "pos": [0.5, -0.5], "sprite": { "image": "dot.svg" } } ] }
    ]})"});
  ScriptRegistry registry;
  registry.add<Dropper>();
  auto sim = test::mediaSimulator(folder.path(), registry);
  std::vector<InputCommand> input;
  std::string error;
  ASSERT_TRUE(parseInputScript("at 0.5 call Dropper.drop\n", "drop.txt", input, error)) << error;
  sim->addInput(input);
  // The drop's own frame steps the world too: sixty frames make one second.
  while (sim->nextFrameTime() < 1.5 - 1e-9) sim->step();

  Runtime& rt = sim->runtime();
  Vec3 ball = rt.find("ball").position();
  EXPECT_FLOAT_EQ(ball.x, -2.0f);
  EXPECT_NEAR(2.0f - ball.y, kDropInOneSecond, kTolerance);
  // A child falls in world space; its parent stays put.
  Vec3 wheel = rt.find("wheel").position();
  EXPECT_FLOAT_EQ(wheel.x, 3.5f);
  EXPECT_NEAR(0.5f - wheel.y, kDropInOneSecond, kTolerance);
  EXPECT_FLOAT_EQ(rt.find("car").position().y, 1.0f);
}

TEST(Physics, DestroyingAnObjectTakesItsBodyOutOfTheWorld) {
  ScriptRegistry registry;
  test::SimRun run({R"({ "name": "Gone", "objects": [ { "name": "ball", "sprite": { "image": "dot.svg" } } ]})"},
                   registry);
  Box2DPhysics physics;
  run.rt().setPhysics(&physics);
  run.frames(1);
  run.rt().find("ball").addBody2D();
  EXPECT_EQ(physics.bodyCount(), 1);
  run.rt().find("ball").destroy();
  run.frames(1);
  EXPECT_EQ(physics.bodyCount(), 0);
  run.rt().setPhysics(nullptr);
}

}  // namespace
}  // namespace bw
