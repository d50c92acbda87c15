// A button without a target talks to the scene script object: the first
// object, in scene order, whose scripts know its message. The link is made
// once when the scene loads; a tap follows it and never searches by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/script.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

class Stage : public Script<Stage> {
 public:
  static constexpr std::string_view kClassName = "Stage";
  static auto methods() {
    static const Method<Stage> table[] = {method("go", &Stage::go)};
    return std::span(table);
  }
  void go() {}
};

// Knows another message only.
class Bystander : public Script<Bystander> {
 public:
  static constexpr std::string_view kClassName = "Bystander";
  static auto methods() {
    static const Method<Bystander> table[] = {method("wave", &Bystander::wave)};
    return std::span(table);
  }
  void wave() {}
};

std::string scene(const std::string& objects) {
  return R"({"name": "Links", "objects": [)" + objects +
         R"(, { "name": "button", "pos": [3, -2], "sprite": { "image": "demo_button.svg" },
             "button": { "message": "go" } }]})";
}

TEST(ButtonLink, AnUntargetedTapReachesTheFirstObjectThatKnowsItsMessage) {
  struct Case {
    const char* what;
    std::string objects;
    const char* removeAt1;  // an object gone before the tap at 2 s
    const char* called;     // who hears "go"; none: nobody
    const char* error;      // the error logged, if any
  } cases[] = {
      {"the scene script",
       R"({ "name": "bystander", "scripts": ["Bystander"] }, { "name": "stage", "scripts": ["Stage"] })", nullptr,
       "stage", nullptr},
      {"two know it: the first in scene order",
       R"({ "name": "first", "scripts": ["Stage"] }, { "name": "second", "scripts": ["Stage"] })", nullptr, "first",
       nullptr},
      {"nobody knows it", R"({ "name": "bystander", "scripts": ["Bystander"] })", nullptr, nullptr,
       "button \"button\": nobody handles \"go\""},
      {"the linked object has gone", R"({ "name": "stage", "scripts": ["Stage"] })", "stage", nullptr,
       "button \"button\": nobody handles \"go\""},
  };
  ScriptRegistry registry;
  registry.add<Stage>();
  registry.add<Bystander>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimOptions options;
    if (c.removeAt1) options.removals.push_back({.name = c.removeAt1, .t = 1.0});
    test::SimRun run({scene(c.objects)}, registry, options);
    run.input("at 2.0 tap @button\n");
    run.runUntil(2.5);
    auto calls = test::traceLines(run.trace(), "call", {"\"method\":\"go\""});
    if (c.called) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_NE(calls[0].find(std::string("\"obj\":\"") + c.called + "\""), std::string::npos) << calls[0];
    } else {
      EXPECT_TRUE(calls.empty());
    }
    auto errors = run.logs("error");
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

}  // namespace
}  // namespace bw
