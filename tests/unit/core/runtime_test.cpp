// Objects, components, the end of the frame, scene loads, calls by name.
#include <gtest/gtest.h>

#include "platform/core/script.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// Records what the runtime does to it.
class Probe : public Script<Probe> {
 public:
  static constexpr std::string_view kClassName = "Probe";
  static auto methods() {
    static const Method<Probe> table[] = {method("ping", &Probe::ping),
                                          method("removeSelfAndAnswer", &Probe::removeSelfAndAnswer)};
    return std::span(table);
  }
  void awake() override { ++awakes; }
  void start() override { ++starts; }
  void update() override { ++updates; }
  void onDestroy() override { ++destroys; }
  void ping() { ++pings; }
  void removeSelfAndAnswer() {
    sceneObject().removeComponent<Probe>();
    // Removed, but it still answers for the rest of the frame.
    answeredAfterRemove = sceneObject().getComponent<Probe>() == this;
  }
  int awakes = 0, starts = 0, updates = 0, destroys = 0, pings = 0;
  bool answeredAfterRemove = false;
};

// Keeps one instance alive across scene loads, as the music and the ad
// controller do; a later copy destroys its own object at creation.
class Keeper : public Script<Keeper> {
 public:
  static constexpr std::string_view kClassName = "Keeper";
  static inline Keeper* instance = nullptr;
  void awake() override {
    if (instance && instance != this) {
      sceneObject().destroy();
      return;
    }
    instance = this;
    sceneObject().keepAlive();
  }
  void start() override { ++starts; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
  int starts = 0;
};

// A kept-alive Keeper would otherwise outlive its runtime into the next test.
class RuntimeTest : public ::testing::Test {
 protected:
  void TearDown() override { Keeper::instance = nullptr; }
};

ScriptRegistry registry() {
  ScriptRegistry r;
  r.add<Probe>();
  r.add<Keeper>();
  return r;
}

const char* kScene = R"({
  "name": "A",
  "objects": [
    { "name": "probe", "scripts": ["Probe"] },
    { "name": "Keeper", "scripts": ["Keeper"], "children": [ { "name": "keptChild" } ] },
    { "name": "parent", "pos": [2, 1], "scale": [2, 2], "rot": 90,
      "children": [ { "name": "child", "pos": [1, 0] } ] },
    { "name": "Hammer" }
  ]})";

TEST_F(RuntimeTest, FindIsExactAndCaseSensitive) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"Hammer", true}, {"hammer", false}, {"Hammer ", false}, {"", false}, {"child", true}};
  for (const Case& c : cases) EXPECT_EQ(run.rt().find(c.name).exists(), c.found) << c.name;
  // An operation on a missing object throws the error the runtime logs.
  try {
    run.rt().find("hammer").position();
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "object \"hammer\" not found");
  }
}

TEST_F(RuntimeTest, ChildWorldPositionFollowsParentAndReparentingKeepsIt) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  SceneObject child = run.rt().find("child");
  // Parent at (2,1), scale 2, turned 90 degrees: local (1,0) lands at (2,3).
  EXPECT_NEAR(child.position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child.position().y, 3.0f, 1e-5f);
  EXPECT_NEAR(child.rotation(), 90.0f, 1e-5f);
  child.setParent(run.rt().find("Hammer"));
  EXPECT_NEAR(child.position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child.position().y, 3.0f, 1e-5f);
  EXPECT_NEAR(child.rotation(), 90.0f, 1e-5f);
  EXPECT_NEAR(child.localScale().x, 2.0f, 1e-5f);
  // Moving the parent now carries the child with it.
  run.rt().find("Hammer").setPosition({1.0f, 1.0f, 0.0f});
  EXPECT_NEAR(child.position().x, 3.0f, 1e-5f);
}

TEST_F(RuntimeTest, RemovedComponentAnswersUntilTheEndOfTheFrame) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  SceneObject probe = run.rt().find("probe");
  Probe* p = probe.getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->starts, 1);
  run.rt().sendMessage(probe.id(), "removeSelfAndAnswer");
  EXPECT_TRUE(p->answeredAfterRemove);
  run.frames(1);  // the end of this frame takes it away
  EXPECT_EQ(probe.getComponent<Probe>(), nullptr);
}

TEST_F(RuntimeTest, DestructionWaitsForTheEndOfTheFrameAndStopsCalls) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  SceneObject probe = run.rt().find("probe");
  Probe* p = probe.getComponent<Probe>();
  int updatesBefore = p->updates;
  probe.destroy();
  EXPECT_TRUE(probe.exists());                             // still there this frame
  EXPECT_FALSE(run.rt().sendMessage(probe.id(), "ping"));  // but takes no more calls
  EXPECT_EQ(p->pings, 0);
  run.frames(1);
  EXPECT_FALSE(probe.exists());
  EXPECT_FALSE(run.rt().find("probe").exists());
  (void)updatesBefore;
}

TEST_F(RuntimeTest, SceneLoadKeepsSurvivorsAndDestroysTheLaterCopyAtCreation) {
  auto reg = registry();
  test::SimRun run({kScene, kScene}, reg);
  run.frames(1);
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  run.rt().loadScene(1);
  EXPECT_EQ(run.rt().sceneIndex(), 0);  // loads happen at the end of the frame
  run.frames(1);
  EXPECT_EQ(run.rt().sceneIndex(), 1);
  run.frames(1);
  // The first keeper lives on with its child; the new scene's copy is gone
  // without ever starting.
  EXPECT_EQ(Keeper::instance, first);
  EXPECT_EQ(first->starts, 1);
  int keepers = 0;
  int children = 0;
  for (ObjectId id : run.rt().objects()) {
    keepers += run.rt().get(id)->name == "Keeper";
    children += run.rt().get(id)->name == "keptChild";
  }
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(children, 1);
  // The scene's own objects are fresh: one probe, started once.
  EXPECT_EQ(run.rt().find("probe").getComponent<Probe>()->starts, 1);
  EXPECT_EQ(test::traceLines(run.trace(), "scene").size(), 2u);
}

TEST_F(RuntimeTest, UnknownNamesAreLoggedNeverFatal) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  SceneObject probe = run.rt().find("probe");
  EXPECT_FALSE(run.rt().sendMessage(probe.id(), "pong"));
  probe.getComponent<Probe>()->invoke("nothingHere", 0.5f);
  EXPECT_FALSE(run.rt().sendMessage(probe.id(), "ping", "Keeper"));
  auto errors = run.logs("error");
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "no method \"pong\" on object \"probe\"");
  EXPECT_EQ(errors[1], "no method \"nothingHere\" on object \"probe\"");
  EXPECT_EQ(errors[2], "object \"probe\" has no script Keeper");
}

TEST_F(RuntimeTest, DelayedAndRepeatingCallsLiveAsLongAsTheirComponent) {
  auto reg = registry();
  test::SimRun run({kScene}, reg);
  run.frames(1);
  SceneObject probe = run.rt().find("probe");
  Probe* p = probe.getComponent<Probe>();
  p->invoke("ping", 0.5f);
  p->invokeRepeating("ping", 1.0f, 0.25f);
  run.runUntil(0.49);
  EXPECT_EQ(p->pings, 0);
  run.runUntil(0.5);
  EXPECT_EQ(p->pings, 1);
  run.runUntil(1.5);  // repeating at 1.0, 1.25, 1.5
  EXPECT_EQ(p->pings, 4);
  probe.removeComponent<Probe>();
  run.frames(1);
  run.runUntil(3.0);
  EXPECT_EQ(test::traceLines(run.trace(), "call", {"\"method\":\"ping\""}).size(), 4u);
}

TEST_F(RuntimeTest, ASpriteSwitchesBetweenItsNamedFrames) {
  // "lit" has its own picture and size; the unknown frame is a script error
  // that leaves the sprite as it was.
  const char* scene = R"({"name": "F", "objects": [
    {"name": "btn", "sprite": {"image": "dot.svg", "frames": {"off": "dot.svg", "lit": "indicator.svg"}}}]})";
  auto reg = registry();
  test::SimRun run({scene}, reg);
  SceneObject btn = run.rt().find("btn");
  Rect off = btn.bounds();
  EXPECT_NE(run.rt().dumpJson().find("\"frame\":\"off\""), std::string::npos) << "the authored image is frame off";
  btn.setSpriteFrame("lit");
  Rect lit = btn.bounds();
  EXPECT_NE(lit.maxX - lit.minX, off.maxX - off.minX) << "drawn at its own image's size";
  EXPECT_NE(run.rt().dumpJson().find("\"frame\":\"lit\""), std::string::npos);
  try {
    btn.setSpriteFrame("on");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "object \"btn\" has no sprite frame \"on\"");
  }
  EXPECT_NE(run.rt().dumpJson().find("\"frame\":\"lit\""), std::string::npos);
  btn.setSpriteFrame("off");
  EXPECT_EQ(btn.bounds().maxX, off.maxX);
}

}  // namespace
}  // namespace bw
