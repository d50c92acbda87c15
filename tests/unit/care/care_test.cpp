// The child-care features, each alone on a bare runtime (no game, no
// simulator): what a press sounds like, when the hints' hand comes, and what
// the parental gate lets through. The scene-level tests (levels/,
// shell/parental_gate_test.cpp) show the same features in the real game.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "care/child_care.h"
#include "platform/core/runtime.h"
#include "platform/core/script.h"

namespace bw {
namespace {

// Records what is played, by clip name.
class HeardAudio : public AudioBackend {
 public:
  int play(const std::string& clip, float, bool) override {
    heard.push_back(clip);
    return static_cast<int>(heard.size());
  }
  void stop(int) override {}
  std::vector<std::string> heard;
};

// Something a child picks up: it answers the press itself.
class Grab : public Script<Grab> {
 public:
  static constexpr std::string_view kClassName = "Grab";
  void pointerDown() override {}
};

// A tool the hints may carry.
class Tool : public Script<Tool> {
 public:
  static constexpr std::string_view kClassName = "Tool";
  static constexpr bool kDraggableTool = true;
  void pointerDown() override {}
};

constexpr double kFrame = 1.0 / 60.0;

ButtonComponent button(bool enabled = true, std::string tapSound = {}) {
  ButtonComponent b;
  b.message = "go";
  b.enabled = enabled;
  b.tapSound = std::move(tapSound);
  return b;
}

// A bare runtime at the design camera, with a clock, audio and a trace.
struct Bare {
  Bare() : Bare(none) {}
  explicit Bare(const ScriptRegistry& registry) : rt(registry) {
    rt.setAudio(&audio);
    rt.setTrace(&trace);
    rt.frame(0.0);
  }
  // An object one unit square at world (x, 0) that a press can land on.
  ObjectId thing(const std::string& name, float x) {
    ObjectId id = rt.createObject(name);
    rt.setWorldPosition(id, {x, 0.0f, 0.0f});
    rt.get(id)->collider.emplace().fromSprite = false;
    return id;
  }
  void tap(float x) {
    Vec2 s = rt.camera().worldToScreen({x, 0.0f});
    rt.pointer({.action = PointerAction::Down, .screen = s});
    rt.frame(kFrame);
    rt.pointer({.action = PointerAction::Up, .screen = s});
    rt.frame(kFrame);
  }
  void idle(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) rt.frame(kFrame);
  }
  size_t events(const std::string& ev) const {
    size_t n = 0;
    for (const std::string& l : trace.lines()) n += l.find("\"ev\":\"" + ev + "\"") != std::string::npos;
    return n;
  }
  HeardAudio audio;
  Trace trace;
  ScriptRegistry none;  // before rt, which holds a reference to its registry
  Runtime rt;
};

TEST(TouchFeedback, EveryPressIsAnsweredOnceByTheRightSound) {
  struct Case {
    const char* what;
    float at;  // where the tap lands: the thing is at 0
    void (*make)(Bare&, ObjectId);
    const char* setting;  // "touchFeedback", when set
    std::vector<std::string> heard;
  } cases[] = {
      {"a working button", 0.0f, [](Bare& b, ObjectId id) { b.rt.get(id)->button = button(); }, nullptr, {"tap"}},
      {"a button with its own sound",
       0.0f,
       [](Bare& b, ObjectId id) { b.rt.get(id)->button = button(true, "honk"); },
       nullptr,
       {"honk"}},
      {"a button that is off",
       0.0f,
       [](Bare& b, ObjectId id) { b.rt.get(id)->button = button(false); },
       nullptr,
       {"not_yet"}},
      {"a thing that does nothing", 0.0f, [](Bare&, ObjectId) {}, nullptr, {"not_yet"}},
      {"a tool, which has its own sound",
       0.0f,
       [](Bare& b, ObjectId id) { b.rt.addComponent(id, std::make_unique<Grab>()); },
       nullptr,
       {}},
      {"empty space", 3.0f, [](Bare&, ObjectId) {}, nullptr, {"not_yet"}},
      {"a working button, feedback off",
       0.0f,
       [](Bare& b, ObjectId id) { b.rt.get(id)->button = button(); },
       "false",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bare b;
    TouchFeedback feedback(b.rt);
    if (c.setting) b.rt.settings().set("touchFeedback", c.setting);
    c.make(b, b.thing("thing", 0.0f));
    b.tap(c.at);
    EXPECT_EQ(b.audio.heard, c.heard);
    EXPECT_EQ(b.events("sound"), c.heard.size()) << "each one traced as a feedback sound";
  }
}

TEST(TouchFeedback, NotYetComesAtMostOncePerGap) {
  struct Case {
    double gap;  // seconds between the two taps' presses
    size_t heard;
  } cases[] = {{0.1, 1}, {0.25, 1}, {0.35, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    Bare b;
    TouchFeedback feedback(b.rt);
    b.thing("rock", 0.0f);
    b.tap(0.0f);
    b.idle(c.gap - 2 * kFrame);  // a tap takes two frames
    b.tap(0.0f);
    EXPECT_EQ(b.audio.heard.size(), c.heard);
  }
}

// A registry whose hint source taps at (1, 1), naming the tools it was shown.
struct HintGame {
  HintGame() {
    registry.setHintSource([this](const HintScene& scene) -> std::optional<HintPlan> {
      ++asked;
      if (throws) throw ScriptError("object \"x\" not found");
      std::string names;
      for (const SceneObject& t : scene.tools()) names += t.name() + " ";
      return HintPlan{.target = names, .object = names, .from = {1, 1}, .to = {1, 1}, .tap = true};
    });
  }
  ScriptRegistry registry;
  int asked = 0;
  bool throws = false;
};

TEST(IdleHints, TheHandComesAfterEightIdleSecondsUnlessSomethingIsInTheWay) {
  struct Case {
    const char* what;
    bool hintsOff, covered, adCard, throws, touchAt5;
    double firstAt;  // the hand's first appearance; < 0: never
  } cases[] = {
      {"idle", false, false, false, false, false, 8.0},
      {"a touch at 5 s starts the wait again", false, false, false, false, true, 13.0},
      {"hints off", true, false, false, false, false, -1},
      {"the gate is up", false, true, false, false, false, -1},
      {"a full-screen ad card", false, false, true, false, false, -1},
      {"the source misses a name", false, false, false, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HintGame game;
    game.throws = c.throws;
    Bare b(game.registry);
    IdleHints hints(b.rt, [&] { return c.covered; });
    if (c.hintsOff) b.rt.settings().set("hints", "false");
    if (c.adCard) b.rt.overlay(OverlayLayer::Ads).push_back(OverlayItem::box({-1, -1, 1, 1}, {}, 0.0f));
    double shownAt = -1;
    for (double t = 0.0; t < 15.0; t += kFrame) {  // the next would come at 16 s
      if (c.touchAt5 && std::abs(t - 5.0) < kFrame / 2)
        b.rt.pointer({.action = PointerAction::Move, .screen = {10, 10}});
      b.rt.frame(kFrame);
      if (shownAt < 0 && hints.showing()) shownAt = b.rt.time();
    }
    if (c.firstAt < 0) {
      EXPECT_LT(shownAt, 0.0);
      EXPECT_EQ(b.events("hint"), 0u);
    } else {
      EXPECT_NEAR(shownAt, c.firstAt, 2 * kFrame);
      EXPECT_EQ(b.events("hint"), 1u);
    }
  }
}

TEST(IdleHints, TheHandIsAnOverlayPictureThatATouchTakesAway) {
  HintGame game;
  Bare b(game.registry);
  IdleHints hints(b.rt);
  b.idle(8.2);
  ASSERT_TRUE(hints.showing());
  const auto& hand = b.rt.overlay(OverlayLayer::Hint);
  ASSERT_EQ(hand.size(), 1u);
  EXPECT_EQ(hand[0].image, "hint_hand.svg");
  EXPECT_TRUE(b.rt.objects().empty()) << "nothing in the scene changes";
  b.rt.pointer({.action = PointerAction::Move, .screen = {10, 10}});
  b.rt.frame(kFrame);
  EXPECT_FALSE(hints.showing());
  EXPECT_TRUE(hand.empty());
}

TEST(IdleHints, TheSourceSeesOnlyLiveActiveTools) {
  // Tools by what their scripts declare, not by class name.
  HintGame game;
  Bare b(game.registry);
  IdleHints hints(b.rt);
  b.rt.addComponent(b.thing("brush", 0.0f), std::make_unique<Tool>());
  b.rt.addComponent(b.thing("rock", 1.0f), std::make_unique<Grab>());  // takes the pointer, not a tool
  ObjectId hidden = b.thing("hammer", 2.0f);
  b.rt.addComponent(hidden, std::make_unique<Tool>());
  b.rt.handle(hidden).setActive(false);
  b.idle(8.2);
  ASSERT_TRUE(hints.showing());
  EXPECT_EQ(hints.showing()->target, "brush ");
}

TEST(ChildCare, TheGateStandsBetweenAScriptAndTheWeb) {
  struct Case {
    const char* what;
    const char* setting;         // "parentalGate", when set
    std::optional<bool> answer;  // none: left alone
    const char* op;              // the gate's last trace op; none: never shown
    bool opened;
  } cases[] = {
      {"the right answer", nullptr, true, "passed", true},
      {"a wrong answer", nullptr, false, "failed", false},
      {"left alone for 10 s", nullptr, std::nullopt, "timeout", false},
      {"the gate off", "false", std::nullopt, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bare b;
    ChildCare care(b.rt);
    std::vector<std::string> opened;
    b.rt.setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    if (c.setting) b.rt.settings().set("parentalGate", c.setting);
    b.rt.openUrl("https://example.org/rate");
    EXPECT_EQ(care.gate().shown(), c.op != nullptr);
    if (c.answer) care.gate().answer(*c.answer);
    b.idle(10.5);
    EXPECT_FALSE(care.gate().shown());
    EXPECT_EQ(b.events("url"), c.opened ? 1u : 0u);
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{"https://example.org/rate"} : std::vector<std::string>{});
    std::string last;
    for (const std::string& l : b.trace.lines())
      if (l.find("\"ev\":\"gate\"") != std::string::npos) last = l;
    if (c.op) {
      EXPECT_NE(last.find(std::string("\"op\":\"") + c.op + "\""), std::string::npos) << last;
    } else {
      EXPECT_TRUE(last.empty()) << last;
    }
  }
}

TEST(ParentalGateAsk, ExactlyOneOfPassedAndFailedRunsAndOnlyAfterTheAnswer) {
  struct Case {
    const char* what;
    const char* setting;  // "parentalGate", when set
    bool failFirst;       // a gate failed just before this one is asked
    std::optional<bool> answer;
    const char* ran;  // "passed", "failed"
    bool shown;       // the panel came up for it
  } cases[] = {
      {"the right answer", nullptr, false, true, "passed", true},
      {"a wrong answer", nullptr, false, false, "failed", true},
      {"left alone for 10 s", nullptr, false, std::nullopt, "failed", true},
      {"asked while quiet after a failure", nullptr, true, std::nullopt, "failed", false},
      {"the gate off", "false", false, std::nullopt, "passed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bare b;
    ParentalGate gate(b.rt, [](const std::string&) {});
    if (c.setting) b.rt.settings().set("parentalGate", c.setting);
    if (c.failFirst) {
      gate.ask("first", {});
      gate.answer(false);
      b.idle(5.0);
    }
    std::vector<std::string> ran;
    gate.ask(
        "corner", [&] { ran.push_back("passed"); }, [&] { ran.push_back("failed"); });
    EXPECT_EQ(gate.shown(), c.shown);
    if (c.shown) {
      EXPECT_TRUE(ran.empty()) << "nothing before the answer";
    }
    if (c.answer) gate.answer(*c.answer);
    b.idle(10.5);
    EXPECT_EQ(ran, std::vector<std::string>{c.ran});
  }
}

TEST(ChildCare, WhileTheGateIsUpTheSceneHearsNothingAndNoHandComes) {
  HintGame game;
  Bare b(game.registry);
  ChildCare care(b.rt);
  b.rt.get(b.thing("button", 0.0f))->button = button();
  b.rt.openUrl("https://example.org/rate");
  b.idle(9.0);
  EXPECT_FALSE(care.hints().showing()) << "8 s passed, but the gate is up";
  b.tap(0.0f);  // on the panel, where the button lies under it
  EXPECT_EQ(b.audio.heard, std::vector<std::string>{"not_yet"}) << "the panel took the press: not the button's tap";
  EXPECT_TRUE(care.gate().shown());
}

}  // namespace
}  // namespace bw
