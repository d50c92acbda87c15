// The banner's own strip: the runtime keeps it from the moment a banner is
// created until none is left (so the scene never moves when a banner loads or
// fails), the banner is drawn in Banner space filling it while loaded, and a
// press in the strip reaches neither the scene nor a card.
#include <gtest/gtest.h>

#include <cmath>

#include "app/sim_setup.h"
#include "platform/ads/test_ad_overlay.h"
#include "tests/unit/ads/test_networks_fixture.h"

namespace bw {
namespace {

using namespace bw::ads;
using test::at;
using test::kFrame;

// The banner's items in the overlay (Banner space only).
std::vector<OverlayItem> bannerItems(const Runtime& rt) {
  std::vector<OverlayItem> out;
  for (const OverlayItem& item : rt.overlay()) {
    if (item.space == OverlayItem::Space::Banner) out.push_back(item);
  }
  return out;
}

bool bannerDrawn(const Runtime& rt) {
  for (const OverlayItem& item : bannerItems(rt)) {
    if (item.kind == OverlayItem::Kind::Text && item.text == "Test banner") return true;
  }
  return false;
}

TEST(TestNetworks, TheBannerStripShowsOnceLoadedUntilDestroyed) {
  struct Case {
    const char* ads;
    bool drawn;  // once the load has answered
  } cases[] = {{"fill", true}, {"banner=fail", false}, {"banner=none", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    auto run = test::adsRun(c.ads);
    run->input("at 2 call GoogleAdMobController.DestroyBannerAd\n");
    // The strip is kept from the controller's start, before any answer.
    run->runUntil(0.4);
    EXPECT_TRUE(run->rt().bannerStrip());
    EXPECT_FALSE(bannerDrawn(run->rt()));
    run->runUntil(1.0);
    EXPECT_TRUE(run->rt().bannerStrip());
    EXPECT_EQ(bannerDrawn(run->rt()), c.drawn);
    // Nothing of the banner is drawn over the scene.
    for (const OverlayItem& item : run->rt().overlay()) EXPECT_EQ(item.space, OverlayItem::Space::Banner);
    run->runUntil(2.1);
    EXPECT_FALSE(run->rt().bannerStrip());
    EXPECT_TRUE(run->rt().overlay().empty());
  }
}

TEST(TestNetworks, TheStripIsKeptFromCreationThroughAFailedLoadUntilNoBannerIsLeft) {
  struct Case {
    const char* end;
    bool stripAfter;
  } cases[] = {
      {"destroyed", false},      {"dropped", false},  // no answer on its way: nothing holds it
      {"network goes", false},                        // the programs remove the networks
      {"other one kept", true},                       // a second banner, still there
      {"other one gone", false},                      // a second banner, destroyed too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    std::string end = c.end;
    ScriptRegistry registry;
    Runtime rt(registry);
    TestNetworkConfig config;
    config.banner = AdMode::Fail;
    auto net = std::make_unique<TestAdNetworks>(rt, config);
    installAdNetworks(net.get(), net.get());
    net->pump(0.0);
    auto banner = std::make_unique<BannerView>("b", AdSize::SmartBanner, AdPosition::Top);
    std::string failure;
    banner->onAdFailedToLoad().subscribe([&](const AdSender&, const AdErrorEventArgs& e) { failure = e.message; });
    EXPECT_TRUE(rt.bannerStrip()) << "from creation, before any load";
    banner->loadAd({});
    std::unique_ptr<BannerView> other;
    if (end.starts_with("other")) other = std::make_unique<BannerView>("b2", AdSize::SmartBanner, AdPosition::Top);
    for (int i = 0; i < 20; ++i) net->pump(kFrame);
    EXPECT_TRUE(rt.bannerStrip()) << "while the load is on its way";
    for (int i = 0; i < 40; ++i) net->pump(kFrame);
    EXPECT_EQ(failure, "No fill");
    EXPECT_TRUE(rt.bannerStrip()) << "after a failed load";
    EXPECT_FALSE(bannerDrawn(rt));

    if (end == "dropped") {
      banner.reset();
    } else if (end == "network goes") {
      removeAdNetworks(net.get(), net.get());
      net.reset();
    } else {
      banner->destroy();
      if (end == "other one gone") other->destroy();
    }
    if (net) net->pump(kFrame);
    EXPECT_EQ(rt.bannerStrip(), c.stripAfter);
    if (net) removeAdNetworks(net.get(), net.get());
  }
}

TEST(TestNetworks, APressInTheStripReachesNeitherTheSceneNorTheCard) {
  // A button reaching above the scene's top, under the strip: without the
  // strip's own filter a press there would land on it.
  const std::string scene = R"({"name":"Strip","camera":{"halfHeight":3},"objects":[
      {"name":"GoogleAdMobController","scripts":["GoogleAdMobController"]},
      {"name":"aboveTop","pos":[0,3.4],"sprite":{"image":"target_area.svg","order":5},"collider":"sprite",
       "button":{"message":"DestroyInterstitialAd","target":"GoogleAdMobController"}}]})";
  CardLayout card = cardLayout(3.0f);
  const std::string inStrip = "0,3.4";
  struct Case {
    const char* name;
    std::string input;
    size_t buttonTaps;
    long closedAt;  // frame of the card's close; 0: no card
    size_t clicks;  // the interstitial's leftApplication
  } cases[] = {
      {"a banner is configured", "at 1 tap " + inStrip + "\n", 0, 0, 0},
      {"no banner left", "at 1 call GoogleAdMobController.DestroyBannerAd\nat 1.5 tap " + inStrip + "\n", 1, 0, 0},
      {"released on the close button",
       "at 1 call GoogleAdMobController.ShowInterstitialAd\nat 3.5 press " + inStrip + "\nat 3.6 move " +
           at(card.close.center()) + "\nat 3.7 release\nat 4.0 tap " + at(card.close.center()) + "\n",
       0, 241, 0},
      {"released on the picture",
       "at 1 call GoogleAdMobController.ShowInterstitialAd\nat 3.5 press " + inStrip + "\nat 3.6 move " +
           at(card.picture.center()) + "\nat 3.7 release\n",
       0, 360, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimOptions o;
    test::SimRun run({scene}, test::gameRegistry(), o, makeSimHooks());
    run.input(c.input);
    run.runUntil(6.5);
    EXPECT_EQ(test::traceLines(run.trace(), "call", {"\"method\":\"DestroyInterstitialAd\""}).size(), c.buttonTaps);
    auto closes = test::traceLines(run.trace(), "ad", {"\"op\":\"overlayClose\""});
    ASSERT_EQ(closes.size(), c.closedAt ? 1u : 0u);
    if (c.closedAt) {
      EXPECT_EQ(test::frameOf(closes[0]), c.closedAt);
    }
    EXPECT_EQ(test::traceLines(run.trace(), "ad", {"\"op\":\"leftApplication\""}).size(), c.clicks);
    EXPECT_FALSE(run.rt().pointerHeld());
  }
}

TEST(TestNetworks, CardAndBannerKeepToTheScreenAtAnyCameraSize) {
  for (float halfHeight : {3.0f, 4.5f}) {
    SCOPED_TRACE(halfHeight);
    CardLayout l = cardLayout(halfHeight);
    float halfWidth = halfHeight * 16.0f / 9.0f;
    // The card, its close button and the fingertip around it lie in the scene.
    for (const Rect& r : {l.card, l.close, l.closeHit}) {
      EXPECT_GE(r.minX, -halfWidth);
      EXPECT_LE(r.maxX, halfWidth);
      EXPECT_GE(r.minY, -halfHeight);
      EXPECT_LE(r.maxY, halfHeight);
    }
  }
  // The banner fills its strip, whatever the strip's width: the yellow all
  // along with the edge line towards the scene, the icon a square at the
  // left, the text in the middle at about half the strip's height.
  for (float width : {kBannerStripWidth, 12.0f, 30.0f}) {
    SCOPED_TRACE(width);
    std::vector<OverlayItem> items;
    appendBanner(items, width);
    ASSERT_EQ(items.size(), 4u);
    for (const OverlayItem& item : items) EXPECT_EQ(item.space, OverlayItem::Space::Banner);
    const OverlayItem& fill = items[0];
    const OverlayItem& edge = items[1];
    const OverlayItem& icon = items[2];
    const OverlayItem& text = items[3];
    EXPECT_EQ(fill.kind, OverlayItem::Kind::Box);
    EXPECT_LE(fill.area.minX, 0.0f);
    EXPECT_GE(fill.area.maxX, width);
    EXPECT_FLOAT_EQ(fill.area.minY, 0.0f);
    EXPECT_FLOAT_EQ(fill.area.maxY, 1.0f);
    EXPECT_EQ(edge.kind, OverlayItem::Kind::Box);
    EXPECT_GE(edge.area.maxX, width);
    EXPECT_FLOAT_EQ(edge.area.minY, 0.0f);
    EXPECT_LT(edge.area.maxY, 0.15f);
    EXPECT_EQ(icon.image, "ad_banner.svg");
    EXPECT_FLOAT_EQ(icon.area.maxX - icon.area.minX, icon.area.maxY - icon.area.minY);
    EXPECT_GT(icon.area.minX, 0.0f);
    EXPECT_LT(icon.area.maxX, 1.0f);
    EXPECT_FLOAT_EQ(icon.area.minY, 1.0f - icon.area.maxY);
    EXPECT_EQ(text.text, "Test banner");
    EXPECT_FLOAT_EQ(text.area.center().x, width * 0.5f);
    EXPECT_FLOAT_EQ(text.area.center().y, 0.5f);
    EXPECT_NEAR(text.textSize, 0.45f, 0.03f);
  }
}

}  // namespace
}  // namespace bw
