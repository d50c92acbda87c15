// The end screen as a child meets it: the seven-second arrival, buttons that
// open together at its end, highlights that never stop blinking, home to the
// main menu (which plays its arrival again) and play again through the
// loading scene to level 2.
#include "shell/end.h"

#include <gtest/gtest.h>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "shell/bg_sound_controller.h"
#include "state/scenes.h"
#include "tests/support/scene_fixture.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

using test::member;

// The end screen; from the menu by default, so the ad controller is alive.
std::unique_ptr<test::SimRun> endScreen(const std::string& input, bool fromMenu = true) {
  SimOptions o;
  o.scene = fromMenu ? scenes::kMainMenu : scenes::kEnd;
  auto run = std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
  run->input((fromMenu ? "at 0.5 load 5\n" : "") + input);
  return run;
}

// Seconds from the end screen's start to the first trace line of `ev` with
// every needle, or -1.
double after(test::SimRun& run, double start, const std::string& ev, const std::vector<std::string>& needles) {
  auto lines = test::traceLines(run.trace(), ev, needles);
  for (const std::string& l : lines) {
    double t = std::stod(member(l, "t"));
    if (t >= start - 1e-9) return t - start;
  }
  return -1.0;
}

double endStart(test::SimRun& run) {
  for (const std::string& l : test::traceLines(run.trace(), "scene", {"\"index\":5"})) return std::stod(member(l, "t"));
  return -1.0;
}

TEST(EndScreen, TheArrivalRunsOnItsClockAndEverythingLandsInPlace) {
  auto run = endScreen("at 4.0 close-ad\n");
  run->runUntil(9.0);
  double s = endStart(*run);
  ASSERT_GE(s, 0.0);
  EXPECT_FALSE(test::traceLines(run->trace(), "ad", {"\"net\":\"kivra\"", "\"op\":\"show\""}).empty())
      << "the screen opens with the second network's interstitial";
  struct Moment {
    const char* ev;
    const char* obj;
    double at;
  } moments[] = {
      {"sound", "hornSound", 0.0}, {"sound", "arrivalSound", 3.0},       {"sound", "btnArrival", 4.0},
      {"sound", "cong", 7.0},      {"particles", "FinalParticles", 7.0},
  };
  for (const Moment& m : moments)
    EXPECT_NEAR(after(*run, s, m.ev, {"\"obj\":\"" + std::string(m.obj) + "\"", "\"op\":\"play\""}), m.at, 0.02)
        << m.obj;
  auto btn = test::traceLines(run->trace(), "sound", {"\"obj\":\"btnArrival\"", "\"op\":\"play\""});
  ASSERT_EQ(btn.size(), 2u);
  EXPECT_NEAR(std::stod(member(btn[1], "t")) - s, 5.5, 0.02);

  struct Place {
    const char* name;
    char axis;
    float value;
  } places[] = {{"bus", 'x', 0.1960583f},
                {"character", 'x', -3.85f},
                {"homeButton", 'y', 1.516184f},
                {"reloadButton", 'y', 1.516184f}};
  for (const Place& p : places) {
    Vec3 at = run->rt().find(p.name).position();
    EXPECT_FLOAT_EQ(p.axis == 'x' ? at.x : at.y, p.value) << p.name;
  }
  // The mechanic stands beside the bus, hiding neither of its wheels, and
  // the bus shows whole on the stage.
  Rect mechanic = run->rt().find("character").bounds();
  for (const char* wheel : {"tyre1", "tyre2"}) {
    Rect w = run->rt().find(wheel).bounds();
    EXPECT_TRUE(mechanic.maxX <= w.minX || w.maxX <= mechanic.minX || mechanic.maxY <= w.minY ||
                w.maxY <= mechanic.minY)
        << wheel;
  }
  Rect bus = run->rt().find("bus").bounds();
  EXPECT_GE(bus.minX, -16.0f / 9.0f * 3.0f);
  EXPECT_LE(bus.maxX, 16.0f / 9.0f * 3.0f);
  for (const char* b : {"homeButton", "reloadButton"}) {
    EXPECT_TRUE(run->rt().find(b).buttonEnabled()) << b;
    EXPECT_NE(run->rt().dumpJson().find("ButtonEffect"), std::string::npos);
  }
  EXPECT_TRUE(run->logs("error").empty()) << run->logs("error").front();
}

TEST(EndScreen, ButtonsOpenTogetherAtSevenSecondsAndNotBefore) {
  // The screen starts at 0.5 s, so its buttons open at 7.5 s.
  auto run = endScreen("at 4.0 close-ad\nat 7.3 tap @homeButton\nat 7.8 tap @reloadButton\n");
  run->runUntil(7.45);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kEnd) << "home before the cheer did nothing";
  EXPECT_FALSE(run->rt().find("reloadButton").buttonEnabled());
  run->runUntil(7.6);
  EXPECT_TRUE(run->rt().find("homeButton").buttonEnabled());
  EXPECT_TRUE(run->rt().find("reloadButton").buttonEnabled());
  run->runUntil(7.9);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kLoading) << "play again leads to the loading scene";
  run->runUntil(14.5);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kLevel2) << "and on to level 2, not level 1";
}

TEST(EndScreen, TheHighlightsBlinkTogetherInPhasesOfAtMostOneSecond) {
  auto run = endScreen("at 4.0 close-ad\n");
  run->runUntil(3.0);
  SceneObject b1 = run->rt().find("blink1"), b2 = run->rt().find("blink2");
  double s = endStart(*run);
  run->runUntil(s + 3.0 - 1.0 / 60);
  int changes = 0;
  float last = b1.color().a;
  double since = run->sim().time();
  for (int f = 0; f < 60 * 20; ++f) {
    run->frames(1);
    EXPECT_EQ(b1.color(), b2.color());
    float a = b1.color().a;
    if (a != last) {
      ++changes;
      EXPECT_LE(run->sim().time() - since, 1.0 + 1e-6) << "a phase lasts at most 1 s";
      since = run->sim().time();
      last = a;
    }
  }
  EXPECT_GT(changes, 20) << "they never stop blinking";
  auto random = test::traceLines(run->trace(), "sequence", {"\"name\":\"blinkEffect\"", "\"op\":\"start\""});
  EXPECT_GT(random.size(), 10u);
}

TEST(EndScreen, HomeLeadsToTheMenuWhichPlaysItsArrivalAgain) {
  auto run = endScreen("at 4.0 close-ad\nat 8.0 tap @homeButton\n");
  run->runUntil(8.2);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kMainMenu);
  run->runUntil(8.3);
  // The menu's own music copy went at once; the first one plays on.
  int music = 0;
  for (ObjectId id : run->rt().objects()) music += run->rt().get(id)->name == "BgMusic";
  EXPECT_EQ(music, 1);
  auto arrivals = test::traceLines(run->trace(), "sequence", {"\"name\":\"mainMenuAction\"", "\"op\":\"start\""});
  EXPECT_EQ(arrivals.size(), 2u) << "the menu's arrival, from its first step, on each visit";
  run->runUntil(18.0);
  EXPECT_TRUE(run->rt().find("playButton").buttonEnabled());
}

TEST(EndScreen, WithoutAnAdControllerTheScreenStillOpensItsButtons) {
  auto run = endScreen("", false);
  run->runUntil(7.5);
  auto warnings = run->logs("warning");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "End: no GoogleAdMobController, the end screen starts without its interstitial");
  EXPECT_TRUE(run->rt().find("homeButton").buttonEnabled());
  EXPECT_TRUE(run->rt().find("reloadButton").buttonEnabled());
  EXPECT_TRUE(run->logs("error").empty());
}

TEST(EndScreen, TheNativeAdFillsItsPanelAndAFailureShowsNoText) {
  // With fill, the panel shows the test ad; with failures, the failure text
  // goes into the headline, which sits inside the hidden panel content.
  for (const char* mode : {"fill", "native=fail"}) {
    SCOPED_TRACE(mode);
    SimOptions o;
    o.scene = scenes::kEnd;
    o.ads = mode;
    test::SimRun run(test::gameRegistry(), o, makeSimHooks());
    run.runUntil(8.0);
    SceneObject headline = run.rt().find("adHeadline");
    bool fill = std::string(mode) == "fill";
    EXPECT_EQ(run.rt().find("NativePanelChild").activeSelf(), fill);
    EXPECT_EQ(run.rt().activeInHierarchy(headline.id()), fill);
    EXPECT_EQ(headline.data().text->text, fill ? "Bubble Bus Wash" : "Native ad failed to load: No fill");
    // The panel keeps clear of both buttons.
    Rect panel = run.rt().find("adCard").bounds();
    for (const char* b : {"homeButton", "reloadButton"}) {
      Rect r = run.rt().find(b).bounds();
      EXPECT_TRUE(r.maxX <= panel.minX || panel.maxX <= r.minX || r.maxY <= panel.minY || panel.maxY <= r.minY) << b;
    }
  }
}

}  // namespace
}  // namespace bw
