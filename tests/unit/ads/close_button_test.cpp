// The full-screen card's close button, as a small child meets it: big, its
// tap area a fingertip wider but on the card and clear of the picture, and
// working from the close delay (2 s, never more than 5 s) on; a tap on the
// picture closes nothing and opens nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/sim_setup.h"
#include "platform/ads/test_ad_overlay.h"
#include "tests/unit/ads/test_networks_fixture.h"

namespace bw {
namespace {

using namespace bw::ads;
using test::at;
using test::frameOf;

float width(const Rect& r) { return r.maxX - r.minX; }
float height(const Rect& r) { return r.maxY - r.minY; }

TEST(CloseButton, IsBigWithAFingertipAroundItOnTheCardAndScalesWithTheCamera) {
  const CardLayout design = cardLayout(3.0f);
  for (float halfHeight : {3.0f, 2.0f, 4.5f}) {
    SCOPED_TRACE(halfHeight);
    float k = halfHeight / 3.0f;
    CardLayout l = cardLayout(halfHeight);
    // What is drawn: the button item of a card that can be closed.
    std::vector<OverlayItem> items;
    appendCard(items, {"Interstitial", "ad_picture.svg", {1, 0.6f, 0.2f, 1}}, halfHeight, 1.0f);
    auto button =
        std::find_if(items.begin(), items.end(), [](const OverlayItem& i) { return i.image == "ad_close.svg"; });
    ASSERT_NE(button, items.end());
    EXPECT_EQ(button->area.center().x, l.close.center().x);
    EXPECT_EQ(button->area.center().y, l.close.center().y);
    EXPECT_GE(width(button->area), 1.2f * k);
    EXPECT_GE(height(button->area), 1.2f * k);
    // The tap area: a fingertip beyond the button on every side...
    for (float margin : {l.close.minX - l.closeHit.minX, l.closeHit.maxX - l.close.maxX, l.close.minY - l.closeHit.minY,
                         l.closeHit.maxY - l.close.maxY}) {
      EXPECT_GE(margin, 0.2f * k);
      EXPECT_LE(margin, 0.5f * k);
    }
    // ...inside the card, and no part of it is the picture.
    EXPECT_GT(l.closeHit.minX, l.card.minX);
    EXPECT_LT(l.closeHit.maxX, l.card.maxX);
    EXPECT_GT(l.closeHit.minY, l.card.minY);
    EXPECT_LT(l.closeHit.maxY, l.card.maxY);
    EXPECT_TRUE(l.closeHit.minX > l.picture.maxX || l.closeHit.minY > l.picture.maxY);
    // The whole card scales with the camera.
    EXPECT_NEAR(width(l.closeHit), width(design.closeHit) * k, 1e-5f);
    EXPECT_NEAR(l.closeHit.center().x, design.closeHit.center().x * k, 1e-5f);
    EXPECT_NEAR(l.closeHit.center().y, design.closeHit.center().y * k, 1e-5f);
  }
}

// A point on the round button's rim, `degrees` round from its right.
Vec2 rim(const Rect& button, float degrees) {
  float r = width(button) * 0.5f;
  float a = degrees * 3.14159265f / 180.0f;
  return {button.center().x + r * std::cos(a), button.center().y + r * std::sin(a)};
}

TEST(CloseButton, ATapOnItsRimClosesFromTwoSecondsAndThePictureOpensNothing) {
  const CardLayout l = cardLayout(3.0f);
  struct Case {
    const char* name;
    const char* show;
    Vec2 where;
    double after;   // seconds after the card came up
    bool closes;    // at the tap's release; else the simulator's own close at 5 s
    size_t clicks;  // leftApplication events (the picture is tapped twice)
  } cases[] = {
      {"rim, top right", "ShowInterstitialAd", rim(l.close, 45.0f), 2.1, true, 0},
      {"rim, bottom", "ShowInterstitialAd", rim(l.close, 270.0f), 2.1, true, 0},
      {"rim, left, on a rewarded card", "ShowRewardedAd \"x\"", rim(l.close, 180.0f), 2.1, true, 0},
      {"a fingertip beyond", "ShowInterstitialAd", {l.closeHit.minX + 0.02f, l.closeHit.maxY - 0.02f}, 2.1, true, 0},
      {"rim, too early", "ShowInterstitialAd", rim(l.close, 45.0f), 1.9, false, 0},
      {"the picture", "ShowInterstitialAd", l.picture.center(), 2.1, false, 1},
      {"the picture's edge by the button",
       "ShowInterstitialAd",
       {l.picture.maxX - 0.02f, l.picture.maxY - 0.02f},
       2.1,
       false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = test::adsRun();
    std::string input = std::string("at 1 call GoogleAdMobController.") + c.show + "\n";
    input += "at " + std::to_string(1.0 + c.after) + " tap " + at(c.where) + "\n";
    // A second tap on the picture: a click is reported once, and the card stays.
    // (The click waits for a grown-up at the parental gate.)
    if (c.clicks) input += "at " + std::to_string(1.2 + c.after) + " gate pass\n";
    if (c.clicks) input += "at " + std::to_string(1.3 + c.after) + " tap " + at(c.where) + "\n";
    run->input(input);
    run->runUntil(6.5);
    auto opens = test::traceLines(run->trace(), "ad", {"\"op\":\"overlayOpen\""});
    auto closes = test::traceLines(run->trace(), "ad", {"\"op\":\"overlayClose\""});
    ASSERT_EQ(opens.size(), 1u);
    ASSERT_EQ(closes.size(), 1u);
    long opened = frameOf(opens[0]);
    long released = opened + std::lround(c.after * 60.0) + 1;
    EXPECT_EQ(frameOf(closes[0]), c.closes ? released : opened + 300);
    EXPECT_EQ(test::traceLines(run->trace(), "ad", {"\"op\":\"leftApplication\""}).size(), c.clicks);
    EXPECT_TRUE(test::traceLines(run->trace(), "url").empty()) << "an ad opens nothing";
  }
}

TEST(CloseButton, NeverWaitsLongerThanFiveSeconds) {
  struct Case {
    double closeDelay;
    double tooEarly, inTime;  // seconds after the card came up
  } cases[] = {{2.0, 1.9, 2.1}, {9.0, 4.9, 5.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeDelay);
    TestNetworkConfig config;
    config.closeDelay = c.closeDelay;
    test::Networks n(config);
    n.net.pump(0.0);
    InterstitialAd ad("i");
    ad.loadAd({});
    n.pumpFor(1.0);
    ad.show();
    Vec2 button = cardLayout(n.rt.camera().halfHeight).close.center();
    auto tap = [&] {
      n.rt.filterPointer({PointerAction::Down, {}, 0}, button);
      n.rt.filterPointer({PointerAction::Up, {}, 0}, button);
    };
    n.pumpFor(c.tooEarly);
    tap();
    EXPECT_TRUE(n.net.fullScreenAdShown());
    n.pumpFor(c.inTime - c.tooEarly);
    tap();
    EXPECT_FALSE(n.net.fullScreenAdShown());
  }
}

}  // namespace
}  // namespace bw
