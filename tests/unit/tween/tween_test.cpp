// Tween timing and values: time vs speed, delay, loops, the rotate-to turn
// adjustment, named axes, completion calls, pause/resume/stop.
#include <gtest/gtest.h>

#include "platform/core/script.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// Script that starts the tweens and counts their completion calls. A tween names its callback as a
// string, so done() has to be listed in methods() under the name the tests pass as onComplete.
class Tw : public Script<Tw> {
 public:
  static constexpr std::string_view kClassName = "Tw";
  static auto methods() {
    // The table is static because the returned span only points at it.
    static const Method<Tw> table[] = {method("done", &Tw::done)};
    return std::span(table);
  }
  void done() { ++completions; }
  int completions = 0;
};

// The box starts at x 0, so a move to x 4 covers a distance of 4, and its z of 0.5 shows whether a
// move disturbs an axis it was not given. The kid sits at its parent's origin, at (1, 1) in the
// world.
const char* kScene = R"({"name": "T", "objects": [
  { "name": "driver", "scripts": ["Tw"] },
  { "name": "box", "pos": [0, 0, 0.5] },
  { "name": "parent", "pos": [1, 1], "children": [ { "name": "kid", "pos": [0, 0] } ] } ]})";

// Paths with very unequal segments: short corners beside long sides, the
// shape of a cut round a pane, and a plain straight pair.
const char* kPathScene = R"({"name": "P",
  "paths": { "corners": [[0, 0], [0.2, 0], [0.3, 0.1], [3, 0.1], [3.05, 0.2], [3.05, 2.5]],
             "pane": [[-2.28, -0.07], [-2.09, -0.07], [-1.99, 0.005], [-1.86, 0.39], [-1.645, 0.93], [-1.34, 0.93],
                      [-1.265, 0.855], [-1.265, 0.005], [-1.34, -0.07], [-1.93, -0.07]],
             "pair": [[0, 0], [4, 1]] },
  "objects": [ { "name": "driver", "scripts": ["Tw"] }, { "name": "box" } ]})";

// A fresh run of one scene with its own driver, so completion counts start at zero. The registry
// is declared before the run and therefore outlives it.
struct Fixture {
  ScriptRegistry reg;
  std::unique_ptr<test::SimRun> run;
  explicit Fixture(const char* scene = kScene) {
    // Tw is registered before the run is built, because the scene names it as a script.
    reg.add<Tw>();
    run = std::make_unique<test::SimRun>(std::vector<std::string>{scene}, reg);
    run->frames(1);  // t = 0: scene started
  }
  // Dereferences the component without a check, so every scene used here needs a "driver" object
  // carrying Tw.
  Tw& driver() { return *run->rt().find("driver").getComponent<Tw>(); }
  SceneObject box() { return run->rt().find("box"); }
};

TEST(Tween, TimeSpeedAndDelayDecideThePass) {
  struct Case {
    const char* what;
    TweenOptions options;
    float endsAt;  // seconds after the start
  } cases[] = {
      {"time", {.time = 2.0f}, 2.0f},
      {"speed wins over time", {.time = 9.0f, .speed = 2.0f}, 2.0f},  // distance 4 / speed 2
      {"delay then time", {.time = 1.0f, .delay = 0.5f}, 1.5f},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The case is const, so the callback is added to a copy of its options.
    TweenOptions o = c.options;
    o.onComplete = "done";
    f.driver().tween(f.box(), moveX(4.0f, o));
    double start = f.run->sim().time();
    // One frame before the end the tween must still be short of its target, which pins the
    // duration to a single frame.
    f.run->runUntil(start + c.endsAt - 1.0 / 60);
    EXPECT_EQ(f.driver().completions, 0) << c.what;
    EXPECT_LT(f.box().position().x, 4.0f) << c.what;
    f.run->runUntil(start + c.endsAt);
    EXPECT_EQ(f.driver().completions, 1) << c.what;
    EXPECT_FLOAT_EQ(f.box().position().x, 4.0f) << c.what;
    f.run->runUntil(start + c.endsAt + 2.0);
    EXPECT_EQ(f.driver().completions, 1) << c.what << ": called once only";
  }
}

TEST(Tween, NamedAxisKeepsTheOthers) {
  Fixture f;
  f.driver().tween(f.box(), moveY(2.0f, {.time = 1.0f}));
  f.run->runUntil(1.0);
  Vec3 p = f.box().position();
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FLOAT_EQ(p.z, 0.5f);
}

// At 1.25 s both tweens are a quarter into their second pass: the loop has started again from 0
// and stands at 0.25, while the ping-pong is on its way back from 1 and stands at 0.75. At 2.5 s
// both run forward again and agree. The values also rely on the default ease being linear.
TEST(Tween, LoopAndPingPongOverSeveralPasses) {
  struct Sample {
    double t;
    float loopX;
    float pingX;
  } samples[] = {{0.5, 0.5f, 0.5f}, {1.25, 0.25f, 0.75f}, {2.5, 0.5f, 0.5f}, {3.75, 0.75f, 0.25f}};
  Fixture f;
  SceneObject a = f.box();
  SceneObject b = f.run->rt().find("parent");
  // The scene puts this object at (1, 1); from the origin it covers the same 0 to 1 as the box.
  b.setPosition({0.0f, 0.0f, 0.0f});
  f.driver().tween(a, moveX(1.0f, {.time = 1.0f, .loop = LoopKind::Loop, .onComplete = "done"}));
  f.driver().tween(b, moveX(1.0f, {.time = 1.0f, .loop = LoopKind::PingPong, .onComplete = "done"}));
  for (const Sample& s : samples) {
    f.run->runUntil(s.t);
    EXPECT_NEAR(a.position().x, s.loopX, 1e-4f) << "loop at " << s.t;
    EXPECT_NEAR(b.position().x, s.pingX, 1e-4f) << "pingPong at " << s.t;
  }
  EXPECT_EQ(f.driver().completions, 0) << "looping tweens make no completion call";
}

// A turn of more than 180 degrees is shortened by one full turn, not reduced to the nearest
// equivalent angle. From 5 to -15000 is -15005 degrees, so the end becomes -14640; the remaining
// 14645 degrees at 20 per second take 732.25 s. The final rotation is compared unwrapped.
TEST(Tween, RotateToTakesTheOneTurnAdjustment) {
  struct Case {
    float from, to;
    float speed;
    float expectEnd;
    double seconds;
  } cases[] = {
      {0.0f, 270.0f, 0.0f, -90.0f, 1.0},        // more than half a turn: one turn closer
      {0.0f, -1500.0f, 200.0f, -1140.0f, 5.7},  // a wheel's spin: 1140 degrees at 200 per second
      {5.0f, -15000.0f, 20.0f, -14640.0f, 732.25},
      {10.0f, 100.0f, 0.0f, 100.0f, 1.0},  // within half a turn: as asked
  };
  for (const Case& c : cases) {
    Fixture f;
    f.box().setRotation(c.from);
    // Cases with speed 0 fall back on the time of 1 s.
    f.driver().tween(f.box(), rotateZ(c.to, {.time = 1.0f, .speed = c.speed, .onComplete = "done"}));
    f.run->runUntil(c.seconds - 0.5);
    EXPECT_EQ(f.driver().completions, 0) << c.to;
    f.run->runUntil(c.seconds + 1e-3);
    EXPECT_EQ(f.driver().completions, 1) << c.to;
    EXPECT_NEAR(f.box().rotation(), c.expectEnd, 1e-2f) << c.to;
  }
}

TEST(Tween, PauseKeepsProgressResumeGoesOnStopDiscards) {
  Fixture f;
  f.driver().tween(f.box(), moveX(1.0f, {.time = 1.0f, .onComplete = "done"}));
  f.run->runUntil(0.5);
  f.driver().pauseTweens(f.box());
  float held = f.box().position().x;
  f.run->runUntil(2.0);
  EXPECT_FLOAT_EQ(f.box().position().x, held);
  f.driver().resumeTweens(f.box());
  // Half of the pass was left at the pause, so it ends 0.5 s after the resume; starting over would
  // take until 3.0 s.
  f.run->runUntil(2.5);
  EXPECT_EQ(f.driver().completions, 1);
  f.driver().tween(f.box(), moveX(3.0f, {.time = 1.0f, .onComplete = "done"}));
  f.run->runUntil(3.0);
  f.driver().stopTweens(f.box());
  float stopped = f.box().position().x;
  f.run->runUntil(5.0);
  EXPECT_FLOAT_EQ(f.box().position().x, stopped);
  // The count still stands at 1 from the first tween: stopping the second halfway makes no
  // completion call, then or later.
  EXPECT_EQ(f.driver().completions, 1);
}

// The kid's parent is at (1, 1), so the local target (0.5, -1) lies at (1.5, 0) in the world. The
// move and the scale run on one object at the same time, and neither replaces the other.
TEST(Tween, LocalMovesAndScalesUseTheParentsSpace) {
  Fixture f;
  SceneObject kid = f.run->rt().find("kid");
  f.driver().tween(kid, moveXY(0.5f, -1.0f, {.time = 1.0f, .local = true}));
  f.driver().tween(kid, scaleXY(2.0f, 3.0f, {.time = 1.0f}));
  f.run->runUntil(1.0);
  EXPECT_FLOAT_EQ(kid.localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(kid.position().x, 1.5f);
  EXPECT_FLOAT_EQ(kid.position().y, 0.0f);
  EXPECT_FLOAT_EQ(kid.localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(kid.localScale().y, 3.0f);
  EXPECT_FLOAT_EQ(kid.localScale().z, 1.0f);
}

// pathPoint() gives each segment an equal share of the parameter whatever its length: with four
// points they fall at 0, 1/3, 2/3 and 1.
TEST(Tween, PathPassesThroughEveryPoint) {
  std::vector<Vec3> pts = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec3 p = TweenEngine::pathPoint(pts, static_cast<float>(i) / 3.0f);
    EXPECT_NEAR(p.x, pts[i].x, 1e-5f);
    EXPECT_NEAR(p.y, pts[i].y, 1e-5f);
  }
}

// Measures the distance walked frame by frame and compares it with the ease, so a move that slowed
// down on short segments and rushed along long ones would fail. With a linear ease, frame 60 of
// 120 must be at half the length; with InQuad, at a quarter.
TEST(Tween, APathMoveTravelsTheCurveAsItsEaseSays) {
  struct Case {
    const char* path;
    Ease ease;
  } cases[] = {
      {"corners", Ease::Linear}, {"pane", Ease::Linear},   {"pair", Ease::Linear},
      {"corners", Ease::InQuad}, {"pane", Ease::OutCubic}, {"corners", Ease::InOutSine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + ", ease " + std::to_string(static_cast<int>(c.ease)));
    Fixture f(kPathScene);
    SceneObject box = f.box();
    constexpr int kFrames = 120;  // 2 s at 60 fps
    f.driver().tween(box, movePath(c.path, {.time = 2.0f, .ease = c.ease, .onComplete = "done"}));
    // Distance travelled by the end of each frame, summed along the way.
    std::vector<float> travelled = {0.0f};
    std::vector<Vec3> points;
    for (const Path& p : f.run->rt().paths())
      if (p.name == c.path) points = p.points;
    // Stops before front() is called on an empty list if the scene has no path of that name.
    ASSERT_GE(points.size(), 2u);
    Vec3 last = points.front();  // the move jumps to the path's first point
    for (int i = 0; i < kFrames; ++i) {
      f.run->frames(1);
      // Sums straight lines between frames, which cut the bends slightly; the 1% tolerances below
      // leave room for that.
      travelled.push_back(travelled.back() + (box.position() - last).length());
      last = box.position();
    }
    ASSERT_EQ(f.driver().completions, 1);
    const float total = travelled.back();
    for (int i = 1; i <= kFrames; ++i) {
      float expected = easeEvaluate(c.ease, static_cast<float>(i) / kFrames) * total;
      ASSERT_NEAR(travelled[static_cast<size_t>(i)], expected, 0.01f * total) << "frame " << i;
    }
    // With a speed, the pass lasts the curve's length over that speed.
    std::vector<float> arc;
    // The table holds running lengths, so its last entry is the length of the whole curve.
    TweenEngine::arcTable(points, arc);
    EXPECT_NEAR(arc.back(), total, 0.01f * total) << "the table measures the curve the move walks";
    // A second fixture gives the timed move a box at its starting place and a completion count of
    // zero.
    Fixture timed(kPathScene);
    timed.driver().tween(timed.box(), movePath(c.path, {.speed = 2.0f, .ease = c.ease, .onComplete = "done"}));
    double start = timed.run->sim().time();
    // Length over speed rarely falls on a whole frame, so the end is checked one frame to either
    // side.
    timed.run->runUntil(start + arc.back() / 2.0f - 1.0 / 60);
    EXPECT_EQ(timed.driver().completions, 0);
    timed.run->runUntil(start + arc.back() / 2.0f + 1.0 / 60);
    EXPECT_EQ(timed.driver().completions, 1);
  }
}

TEST(Tween, ShakeScaleEndsWhereItStarted) {
  Fixture f;
  f.driver().tween(f.box(), shakeScale({0.3f, 0.3f, 0.0f}, {.time = 0.5f}));
  f.run->runUntil(0.1);
  // Shows that the shake does change the scale; without this, a tween that did nothing would pass
  // the last check.
  EXPECT_NE(f.box().localScale().x, 1.0f);
  f.run->runUntil(0.6);
  EXPECT_FLOAT_EQ(f.box().localScale().x, 1.0f);
}

}  // namespace
}  // namespace bw
