// Sprite buttons driven the way a child uses them, through the simulator's
// input scripts: a disabled button sends nothing, an enabled one sends its
// message exactly once per tap, and a press that slides on or off the button
// is not a tap.
#include <gtest/gtest.h>

#include "platform/core/script.h"
#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

// The strings in this table are what the rest of the test relies on: the button's message is
// "pressed", and the input scripts call Counter.enableButton and Counter.hideButton. Renaming an
// entry means changing the scene or the cases too.
class Counter : public Script<Counter> {
 public:
  static constexpr std::string_view kClassName = "Counter";
  static auto methods() {
    static const Method<Counter> table[] = {
        method("pressed", &Counter::pressed),
        method("enableButton", &Counter::enableButton),
        method("hideButton", &Counter::hideButton),
    };
    return std::span(table);
  }
  void pressed() { ++presses; }
  void enableButton() { find("btn").setButtonEnabled(true); }
  void hideButton() { find("btn").setActive(false); }
  int presses = 0;
};

// Only the enabled flag varies, spliced between two raw strings as a bare JSON true or false.
std::string sceneWithButton(bool enabled) {
  return std::string(R"({
    "name": "Buttons",
    "objects": [
      { "name": "Counter", "scripts": ["Counter"] },
      { "name": "btn", "pos": [0, 0], "sprite": { "image": "demo_button.svg", "size": [2, 1] },
        "button": { "message": "pressed", "enabled": )") +
         (enabled ? "true" : "false") + R"( } }
    ]})";
}

struct ButtonCase {
  const char* name;
  bool enabled;
  const char* input;
  int presses;
};

// The button is 2 by 1 around the origin, so x runs from -1 to 1: the tap at 1.2,0 misses by 0.2.
const ButtonCase kCases[] = {
    {"enabled, one tap", true, "at 0.2 tap @btn\n", 1},
    {"enabled, three taps", true, "at 0.2 tap @btn\nat 0.5 tap @btn\nat 0.8 tap @btn\n", 3},
    {"disabled, tapped twice", false, "at 0.2 tap @btn\nat 0.5 tap @btn\n", 0},
    {"disabled until the script enables it", false,
     "at 0.2 tap @btn\nat 0.4 call Counter.enableButton\nat 0.6 tap @btn\n", 1},
    {"pressed on it, released off it", true, "at 0.2 press @btn\nat 0.3 glide 4,2 0.2\nat 0.6 release\n", 0},
    {"pressed off it, released on it", true, "at 0.2 press 4,2\nat 0.3 glide @btn 0.2\nat 0.6 release\n", 0},
    {"held a long while, released on it", true, "at 0.2 press @btn\nat 1.5 release\n", 1},
    {"tapped beside it", true, "at 0.2 tap 1.2,0\n", 0},
    {"hidden before the tap", true, "at 0.1 call Counter.hideButton\nat 0.2 tap @btn\n", 0},
};

class ButtonTap : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTap, SendsItsMessageOncePerTap) {
  const ButtonCase& c = GetParam();
  ScriptRegistry registry;
  registry.add<Counter>();
  test::SimRun run({sceneWithButton(c.enabled)}, registry);
  run.input(c.input);
  // The latest input in the table is a release at 1.5, so stopping at 2.0 leaves time for its
  // effect.
  run.runUntil(2.0);
  EXPECT_EQ(run.rt().find("Counter").getComponent<Counter>()->presses, c.presses);
  // The trace is checked as well as the counter, so a disabled button must leave no call line at
  // all.
  EXPECT_EQ(test::traceLines(run.trace(), "call", {"\"method\":\"pressed\""}).size(), static_cast<size_t>(c.presses));
}

// Test names may hold only letters, digits and underscores, so "enabled, one tap" becomes
// enabled__one_tap. Names must still differ after this, and isalnum needs the cast because a
// negative char is undefined.
INSTANTIATE_TEST_SUITE_P(Table, ButtonTap, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

}  // namespace
}  // namespace bw
