// The SDK interfaces over our offline test networks: the mode text, what each
// kind answers per mode, when events arrive, the full-screen card (it takes
// every pointer, closes on its button, times out in the simulator, pauses the
// game only where the pause option applies), Kivra's placements, native
// creatives, and the game program's ad settings. The banner strip, the close
// button and the tags of a children's app have files of their own.
#include "platform/ads/test_networks.h"

#include <gtest/gtest.h>

#include "app/game_ads.h"
#include "app/run_ads.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/test_ad_overlay.h"
#include "tests/unit/ads/ads_test_support.h"
#include "tests/unit/ads/test_networks_fixture.h"

namespace bw {
namespace {

using namespace bw::ads;
using test::adOps;
using test::member;

using test::at;
using test::kFrame;
using test::Networks;
using test::overlayHasText;

// [SECTION] Modes

TEST(TestNetworks, ModeTextSetsEachKindOrIsRefusedWithAReason) {
  using M = AdMode;
  // On a refusal the six kinds are expected at fill, which is where a fresh configuration starts.
  struct Case {
    const char* text;
    bool ok;
    M banner, interstitial, rewarded, rewardedInterstitial, native, kivra;
    const char* error;  // part of the reason
  } cases[] = {
      {"fill", true, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, ""},
      {"fail", true, M::Fail, M::Fail, M::Fail, M::Fail, M::Fail, M::Fail, ""},
      {"none", true, M::None, M::None, M::None, M::None, M::None, M::None, ""},
      {"interstitial=fill,banner=fail,rewarded=none,kivra=notready", true, M::Fail, M::Fill, M::None, M::Fill, M::Fill,
       M::NotReady, ""},
      {"fail, banner = fill", true, M::Fill, M::Fail, M::Fail, M::Fail, M::Fail, M::Fail, ""},
      {"rewardedInterstitial=none,native=fail", true, M::Fill, M::Fill, M::Fill, M::None, M::Fail, M::Fill, ""},
      {"", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "empty"},
      {"sometimes", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "unknown ad mode \"sometimes\""},
      {"banner=fill,fail", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "must come first"},
      {"notready", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "kivra only"},
      {"banner=notready", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "notready"},
      {"dragon=fill", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "unknown ad kind \"dragon\""},
      {"banner=", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "unknown mode \"\""},
      {"fill,", false, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, M::Fill, "empty part"},
  };
  // A bare mode sets all six kinds and later parts change single ones: "fail, banner = fill"
  // leaves only the banner at fill, and the blanks do not count. In "banner=fill,fail" the bare
  // mode would undo the part before it, so it is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestNetworkConfig config;
    std::string error;
    EXPECT_EQ(parseAdModes(c.text, config, error), c.ok);
    EXPECT_EQ(config.banner, c.banner);
    EXPECT_EQ(config.interstitial, c.interstitial);
    EXPECT_EQ(config.rewarded, c.rewarded);
    EXPECT_EQ(config.rewardedInterstitial, c.rewardedInterstitial);
    EXPECT_EQ(config.native, c.native);
    EXPECT_EQ(config.kivra, c.kivra);
    // The reason is matched in part only, so its wording may grow around the piece given in the
    // table.
    if (!c.ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(TestNetworks, SimulatorRefusesABadAdsOption) {
  SimOptions o;
  std::string error;
  bool help = false;
  // The mode text is already checked while the arguments are parsed, so a typing mistake ends the
  // start and does not turn into a run with other ads than asked for.
  EXPECT_FALSE(parseSimArgs({"--ads", "banner=sometimes"}, o, error, help));
  EXPECT_NE(error.find("option --ads"), std::string::npos) << error;
  // The same options object is used again after the refusal, and a good text still goes through.
  EXPECT_TRUE(parseSimArgs({"--ads", "kivra=notready"}, o, error, help));
  EXPECT_EQ(o.ads, "kivra=notready");
}

// [SECTION] Loads

TEST(TestNetworks, EachKindAnswersItsLoadAfterTheDelayAsItsModeSays) {
  struct Case {
    AdKind kind;
    AdMode mode;
    const char* answer;  // "loaded", "failed:No fill" or "" (never)
  } cases[] = {
      {AdKind::Banner, AdMode::Fill, "loaded"},
      {AdKind::Banner, AdMode::Fail, "failed:No fill"},
      {AdKind::Banner, AdMode::None, ""},
      {AdKind::Interstitial, AdMode::Fill, "loaded"},
      {AdKind::Interstitial, AdMode::Fail, "failed:No fill"},
      {AdKind::Interstitial, AdMode::None, ""},
      {AdKind::Rewarded, AdMode::Fill, "loaded"},
      {AdKind::Rewarded, AdMode::Fail, "failed:No fill"},
      {AdKind::Rewarded, AdMode::None, ""},
      {AdKind::RewardedInterstitial, AdMode::Fill, "loaded"},
      {AdKind::RewardedInterstitial, AdMode::Fail, "failed:No fill"},
      {AdKind::RewardedInterstitial, AdMode::None, ""},
      {AdKind::Native, AdMode::Fill, "loaded"},
      {AdKind::Native, AdMode::Fail, "failed:No fill"},
      {AdKind::Native, AdMode::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << adKindName(c.kind) << " " << adModeName(c.mode));
    TestNetworkConfig config;
    // The five kinds share the mode, but only the kind under test is loaded in each case.
    config.banner = config.interstitial = config.rewarded = config.rewardedInterstitial = config.native = c.mode;
    // Set here although the other tests rely on the default, because the waits of 0.45 s and 0.55
    // s below are chosen around it.
    config.loadDelay = 0.5;
    // Declared before the ads, so it is destroyed after them and the networks are still there when
    // the ads go.
    Networks n(config);
    std::string answer;
    auto loaded = [&](const AdSender&, const AdEventArgs&) { answer = "loaded"; };
    auto failed = [&](const AdSender&, const AdErrorEventArgs& e) { answer = "failed:" + e.message; };
    std::unique_ptr<BannerView> banner;
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewarded;
    std::unique_ptr<AdLoader> native;
    // Keeps the ad beyond its callback, which would otherwise destroy it on return.
    std::unique_ptr<RewardedInterstitialAd> received;
    AdRequest request;
    request.addTestDevice("SIMULATOR");
    n.net.pump(0.0);
    switch (c.kind) {
      case AdKind::Banner:
        banner = std::make_unique<BannerView>("b", AdSize::SmartBanner, AdPosition::Top);
        banner->onAdLoaded().subscribe(loaded);
        banner->onAdFailedToLoad().subscribe(failed);
        banner->loadAd(request);
        break;
      case AdKind::Interstitial:
        interstitial = std::make_unique<InterstitialAd>("i");
        interstitial->onAdLoaded().subscribe(loaded);
        interstitial->onAdFailedToLoad().subscribe(failed);
        interstitial->loadAd(request);
        break;
      case AdKind::Rewarded:
        rewarded = std::make_unique<RewardedAd>("r");
        rewarded->onAdLoaded().subscribe(loaded);
        rewarded->onAdFailedToLoad().subscribe(failed);
        rewarded->loadAd(request);
        break;
      case AdKind::RewardedInterstitial:
        // This kind has no events to subscribe to: the ad or the error arrives in the callback.
        RewardedInterstitialAd::load(
            "ri", request, [&](std::unique_ptr<RewardedInterstitialAd> ad, const std::optional<std::string>& e) {
              // The error is looked at first, and "null" marks a callback that brought neither an
              // ad nor an error, which no case expects.
              answer = e ? "failed:" + *e : (ad ? "loaded" : "null");
              received = std::move(ad);
            });
        break;
      case AdKind::Native:
        native = std::make_unique<AdLoader>("n");
        // The headline is compared too, so a native ad that arrives with other content does not
        // count as loaded. The pointer is tested first, as the event might carry none.
        native->onNativeAdLoaded().subscribe([&](const AdSender&, const NativeAdEventArgs& e) {
          answer = e.nativeAd && e.nativeAd->headlineText() == "Bubble Bus Wash" ? "loaded" : "wrong creative";
        });
        native->onAdFailedToLoad().subscribe(failed);
        native->loadAd(request);
        break;
    }
    // Never from inside the call, and not before the delay.
    EXPECT_EQ(answer, "");
    // 27 frames of a sixtieth of a second, just short of the delay.
    n.pumpFor(0.45);
    EXPECT_EQ(answer, "");
    // Six more frames bring the clock to 0.55 s, past the delay.
    n.pumpFor(0.1);
    EXPECT_EQ(answer, c.answer);
    // Catches a late answer where none may come, and a second answer that differs from the first.
    n.pumpFor(5.0);
    EXPECT_EQ(answer, c.answer);
    if (interstitial) {
      EXPECT_EQ(interstitial->isLoaded(), std::string(c.answer) == "loaded");
    }
    if (rewarded) {
      EXPECT_EQ(rewarded->isLoaded(), std::string(c.answer) == "loaded");
    }
  }
}

// An answer belongs to the load and not to the object that asked: letting go of the object keeps
// the handlers alive, while destroy() cuts them off.
TEST(TestNetworks, ADroppedAdStillHearsItsAnswerButADestroyedOneDoesNot) {
  struct Case {
    const char* what;
    bool heard;
  } cases[] = {{"kept", true}, {"dropped", true}, {"destroyed", false}, {"loaded again", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Networks n;
    n.net.pump(0.0);
    int heard = 0;
    auto ad = std::make_unique<InterstitialAd>("i");
    ad->onAdLoaded().subscribe([&](const AdSender&, const AdEventArgs&) { ++heard; });
    ad->loadAd({});
    std::string what = c.what;
    // The change has to fall while the load is still under way, and 0.2 s is well inside the half
    // second it takes.
    n.pumpFor(0.2);
    if (what == "dropped") ad.reset();
    if (what == "destroyed") ad->destroy();
    if (what == "loaded again") ad->loadAd({});  // the first answer is stale now
    // Long enough for the second load, which starts its own delay at 0.2 s. If the stale first
    // answer were let through as well, the count would be 2.
    n.pumpFor(2.0);
    EXPECT_EQ(heard, c.heard ? 1 : 0);
  }
}

// [SECTION] Full-screen card

TEST(TestNetworks, NothingReachesTheSceneWhileACardIsUpNotEvenTheClosingTap) {
  // The tap points come from the card's layout at a camera half height of 3, so they move along if
  // the card's design changes.
  CardLayout card = cardLayout(3.0f);
  auto run = test::adsRun();
  run->input(
      "at 1 call GoogleAdMobController.ShowInterstitialAd\n"
      "at 1.5 tap @underCard\n"  // under the card
      "at 2.0 tap " +
      at(card.close.center()) +
      "\n"  // too early: no button yet
      "at 3.5 tap " +
      at(card.close.center()) +
      "\n"                        // closes it, and goes no further
      "at 4.0 tap @underClose\n"  // now the scene hears taps again
      "at 4.5 tap @underCard\n");
  run->runUntil(5.0);
  auto closes = test::traceLines(run->trace(), "ad", {"\"op\":\"overlayClose\""});
  ASSERT_EQ(closes.size(), 1u);
  // The tap at 3.5 s presses on frame 210 and lets go one frame later, and it is the release that
  // closes.
  EXPECT_EQ(test::frameOf(closes[0]), 211);  // the frame of the closing tap's release
  auto destroyCalls = test::traceLines(run->trace(), "call", {"\"method\":\"DestroyBannerAd\""});
  // One call only, from the tap at 4.0 s. The two earlier taps on the close button would add calls
  // if the card let them through to the button beneath.
  ASSERT_EQ(destroyCalls.size(), 1u);
  EXPECT_GE(test::frameOf(destroyCalls[0]), 240);
  auto kivraCalls = test::traceLines(run->trace(), "call", {"\"method\":\"ShowKivraInterstitial\""});
  ASSERT_EQ(kivraCalls.size(), 1u);
  // The tap at 4.5 s falls on frame 270. The one at 1.5 s hit the same place under the card and
  // must have left no call, hence the count of one.
  EXPECT_GE(test::frameOf(kivraCalls[0]), 270);
}

// The card takes presses that begin while it is up, but the release of an older press must still
// reach the scene, which would otherwise go on thinking the pointer is held.
TEST(TestNetworks, APressTheSceneBeganEndsInTheSceneWhenACardComesUp) {
  auto run = test::adsRun();
  run->input("at 0.9 press -4,-2\nat 1 call GoogleAdMobController.ShowInterstitialAd\nat 1.2 release\n");
  run->runUntil(1.1);
  // At 1.1 s the card has been up for about 0.1 s and the scene's own press is still going on.
  EXPECT_TRUE(run->rt().pointerHeld());
  run->runUntil(1.3);
  EXPECT_FALSE(run->rt().pointerHeld());
  EXPECT_TRUE(run->rt().overlay().size() > 0);
}

TEST(TestNetworks, InTheSimulatorACardClosesAfterFiveSecondsOrAtCloseAd) {
  struct Case {
    const char* input;
    // Counted at 60 frames a second from the card's opening at 1 s: a close-ad at 4 s means 3 s on
    // screen, so 180 frames.
    long framesUp;
    // The 2 s close delay decides: one second on screen is "skipped", three seconds or the timeout
    // at five are "finished".
    const char* kivraResult;
  } cases[] = {
      {"", 300, "finished"},
      {"at 2 close-ad\n", 60, "skipped"},  // before it could be closed by a tap: not watched
      {"at 4 close-ad\n", 180, "finished"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto run = test::adsRun();
    run->input(std::string("at 1 call GoogleAdMobController.ShowKivraInterstitial\n") + c.input);
    run->runUntil(8.0);
    auto opens = test::traceLines(run->trace(), "ad", {"\"op\":\"overlayOpen\""});
    auto closes = test::traceLines(run->trace(), "ad", {"\"op\":\"overlayClose\""});
    ASSERT_EQ(opens.size(), 1u);
    ASSERT_EQ(closes.size(), 1u);
    // Taking the difference leaves out the exact frame on which the show call opened the card.
    EXPECT_EQ(test::frameOf(closes[0]) - test::frameOf(opens[0]), c.framesUp);
    auto finished = test::traceLines(run->trace(), "ad", {"\"op\":\"finished\""});
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(member(finished[0], "result"), c.kivraResult);
    EXPECT_FALSE(overlayHasText(run->rt(), "Test ad"));
  }
}

TEST(TestNetworks, ThePauseOptionPausesTheGameOnlyWhereItApplies) {
  struct Case {
    bool applies;
    bool option;
    bool pausedWhileUp;
  } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  // The game may pause only when both flags are set; either one alone changes nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "applies " << c.applies << " option " << c.option);
    TestNetworkConfig config;
    config.pauseOptionApplies = c.applies;
    // Gives the card an end of its own, so that the last part can see the pause lifted without a
    // tap.
    config.autoClose = 5.0;
    Networks n(config);
    n.net.pump(0.0);
    // Set before the show, which is where the option takes effect: the pause is checked right
    // after show() with no frame in between.
    MobileAds::setPauseOnFullScreenAd(c.option);
    InterstitialAd ad("i");
    ad.loadAd({});
    n.pumpFor(1.0);
    ASSERT_TRUE(ad.isLoaded());
    ad.show();
    EXPECT_EQ(n.rt.paused(), c.pausedWhileUp);
    n.pumpFor(2.0);
    EXPECT_EQ(n.rt.paused(), c.pausedWhileUp);
    // The networks' clock runs on behind a paused game, so the card still times out.
    n.pumpFor(3.5);
    // 2 s and 3.5 s make 5.5 s, past the 5 s timeout, and the game must be running again once the
    // card is gone.
    EXPECT_FALSE(n.net.fullScreenAdShown());
    EXPECT_FALSE(n.rt.paused());
  }
}

TEST(TestNetworks, OneFullScreenAdAtATime) {
  Networks n;
  n.net.pump(0.0);
  InterstitialAd first("a");
  RewardedAd second("b");
  std::string failure;
  second.onAdFailedToShow().subscribe([&](const AdSender&, const AdErrorEventArgs& e) { failure = e.message; });
  first.loadAd({});
  second.loadAd({});
  n.pumpFor(1.0);
  // The first ad takes the screen and the second is turned away with a failure to show. It is not
  // queued behind the first.
  first.show();
  second.show();
  n.pumpFor(0.1);
  EXPECT_EQ(failure, "Another ad is already on screen.");
  // It stays loaded for a later show.
  EXPECT_TRUE(second.isLoaded());
  // The result says whether a card was there to close, so a second call right after gives false.
  EXPECT_TRUE(n.net.closeFullScreenAd());
  EXPECT_FALSE(n.net.closeFullScreenAd());
  // A shown ad is used up, unlike the one that was turned away.
  EXPECT_FALSE(first.isLoaded());
}

// [SECTION] Kivra

TEST(TestNetworks, KivraPlacementsGetReadyByThemselvesAsTheModeSays) {
  struct Case {
    AdMode mode;
    bool readyAfterDelay;
    // In the fail mode the error comes without a show, while "notready" reports nothing until a
    // show is answered as failed. With "none" even the show gets no answer.
    std::vector<std::string> events;  // ops, in order, with the show at 1 s closed at 4 s
  } cases[] = {
      {AdMode::Fill, true, {"ready video", "started video", "finished video finished", "ready video"}},
      {AdMode::Fail, false, {"error -", "finished video failed"}},
      {AdMode::NotReady, false, {"finished video failed"}},
      {AdMode::None, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(adModeName(c.mode));
    TestNetworkConfig config;
    config.kivra = c.mode;
    Networks n(config);
    n.net.pump(0.0);
    Kivra::initialize("1234567", true);
    // As with loads, nothing happens inside the call itself, and readiness waits for the delay.
    EXPECT_FALSE(Kivra::isReady());
    n.pumpFor(0.6);
    EXPECT_EQ(Kivra::isReady(), c.readyAfterDelay);
    // The rewarded placement gets ready along with the default one, although the expected events
    // hold a ready line for "video" only.
    EXPECT_EQ(Kivra::isReady("KivraRewardedID"), c.readyAfterDelay);
    n.pumpFor(0.4);
    // Without an id the show goes to the "video" placement, as the events confirm.
    Kivra::show();
    // While its ad is on screen a placement is not ready.
    EXPECT_FALSE(Kivra::isReady());
    n.pumpFor(3.0);
    // After 3 s the card is past its close delay, so the result is "finished". In the other modes
    // there is no card and the call does nothing.
    n.net.closeFullScreenAd();
    // Time for the placement to refill, so the fill mode ends with a second "ready video".
    n.pumpFor(1.0);
    EXPECT_EQ(Kivra::isReady(), c.readyAfterDelay);
    std::vector<std::string> events;
    for (const std::string& line : test::traceLines(n.trace, "ad", {"\"net\":\"kivra\"", "\"dir\":\"event\""})) {
      std::string op = member(line, "op");
      if (op == "overlayOpen" || op == "overlayClose") continue;
      std::string kind = member(line, "kind");
      // The dash stands in for a line without a kind, such as the error, so each entry keeps its
      // shape: "error -" next to "finished video failed".
      std::string e = op + " " + (kind.empty() ? "-" : kind);
      if (!member(line, "result").empty()) e += " " + member(line, "result");
      events.push_back(e);
    }
    EXPECT_EQ(events, c.events);
  }
}

// Records what a Kivra listener hears.
class Ear : public KivraListener {
 public:
  void OnKivraAdsReady(const std::string& id) override { heard.push_back("ready " + id); }
  void OnKivraAdsDidError(const std::string& message) override { heard.push_back("error " + message); }
  void OnKivraAdsDidStart(const std::string& id) override { heard.push_back("start " + id); }
  void OnKivraAdsDidFinish(const std::string& id, ShowResult r) override {
    heard.push_back("finish " + id + " " + showResultName(r));
  }
  // One list for all four calls, so the order between different kinds of events is checked as
  // well.
  std::vector<std::string> heard;
};

TEST(TestNetworks, KivraListenersHearUntilTheyAreRemoved) {
  Networks n;
  n.net.pump(0.0);
  Ear kept, removed;
  Kivra::addListener(&kept);
  Kivra::addListener(&removed);
  Kivra::addListener(&kept);  // once is enough
  Kivra::initialize("1", true);
  n.pumpFor(0.6);
  // Removed between the ready event and the show, so of the four expected kinds of news it has
  // heard only the first.
  Kivra::removeListener(&removed);
  Kivra::show("KivraRewardedID");
  n.pumpFor(0.1);
  // Closed after 0.1 s, well before the close delay, which makes the result "skipped".
  n.net.closeFullScreenAd();
  n.pumpFor(0.1);
  // Each entry stands here once although this listener was added twice.
  EXPECT_EQ(kept.heard,
            (std::vector<std::string>{"ready video", "start KivraRewardedID", "finish KivraRewardedID skipped"}));
  EXPECT_EQ(removed.heard, std::vector<std::string>{"ready video"});
  // The listener was registered by its address and lives on this test's stack, so it has to be
  // taken off before the test returns.
  Kivra::removeListener(&kept);
}

// [SECTION] Native

TEST(TestNetworks, NativeAdsCarryOurCreativeAndRememberWhereItIsShown) {
  test::SimRun run({R"({"name":"Panel","objects":[{"name":"icon","rawImage":{"image":"ad_native_icon.svg"}},
                       {"name":"headline","text":{"text":""}}]})"},
                   test::gameRegistry());
  TestAdNetworks net(run.rt(), {});
  // Only the ad interface is installed; the null leaves Kivra out, which this test does not use.
  // The removal below passes the same pair.
  installAdNetworks(&net, nullptr);
  net.pump(0.0);
  std::shared_ptr<NativeAd> got;
  AdLoader loader("native-unit");
  loader.onNativeAdLoaded().subscribe([&](const AdSender&, const NativeAdEventArgs& e) { got = e.nativeAd; });
  loader.loadAd({});
  // 40 frames make about 0.67 s, enough for the default delay.
  for (int i = 0; i < 40; ++i) net.pump(kFrame);
  // Taken away before the checks: the native ad is held by its shared pointer, and its content and
  // registrations can still be used without installed networks.
  removeAdNetworks(&net, nullptr);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->iconTexture(), "ad_native_icon.svg");
  EXPECT_EQ(got->adChoicesLogoTexture(), "ad_choices.svg");
  EXPECT_EQ(got->imageTextures(), std::vector<std::string>{"ad_native_image.svg"});
  EXPECT_EQ(got->callToActionText(), "Play");
  EXPECT_EQ(got->advertiserText(), "Test advertiser");
  EXPECT_TRUE(got->registerIconImageGameObject(run.rt().find("icon")));
  EXPECT_TRUE(got->registerHeadlineTextGameObject(run.rt().find("headline")));
  // Registering an object that is not in the scene is answered with false and does not throw.
  EXPECT_FALSE(got->registerAdvertiserTextGameObject(run.rt().find("noSuchObject")));
  // One missing object spoils the whole list: the icon does exist, yet nothing of the list is
  // remembered, as the empty imageObjects() below shows.
  EXPECT_FALSE(got->registerImageGameObjects({run.rt().find("icon"), run.rt().find("noSuchObject")}));
  EXPECT_EQ(got->iconObject(), run.rt().find("icon").id());
  EXPECT_TRUE(got->imageObjects().empty());
}

// [SECTION] Without networks

TEST(TestNetworks, WithoutInstalledNetworksNothingLoadsAndNothingBreaks) {
  // Relies on earlier tests having taken their networks away, which the fixture does in its
  // destructor.
  int heard = 0;
  InterstitialAd ad("i");
  ad.onAdLoaded().subscribe([&](const AdSender&, const AdEventArgs&) { ++heard; });
  ad.loadAd({});
  ad.show();
  EXPECT_FALSE(ad.isLoaded());
  EXPECT_FALSE(Kivra::isReady());
  // The calls are made with nothing behind them on purpose: a game without ads goes through the
  // same code and must simply carry on.
  Kivra::show();
  ad.destroy();
  EXPECT_EQ(heard, 0);
}

TEST(TestNetworks, AnAdOutlivingItsNetworkGoesQuiet) {
  // Declared outside the block so that it lives on after the networks it was loaded on.
  std::unique_ptr<InterstitialAd> ad;
  {
    Networks n;
    n.net.pump(0.0);
    ad = std::make_unique<InterstitialAd>("i");
    ad->loadAd({});
    n.pumpFor(1.0);
    EXPECT_TRUE(ad->isLoaded());
  }
  // New networks do not take over an old ad: it counts as not loaded, and showing it puts no card
  // on their screen.
  Networks other;
  EXPECT_FALSE(ad->isLoaded());
  ad->show();
  EXPECT_FALSE(other.net.fullScreenAdShown());
}

// [SECTION] The game program's settings

TEST(GameAds, TheSettingsChooseModesAndDelay) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    // The banner is looked at about 0.1 s before this time, when it must still be silent, and
    // again just after it.
    double loadedBy;     // seconds by which the banner has answered
    const char* answer;  // "loaded" or "failed"
    const char* error;   // part of a logged error, or ""
  } cases[] = {
      {{{"ads", "fill"}, {"adsDelay", "0.5"}}, 0.55, "loaded", ""},
      {{{"ads", "banner=fail"}}, 0.55, "failed", ""},
      {{{"ads", "fill"}, {"adsDelay", "2"}}, 2.05, "loaded", ""},
      {{{"ads", "sometimes"}}, 0.55, "loaded", "\"ads\""},
      {{{"ads", "fill"}, {"adsDelay", "-1"}}, 0.55, "loaded", "\"adsDelay\""},
      {{{"ads", "fill"}, {"adsDelay", "soon"}}, 0.55, "loaded", "\"adsDelay\""},
  };
  // A setting that cannot be used is logged and the default takes its place: "sometimes" still
  // fills, and a delay of "-1" or "soon" becomes the usual half second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.front().second);
    std::vector<std::string> errors;
    // Collects the errors logged while the settings are read. The earlier sink is kept so that it
    // can be put back.
    LogSink previous = setLogSink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    ScriptRegistry registry;
    Runtime rt(registry);
    // The settings have to be in place before gameAdConfig reads them below.
    for (auto [key, value] : c.settings) rt.settings().set(key, value);
    RunAds gameAds;
    gameAds.install(rt, gameAdConfig(rt));
    gameAds.pump(0.0);
    std::string answer;
    BannerView banner("b", AdSize::SmartBanner, AdPosition::Top);
    banner.onAdLoaded().subscribe([&](const AdSender&, const AdEventArgs&) { answer = "loaded"; });
    banner.onAdFailedToLoad().subscribe([&](const AdSender&, const AdErrorEventArgs&) { answer = "failed"; });
    banner.loadAd({});
    double t = 0.0;
    // The clock variable is shared by both loops, so the second goes on where the first stopped:
    // for 0.55 it runs to about 0.45 s first and then just past 0.55 s.
    for (; t < c.loadedBy - 0.1; t += kFrame) gameAds.pump(kFrame);
    EXPECT_EQ(answer, "");
    for (; t < c.loadedBy + 1e-9; t += kFrame) gameAds.pump(kFrame);
    EXPECT_EQ(answer, c.answer);
    gameAds.remove();
    // The sink refers to this round's error list, so it must be gone before the round ends. Only
    // non-fatal checks stand before this line; an ASSERT there could leave the function with the
    // sink still set.
    setLogSink(std::move(previous));
    // An empty text in the table means that no error may be logged at all.
    if (*c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

// The simulator closes a card after 5 s, but with the game program's settings it has no timeout.
TEST(GameAds, AFullScreenAdStaysUntilTheChildClosesIt) {
  ScriptRegistry registry;
  Runtime rt(registry);
  rt.settings().set("ads", "fill");
  RunAds gameAds;
  gameAds.install(rt, gameAdConfig(rt));
  gameAds.pump(0.0);
  InterstitialAd ad("i");
  ad.loadAd({});
  for (int i = 0; i < 60; ++i) gameAds.pump(kFrame);
  ad.show();
  // 1800 frames, or 30 s, which is six times the simulator's limit.
  for (int i = 0; i < 60 * 30; ++i) gameAds.pump(kFrame);
  EXPECT_TRUE(overlayHasText(rt, "Test ad"));
  // The ad is still up at this point, so the check that follows also covers networks removed in
  // the middle of a show.
  gameAds.remove();
  // The networks hand the overlay back when they go.
  EXPECT_TRUE(rt.overlay().empty());
}

}  // namespace
}  // namespace bw
