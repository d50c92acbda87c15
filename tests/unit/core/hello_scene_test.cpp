// A first look at the runtime, for newcomers: a two-object scene, one tap,
// and what the trace says about it.
#include <gtest/gtest.h>

#include "platform/core/script.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// A scene script with one button handler. Every method the scene may call by
// name (button messages, tween completions, delayed calls) is in the table.
class Hello : public Script<Hello> {
 public:
  static constexpr std::string_view kClassName = "Hello";
  static auto methods() {
    static const Method<Hello> table[] = {method("pressMe", &Hello::pressMe), method("bounced", &Hello::bounced)};
    return std::span(table);
  }
  void pressMe() {
    // Find by name, every time: nothing is cached between uses.
    tween(find("ball"), moveY(1.0f, {.time = 0.5f, .ease = Ease::OutBounce, .onComplete = "bounced"}));
  }
  void bounced() { ++bounces; }
  int bounces = 0;
};

TEST(HelloScene, TapMovesTheBallAndTheTraceTellsTheStory) {
  // 1. A scene is JSON: a script object, a ball, and a button that sends "pressMe".
  test::SceneFolder folder({R"({
    "name": "Hello",
    "objects": [
      { "name": "Hello", "scripts": ["Hello"] },
      { "name": "ball", "pos": [0, -1], "sprite": { "image": "dot.svg" } },
      { "name": "button", "pos": [3, -2], "sprite": { "image": "demo_button.svg" },
        "button": { "message": "pressMe" } }
    ]})"});

  // 2. The simulator runs it on a fixed 60 fps clock with scripted input.
  ScriptRegistry registry;
  registry.add<Hello>();
  SimOptions options;
  options.assets = folder.path().string();
  Simulator sim(options, registry);
  std::string error;
  ASSERT_EQ(sim.prepare(error), 0) << error;
  std::vector<InputCommand> input;
  std::string parseError;
  ASSERT_TRUE(parseInputScript("at 0.1 tap @button\n", "hello.txt", input, parseError)) << parseError;
  sim.addInput(input);

  // 3. One second of frames.
  for (int i = 0; i < 60; ++i) sim.step();

  // 4. The tap reached the script by name, the tween ran 0.5 s and called back.
  EXPECT_EQ(test::traceLines(sim.trace(), "call", {"\"method\":\"pressMe\""}).size(), 1u);
  EXPECT_EQ(test::traceLines(sim.trace(), "call", {"\"method\":\"bounced\""}).size(), 1u);
  EXPECT_FLOAT_EQ(sim.runtime().find("ball").position().y, 1.0f);
  EXPECT_EQ(sim.runtime().find("Hello").getComponent<Hello>()->bounces, 1);
}

}  // namespace
}  // namespace bw
