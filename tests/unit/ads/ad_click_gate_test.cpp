// No way out of the game through an ad: a tap on an ad's content that would
// leave the app (the interstitial's picture, the banner) first shows the
// parental gate, and only a passed gate lets the click through; the end
// screen's native panel likewise. Every such press answers with a sound.
#include <gtest/gtest.h>

#include "app/sim_setup.h"
#include "care/parental_gate.h"
#include "levels/levels.h"
#include "platform/ads/test_ad_overlay.h"
#include "state/scenes.h"
#include "tests/unit/ads/ads_test_support.h"
#include "tests/unit/ads/test_networks_fixture.h"

namespace bw {
namespace {

using test::member;

// Each case has a run of its own and checks three things in the trace: the gate's ops in order,
// the ad the gate names, and whether the app was left. The failed and unanswered cases expect no
// exit, so opening the gate must not be enough to let a click through.
TEST(AdClick, GoesThroughTheParentalGateFirst) {
  const std::string picture = test::at(ads::cardLayout(3.0f).picture.center());
  // The ad is called up at 1 s and tapped at 1.5 s, which leaves the gate open for an answer at
  // 1.8 s.
  const std::string interstitial = "at 1 call GoogleAdMobController.ShowInterstitialAd\nat 1.5 tap " + picture + "\n";
  const std::string banner = "at 1.5 tap 0,3.2\n";  // the banner strip, above the menu
  // The end screen's native panel shows from 1 s.
  const std::string native = "at 1.5 tap @BodyImage\n";
  const std::string nativeButton = "at 1.5 tap @adCallToAction\n";
  struct Case {
    const char* what;
    std::string input;
    const char* gateSetting;
    std::vector<std::string> gate;  // the gate's ops, in order
    const char* kind;               // the ad that left the app, or none
  } cases[] = {
      {"the picture, passed", interstitial + "at 1.8 gate pass\n", nullptr, {"shown", "passed"}, "interstitial"},
      {"the picture, failed", interstitial + "at 1.8 gate fail\n", nullptr, {"shown", "failed"}, nullptr},
      {"the picture, left alone", interstitial, nullptr, {"shown"}, nullptr},
      {"the picture, gate off", interstitial, "false", {}, "interstitial"},
      {"the banner, passed", banner + "at 1.8 gate pass\n", nullptr, {"shown", "passed"}, "banner"},
      {"the banner, failed", banner + "at 1.8 gate fail\n", nullptr, {"shown", "failed"}, nullptr},
      {"the native picture, passed", native + "at 1.8 gate pass\n", nullptr, {"shown", "passed"}, "native"},
      {"the native call to action, failed", nativeButton + "at 1.8 gate fail\n", nullptr, {"shown", "failed"}, nullptr},
      {"the native panel, gate off", native, "false", {}, "native"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tap target decides the scene: the native panel's two targets need the end screen, and
    // "@adCall" matches the start of "@adCallToAction".
    bool onNative = c.input.find("@BodyImage") != std::string::npos || c.input.find("@adCall") != std::string::npos;
    std::unique_ptr<test::SimRun> run;
    if (onNative) {
      SimOptions o;  // the game's own end screen
      o.scene = scenes::kEnd;
      run = std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
    } else {
      run = test::adsRun();
    }
    // Set before the first frame is stepped, so the tap already meets it. Null leaves the setting
    // as it was.
    if (c.gateSetting) run->rt().settings().set("parentalGate", c.gateSetting);
    run->input(c.input);
    run->runUntil(2.5);
    // Worked out from the input because c.kind is null where no exit is expected: the failed
    // banner case must still show a gate line for "ad:banner".
    std::string kind = onNative ? "native" : c.input.rfind(banner, 0) == 0 ? "banner" : "interstitial";
    std::vector<std::string> ops;
    for (const std::string& l : test::traceLines(run->trace(), "gate")) {
      ops.push_back(member(l, "op"));
      EXPECT_EQ(member(l, "url"), "ad:" + kind);
    }
    EXPECT_EQ(ops, c.gate);
    auto left = test::traceLines(run->trace(), "ad", {"\"op\":\"leftApplication\""});
    // Asserted because left[0] is read below; a click reported twice fails too.
    ASSERT_EQ(left.size(), c.kind ? 1u : 0u);
    if (!c.kind) continue;
    EXPECT_EQ(member(left[0], "kind"), c.kind);
    // The click comes after the pass, never before.
    auto lines = run->trace().lines();
    // Positions in the trace, not times, so the order is checked even if both lines carry the same
    // time. With the gate off there is no pass to compare.
    size_t passed = 0, click = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find("\"op\":\"passed\"") != std::string::npos) passed = i;
      if (lines[i].find("\"op\":\"leftApplication\"") != std::string::npos) click = i;
    }
    if (!c.gate.empty()) {
      EXPECT_LT(passed, click);
    }
    EXPECT_TRUE(test::traceLines(run->trace(), "url").empty()) << "an ad opens nothing";
  }
}

// "clip@time" of every feedback sound.
std::vector<std::string> feedback(const Trace& trace) {
  std::vector<std::string> out;
  for (const std::string& l : test::traceLines(trace, "sound", {"\"feedback\":true"}))
    out.push_back(member(l, "obj") + "@" + member(l, "t"));
  return out;
}

TEST(TouchSounds, EveryPressOnTheMenuItsGateAndAnAdCardAnswers) {
  const ads::CardLayout card = ads::cardLayout(3.0f);
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> heard;
    bool off = false;  // --touch-feedback off
  } cases[] = {
      {"empty space before play is ready", "at 2 tap -4.5,-2.5\n", {"not_yet@2"}},
      {"an ad card's picture and its card",
       "at 1 call GoogleAdMobController.ShowInterstitialAd\nat 1.5 tap " + test::at(card.picture.center()) +
           "\nat 1.8 tap " + test::at({card.card.minX + 0.1f, card.card.minY + 0.1f}) + "\n",
       {"tap@1.5", "not_yet@1.8"}},
      {"the card's close button",
       "at 1 call GoogleAdMobController.ShowInterstitialAd\nat 3.5 tap " + test::at(card.close.center()) + "\n",
       {"tap@3.5"}},
      {"all of them, off",
       "at 2 tap -4.5,-2.5\nat 3 call GoogleAdMobController.ShowInterstitialAd\nat 3.5 tap 0,0\n",
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = test::adsRun();
    if (c.off) run->rt().settings().set("touchFeedback", "false");
    run->input(c.input);
    run->runUntil(4.0);
    // The whole list is compared, so a second sound for one press fails as surely as a missing
    // one.
    EXPECT_EQ(feedback(run->trace()), c.heard);
  }
}

TEST(TouchSounds, TheGatesKeysAndCloseMarkTapAndTheCardBesideThemSaysNotYet) {
  SimOptions o;
  o.scene = scenes::kMainMenu;
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "touch feedback off");
    // Both passes share the options object, so the switch is written each time. The gate must type
    // and close alike in both; only the sounds differ.
    o.switches["touchFeedback"] = on;
    test::SimRun run(test::gameRegistry(), o, makeSimHooks());
    // The menu enables rate-us 8 s into its arrival, so a press at 9.5 s counts. Running to 9.6 s
    // puts the gate up before its card and keys are measured to aim the second batch of taps.
    run.input("at 9.5 tap @rateusButton\n");
    run.runUntil(9.6);
    const ParentalGate& gate = run.care().gate();
    ASSERT_TRUE(gate.shown());
    Rect card = gate.cardArea();
    run.input("at 10 tap " + test::at(gate.keyArea(1).center()) + "\nat 10.5 tap " +
              test::at({card.minX + 0.1f, card.minY + 0.1f}) + "\nat 11 tap " + test::at(gate.closeArea().center()) +
              "\n");
    run.runUntil(11.5);
    // Still one digit after the press beside the keys: that press sounds but types nothing.
    EXPECT_EQ(gate.typed(), "1");
    EXPECT_FALSE(gate.shown()) << "the close mark closed it";
    const std::vector<std::string> heard{"tap@9.5", "tap@10", "not_yet@10.5", "tap@11"};
    EXPECT_EQ(feedback(run.trace()), on ? heard : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace bw
