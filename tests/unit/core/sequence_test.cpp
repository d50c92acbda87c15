// Step sequences: start runs to the first wait, waits in seconds, stop by
// name, self-restart, and what a missing object does to a sequence.
#include <gtest/gtest.h>

#include "platform/core/script.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

class Seq : public Script<Seq> {
 public:
  static constexpr std::string_view kClassName = "Seq";
  static auto methods() {
    static const Method<Seq> table[] = {
        method("steps", &Seq::steps),       method("blink", &Seq::blink),         method("fragile", &Seq::fragile),
        method("stopSelf", &Seq::stopSelf), method("longTween", &Seq::longTween),
    };
    return std::span(table);
  }
  Sequence steps() {
    log += "1";
    co_await wait(0.5f);
    log += "2";
    co_await wait(0.25f);
    log += "3";
  }
  // Restarts itself after each phase, like the end screen's blinking lights.
  Sequence blink() {
    ++blinks;
    co_await wait(0.1f);
    startSequence("blink");
  }
  // Step 2 touches an object that is not in the scene.
  Sequence fragile() {
    find("box").setPosition({1.0f, 0.0f, 0.0f});
    co_await wait(0.5f);
    find("nobody").setPosition({0.0f, 0.0f, 0.0f});
    find("box").setPosition({2.0f, 0.0f, 0.0f});
    co_await wait(0.5f);
    log += "never";
  }
  // Stops its own name mid-step: the run ends at its next wait.
  Sequence stopSelf() {
    log += "a";
    stopSequence("stopSelf");
    log += "b";
    co_await wait(0.1f);
    log += "c";
  }
  Sequence longTween() {
    tween(find("box"), moveX(5.0f, {.time = 10.0f}));
    co_await wait(10.0f);
    log += "late";
  }
  std::string log;
  int blinks = 0;
};

const char* kScene = R"({"name": "S", "objects": [
  { "name": "seq", "scripts": ["Seq"] }, { "name": "box" } ]})";

ScriptRegistry registry() {
  ScriptRegistry r;
  r.add<Seq>();
  return r;
}

Seq& seqOf(test::SimRun& run) { return *run.rt().find("seq").getComponent<Seq>(); }

TEST(StepSequence, FirstStepRunsBeforeTheStarterGoesOnAndWaitsAreInSeconds) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  Seq& s = seqOf(run);
  s.startSequence("steps");
  EXPECT_EQ(s.log, "1");
  run.runUntil(0.49);
  EXPECT_EQ(s.log, "1");
  run.runUntil(0.5);
  EXPECT_EQ(s.log, "12");
  run.runUntil(0.75);
  EXPECT_EQ(s.log, "123");
  EXPECT_EQ(test::traceLines(run.trace(), "sequence", {"\"op\":\"end\""}).size(), 1u);
}

TEST(StepSequence, StopByNameEndsEveryRunIncludingSelfRestartedOnes) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  Seq& s = seqOf(run);
  s.startSequence("blink");
  s.startSequence("blink");
  run.runUntil(0.3);
  EXPECT_EQ(run.rt().runningSequences(s, "blink"), 2);
  int before = s.blinks;
  s.stopSequence("blink");
  EXPECT_EQ(run.rt().runningSequences(s, "blink"), 0);
  run.runUntil(1.0);
  EXPECT_EQ(s.blinks, before);
}

TEST(StepSequence, AStopFromInsideEndsTheRunAtItsNextWait) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  Seq& s = seqOf(run);
  s.startSequence("stopSelf");
  run.runUntil(0.5);
  EXPECT_EQ(s.log, "ab");
}

TEST(StepSequence, MissingObjectStopsOnlyThatStepAndTheSequenceForGood) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  Seq& s = seqOf(run);
  s.startSequence("fragile");
  s.startSequence("steps");
  run.runUntil(2.0);
  // Step 1 stays done; step 2 stopped at the missing object; step 3 never ran.
  EXPECT_FLOAT_EQ(run.rt().find("box").position().x, 1.0f);
  EXPECT_EQ(s.log.find("never"), std::string::npos);
  // The rest of the scene went on.
  EXPECT_EQ(s.log, "123");
  auto errors = run.logs("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "object \"nobody\" not found in Seq.fragile");
}

TEST(StepSequence, SceneLoadEndsSequencesAndTweens) {
  auto reg = registry();
  test::SimRun run({kScene, kScene}, reg);
  run.frames(1);
  Seq& s = seqOf(run);
  s.startSequence("longTween");
  EXPECT_EQ(run.rt().tweens().activeCount(), 1);
  run.rt().loadScene(1);
  run.frames(2);
  EXPECT_EQ(run.rt().tweens().activeCount(), 0);
  EXPECT_EQ(test::traceLines(run.trace(), "sequence", {"\"op\":\"stop\""}).size(), 1u);
  run.runUntil(12.0);
  EXPECT_FLOAT_EQ(run.rt().find("box").position().x, 0.0f);
}

}  // namespace
}  // namespace bw
