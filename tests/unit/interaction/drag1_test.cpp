// The paint pipe: follows the finger sideways only, paints while held, and
// once the painting is done it calls the level once and lets go of the finger.
#include <gtest/gtest.h>

#include "tests/support/game_state.h"
#include "tests/unit/interaction/level_stub.h"

namespace bw {
namespace {

class PaintPipe : public test::GameStateTest {};

using test::alpha;

const char* kPipeScene = R"({"name": "Scene_01", "objects": [
  { "name": "Scene_01", "scripts": ["Scene_01"] },
  { "name": "afterFiller", "pos": [-1, 0], "sprite": { "image": "after_filler.svg" } },
  { "name": "paintPipe", "pos": [2, -1.8], "sprite": { "image": "paint_pipe.svg", "order": 4 },
    "collider": "sprite", "scripts": ["Drag1", "ScaleBtnEffect"] },
  { "name": "yellow_paint", "particles": { "rate": 30, "loop": true } },
  { "name": "paintSound", "sound": { "clip": "paint_spray", "loop": true } } ]})";

struct Pipe {
  ScriptRegistry reg = test::dragRegistry();
  std::unique_ptr<test::SimRun> run;
  Pipe() {
    // Index 2, as in the game: the test scenes 0 and 1 are the same scene.
    SimOptions options;
    options.scene = 2;
    run = std::make_unique<test::SimRun>(std::vector<std::string>{kPipeScene, kPipeScene, kPipeScene}, reg, options);
    run->frames(1);
  }
  SceneObject pipe() { return run->rt().find("paintPipe"); }
  std::vector<std::string>& calls() { return run->rt().find("Scene_01").getComponent<test::LevelStub>()->calls; }
};

TEST_F(PaintPipe, FollowsSidewaysOnlyAndPaintsWhileHeld) {
  Pipe p;
  p.run->input("at 0.5 press @paintPipe\nat 0.6 glide 0,2.5 0.5\nat 2.0 release\n");
  p.run->runUntil(1.5);
  Vec3 at = p.pipe().position();
  EXPECT_NEAR(at.x, 0.0f, 2e-3f);
  EXPECT_FLOAT_EQ(at.y, -1.8f) << "up and down does nothing";
  EXPECT_TRUE(p.run->rt().find("paintSound").soundPlaying());
  EXPECT_TRUE(p.run->rt().find("yellow_paint").particlesPlaying());
  // One tick every 0.1 s from the press: 10 ticks by t = 1.5.
  EXPECT_NEAR(alpha(*p.run, "afterFiller"), 0.9f, 1e-4f);
  p.run->runUntil(2.0);
  float atRelease = alpha(*p.run, "afterFiller");
  EXPECT_FALSE(p.run->rt().find("paintSound").soundPlaying());
  EXPECT_FALSE(p.run->rt().find("yellow_paint").particlesPlaying());
  EXPECT_FLOAT_EQ(p.pipe().position().x, 2.0f);
  p.run->runUntil(3.0);
  EXPECT_FLOAT_EQ(alpha(*p.run, "afterFiller"), atRelease) << "painting stops with the release";
  // A press shorter than a tick changes nothing.
  p.run->input("at 3.5 press @paintPipe\nat 3.55 release\n");
  p.run->runUntil(4.0);
  EXPECT_FLOAT_EQ(alpha(*p.run, "afterFiller"), atRelease);
}

TEST_F(PaintPipe, CallsTheLevelOnceAndThenNoLongerFollowsTheFinger) {
  Pipe p;
  // Held far longer than the painting takes (about 9.2 s).
  p.run->input("at 0.5 press @paintPipe\nat 12 glide -3,0 0.5\nat 14 release\nat 15 press @paintPipe\nat 16 release\n");
  p.run->runUntil(9.5);
  EXPECT_TRUE(p.calls().empty());
  p.run->runUntil(11.0);
  EXPECT_EQ(p.calls(), std::vector<std::string>{"paintPipe"});
  EXPECT_FLOAT_EQ(alpha(*p.run, "afterFiller"), 0.0f);
  Vec3 done = p.pipe().position();
  p.run->runUntil(17.0);
  EXPECT_EQ(p.pipe().position(), done) << "the pipe is left to the level's own move";
  EXPECT_EQ(p.calls().size(), 1u) << "painted once, never again";
}

TEST_F(PaintPipe, ReleasingJustBeforeTheCallMeansTheNextPressCompletesAgain) {
  Pipe p;
  p.run->rt().find("afterFiller").setColor({1, 1, 1, 0.05f});
  // Completion branch at t = 0.6, the call would come at 0.7: release at 0.65.
  p.run->input("at 0.5 press @paintPipe\nat 0.65 release\nat 1.0 press @paintPipe\n");
  p.run->runUntil(0.9);
  EXPECT_TRUE(p.calls().empty());
  p.run->runUntil(1.25);
  EXPECT_EQ(p.calls(), std::vector<std::string>{"paintPipe"});
}

}  // namespace
}  // namespace bw
