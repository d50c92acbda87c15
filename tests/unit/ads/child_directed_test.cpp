// Ads for a children's game: every request the SDK sends carries the request
// configuration's child-directed, G-rating and non-personalised tags (the
// game's real scenes, from the menu through level 1); the test networks
// refuse a request without them, and the game's handlers log the refusal;
// Kivra is initialised for a child audience.
#include <gtest/gtest.h>

#include <set>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "state/scenes.h"
#include "tests/unit/ads/test_networks_fixture.h"

namespace bw {
namespace {

using namespace bw::ads;
using test::member;
using test::Networks;

// Compared word for word: one test puts "failed:" in front of it, another expects it at the end of
// the game's log lines. That second test also picks its lines by the lower-case word "refused", so
// the text has to keep it.
constexpr const char* kRefused =
    "Request refused: a children's app must send child-directed, G-rated, non-personalised requests";
// Expected as the message of Kivra's error event, and compared there as "error " followed by this
// whole text.
constexpr const char* kKivraRefused =
    "Initialisation refused: a children's app must initialise Kivra for a child audience";

// The three tags of an ad line, as the trace writes them.
std::string tagsOf(const std::string& line) {
  // Single spaces join the three values, so an empty rating still leaves its two spaces:
  // child-directed, no rating limit, not personalised reads "true  false".
  return member(line, "childDirected") + " " + member(line, "maxContentRating") + " " + member(line, "personalized");
}
constexpr const char* kChildTags = "true G false";

// [SECTION] The game's own requests

TEST(ChildDirected, EveryRequestFromTheMenuThroughLevel1IsTaggedForChildren) {
  // The run is stepped frame by frame because the input for level 1 and for the loading scene can
  // only be queued once the trace shows when each scene began.
  SimOptions o;
  o.scene = scenes::kMainMenu;
  test::SimRun run(test::gameRegistry(), o, makeSimHooks());
  run.input("at 7.0 tap @playButton\n");
  // A set, so it tells which scenes were entered but not in what order or how often.
  std::set<int> visited;
  // Kept across frames so that each trace line is handled once. Starting from the first line every
  // frame would queue the level's playthrough again and again.
  size_t scanned = 0;
  // Level 1 takes its playthrough 115 s; the loading scene moves on 6 s later.
  for (int frame = 0; frame <= 60 * 140; ++frame) {
    // One frame per step lets a scene line be seen right after it is written, before the times in
    // that scene's script have passed. The 140 s limit leaves some 12 s beyond the tap at 7 s, the
    // 115 s playthrough and the 6 s of loading.
    run.frames(1);
    const std::vector<std::string>& lines = run.trace().lines();
    for (; scanned < lines.size(); ++scanned) {
      if (member(lines[scanned], "ev") != "scene") continue;
      int index = std::stoi(member(lines[scanned], "index"));
      // The scripts count time from the scene's own start, so shiftedScript is given the moment of
      // the scene line as their offset.
      double t = std::stod(member(lines[scanned], "t"));
      visited.insert(index);
      if (index == scenes::kLevel1) {
        run.input(test::shiftedScript(test::readFile(std::string(BW_TEST_SCENES) + "/level1_playthrough.txt"), t));
      }
      // The interstitial's card is closed by script 2.6 s into the loading scene; the count of
      // overlayOpen lines below expects that one card in the whole run.
      if (index == scenes::kLoading) run.input(test::shiftedScript("at 2.6 close-ad\n", t));
    }
  }
  // Level 1 was played to its end: the loading scene asked for its interstitial.
  EXPECT_EQ(visited, (std::set<int>{scenes::kMainMenu, scenes::kLevel1, scenes::kLoading, scenes::kLevel2}));
  EXPECT_EQ(test::traceLines(run.trace(), "ad", {"\"op\":\"overlayOpen\""}).size(), 1u);

  // The game sets its configuration once, and that one call has to cover the loads of all the
  // scenes visited.
  auto configurations = test::traceLines(run.trace(), "ad", {"\"op\":\"setRequestConfiguration\""});
  ASSERT_EQ(configurations.size(), 1u);
  EXPECT_EQ(tagsOf(configurations[0]), kChildTags);
  // Collecting the kinds keeps the loop from passing on too few loads: with no load line at all
  // the tag check would never run, but the set compared below would then be empty.
  std::set<std::string> kinds;
  for (const std::string& load : test::traceLines(run.trace(), "ad", {"\"op\":\"load\""})) {
    kinds.insert(member(load, "kind"));
    EXPECT_EQ(tagsOf(load), kChildTags) << load;
  }
  // Native is not among the kinds on this route; the end screen's test covers it.
  EXPECT_EQ(kinds, (std::set<std::string>{"banner", "interstitial", "rewarded", "rewardedInterstitial"}));
  // A refusal is reported as a failed load, so an empty list also says that no request was refused
  // on the way.
  EXPECT_TRUE(test::traceLines(run.trace(), "ad", {"\"op\":\"failed\""}).empty());
  auto kivra = test::traceLines(run.trace(), "ad", {"\"net\":\"kivra\"", "\"op\":\"initialize\""});
  ASSERT_EQ(kivra.size(), 1u);
  EXPECT_EQ(member(kivra[0], "childAudience"), "true");
  // The message after << is only evaluated when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(run.logs("error").empty()) << run.logs("error").front();
}

TEST(ChildDirected, TheEndScreensNativeRequestsAreTaggedWithoutAnyConfigurationCall) {
  // Started on its own, the end screen has no ad controller: nobody sets a
  // request configuration, and the defaults tag the native panel's requests.
  SimOptions o;
  o.scene = scenes::kEnd;
  // Only Kivra is silenced. The kinds not named stay at fill, which the native request needs in
  // order to load.
  o.ads = "kivra=none";
  test::SimRun run(test::gameRegistry(), o, makeSimHooks());
  run.runUntil(3.0);
  EXPECT_TRUE(test::traceLines(run.trace(), "ad", {"\"op\":\"setRequestConfiguration\""}).empty());
  // The closing quote in the pattern matters: without it "load" would match the "loaded" lines
  // too, and these are counted separately below.
  auto loads = test::traceLines(run.trace(), "ad", {"\"kind\":\"native\"", "\"op\":\"load\""});
  // Without this the loop over the loads would pass when there are none.
  ASSERT_FALSE(loads.empty());
  for (const std::string& load : loads) EXPECT_EQ(tagsOf(load), kChildTags) << load;
  EXPECT_EQ(test::traceLines(run.trace(), "ad", {"\"kind\":\"native\"", "\"op\":\"loaded\""}).size(), 1u);
}

// [SECTION] Stamped on every kind; refused untagged

// One load of `kind` with `request`, through the SDK's ad objects or, when
// `direct`, handed to the network interface as it is. Records the answer:
// "loaded", "failed:<message>" or "" (none yet).
class OneLoad {
 public:
  // The load starts inside the constructor, so any request configuration has to be set before the
  // object is made. The callbacks hold this object's address, so it must stay where it is until
  // the answer has come.
  OneLoad(Networks& n, AdKind kind, const AdRequest& request, bool direct) {
    auto failed = [this](const AdSender&, const AdErrorEventArgs& e) { answer = "failed:" + e.message; };
    auto loaded = [this](const AdSender&, const AdEventArgs&) { answer = "loaded"; };
    // An error wins over the ad: with an error the answer is "failed:" and its text, without one
    // it is "loaded" for an ad and "null" for a missing ad.
    auto done = [this](bool ok, const std::optional<std::string>& error) {
      answer = error ? "failed:" + *error : (ok ? "loaded" : "null");
    };
    if (direct) {
      core_ = std::make_shared<AdCore>();
      core_->sender.kind = kind;
      // A rewarded interstitial gets no create call: through the SDK too it is made by a static
      // load and has no object beforehand.
      if (kind != AdKind::RewardedInterstitial) n.net.create(core_);
      // All the ways to answer are hooked up whatever the kind, as a load may answer through an
      // event, the native event or loadDone.
      core_->loaded.subscribe(loaded);
      core_->nativeLoaded.subscribe([this](const AdSender&, const NativeAdEventArgs&) { answer = "loaded"; });
      core_->failedToLoad.subscribe(failed);
      // This callback looks only at the error and passes true for the ad, so the direct path
      // cannot answer "null".
      core_->loadDone = [done](const std::shared_ptr<AdCore>&, const std::optional<std::string>& e) { done(true, e); };
      // The request goes out as the caller wrote it. Nothing stamps the configuration's tags on it
      // here, which is what lets an untagged request reach the network.
      n.net.load(core_, request);
      // Going on into the switch would start a second load, and the test asserts exactly one load
      // line.
      return;
    }
    switch (kind) {
      case AdKind::Banner:
        banner_ = std::make_unique<BannerView>("b", AdSize::SmartBanner, AdPosition::Top);
        banner_->onAdLoaded().subscribe(loaded);
        banner_->onAdFailedToLoad().subscribe(failed);
        banner_->loadAd(request);
        break;
      case AdKind::Interstitial:
        interstitial_ = std::make_unique<InterstitialAd>("i");
        interstitial_->onAdLoaded().subscribe(loaded);
        interstitial_->onAdFailedToLoad().subscribe(failed);
        interstitial_->loadAd(request);
        break;
      case AdKind::Rewarded:
        rewarded_ = std::make_unique<RewardedAd>("r");
        rewarded_->onAdLoaded().subscribe(loaded);
        rewarded_->onAdFailedToLoad().subscribe(failed);
        rewarded_->loadAd(request);
        break;
      case AdKind::RewardedInterstitial:
        RewardedInterstitialAd::load(
            "ri", request, [done](std::unique_ptr<RewardedInterstitialAd> ad, const std::optional<std::string>& e) {
              // The ad is dropped when the callback ends; only whether there was one goes into the
              // answer.
              done(ad != nullptr, e);
            });
        break;
      case AdKind::Native:
        native_ = std::make_unique<AdLoader>("n");
        native_->onNativeAdLoaded().subscribe([this](const AdSender&, const NativeAdEventArgs&) { answer = "loaded"; });
        native_->onAdFailedToLoad().subscribe(failed);
        native_->loadAd(request);
        break;
    }
  }
  // Stays empty until a callback writes it, which is how the test tells "no answer yet" from a
  // failure.
  std::string answer;

 private:
  // At most one of these pointers is set per object: the core for a direct load, else the ad of
  // the chosen kind. A rewarded interstitial loaded through the SDK sets none.
  std::shared_ptr<AdCore> core_;
  std::unique_ptr<BannerView> banner_;
  std::unique_ptr<InterstitialAd> interstitial_;
  std::unique_ptr<RewardedAd> rewarded_;
  std::unique_ptr<AdLoader> native_;
};

// Each of the five kinds goes through all twelve cases, on networks of its own each time.
TEST(ChildDirected, TheSdkTagsEveryKindOfRequestAndTheNetworksRefuseAnUntaggedOne) {
  const std::string refused = std::string("failed:") + kRefused;
  // Left at its defaults, which are expected to be the child tags already.
  RequestConfiguration childSafe;
  RequestConfiguration notChildDirected, ratedPG, unrated, personalised;
  // Each of these configurations changes a single tag, so each case shows that one wrong tag is
  // enough for a refusal.
  notChildDirected.childDirected = false;
  ratedPG.maxContentRating = MaxAdContentRating::PG;
  unrated.maxContentRating = MaxAdContentRating::NoLimit;
  personalised.personalized = true;
  // An untouched request is itself untagged: sent straight to the network it shows as "false
  // true" and is refused.
  AdRequest plain;
  AdRequest wronglyTagged;  // the SDK writes the tags, whatever the caller put
  wronglyTagged.childDirected = false;
  wronglyTagged.maxContentRating = MaxAdContentRating::MA;
  wronglyTagged.personalized = true;
  // Rightly tagged by the caller. It loads when handed to the network directly, but through the
  // SDK a personalised configuration overrules it and it is refused.
  AdRequest tagged;
  tagged.childDirected = true;
  tagged.maxContentRating = MaxAdContentRating::G;
  tagged.personalized = false;
  struct Case {
    const char* name;
    std::optional<RequestConfiguration> configuration;  // none: never set
    AdRequest request;
    bool direct;
    AdMode mode;
    const char* tags;  // on the load line
    std::string answer;
  } cases[] = {
      {"never configured", std::nullopt, plain, false, AdMode::Fill, kChildTags, "loaded"},
      {"configured by the game's call", childSafe, plain, false, AdMode::Fill, kChildTags, "loaded"},
      {"the caller's own tags", childSafe, wronglyTagged, false, AdMode::Fill, kChildTags, "loaded"},
      {"not child-directed", notChildDirected, plain, false, AdMode::Fill, "false G false", refused},
      {"rated PG", ratedPG, plain, false, AdMode::Fill, "true PG false", refused},
      {"no rating", unrated, plain, false, AdMode::Fill, "true  false", refused},
      {"personalised", personalised, tagged, false, AdMode::Fill, "true G true", refused},
      {"untagged, straight to the network", childSafe, plain, true, AdMode::Fill, "false  true", refused},
      {"tagged, straight to the network", std::nullopt, tagged, true, AdMode::Fill, kChildTags, "loaded"},
      {"refused before it could fail", personalised, plain, false, AdMode::Fail, "true G true", refused},
      {"tagged, failing", std::nullopt, plain, false, AdMode::Fail, kChildTags, "failed:No fill"},
      {"a network that never answers", notChildDirected, plain, false, AdMode::None, "false G false", ""},
  };
  for (AdKind kind :
       {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial, AdKind::Native}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << adKindName(kind) << ": " << c.name);
      TestNetworkConfig config;
      config.banner = config.interstitial = config.rewarded = config.rewardedInterstitial = config.native = c.mode;
      // A configuration must not outlast its networks. The last case of one kind sets an unfit
      // one, and the next kind's "never configured" case still expects the child tags.
      Networks n(config);
      n.net.pump(0.0);
      // Has to come before the load, whose tags are taken from the configuration in force when it
      // is sent.
      if (c.configuration) MobileAds::setRequestConfiguration(*c.configuration);
      OneLoad load(n, kind, c.request, c.direct);
      // A refusal comes as any failed load does: after the load delay.
      n.pumpFor(0.45);
      EXPECT_EQ(load.answer, "");
      // The two waits bracket the half-second delay: 27 frames make 0.45 s with no answer yet, and
      // 6 more make 0.55 s, by when it must be there.
      n.pumpFor(0.1);
      EXPECT_EQ(load.answer, c.answer);
      auto lines = test::traceLines(n.trace, "ad", {"\"op\":\"load\""});
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(tagsOf(lines[0]), c.tags);
      if (c.configuration) {
        auto configured = test::traceLines(n.trace, "ad", {"\"op\":\"setRequestConfiguration\""});
        ASSERT_EQ(configured.size(), 1u);
        const RequestConfiguration& set = *c.configuration;
        // The expected text is built from the configuration itself, so an empty rating name again
        // leaves two spaces.
        EXPECT_EQ(tagsOf(configured[0]), std::string(set.childDirected ? "true" : "false") + " " +
                                             contentRatingName(set.maxContentRating) + " " +
                                             (set.personalized ? "true" : "false"));
      }
    }
  }
}

TEST(ChildDirected, TheGameLogsARefusedRequestThroughItsOwnHandlers) {
  RequestConfiguration personalised;
  personalised.personalized = true;
  const std::string refused = kRefused;
  struct Case {
    const char* fixture;
    const char* input;
    std::vector<std::string> lines;  // the refusals' log lines, in order
  } cases[] = {
      // The controller's own loads at start went out tagged; these are its reloads.
      {"ads",
       "at 1 call GoogleAdMobController.LoadAllAds\n",
       {"HandleFailedToReceiveAd event received with message: " + refused,
        "HandleFailedToReceiveAd event received with message: " + refused,
        "HandleRewardedAdFailedToLoad event received with message: " + refused}},
      // The native panel's first request, at 0.5 s.
      {"native", "", {"Native ad failed to load: " + refused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    SimOptions o;
    o.assets = (test::fixtures() / c.fixture).string();
    test::SimRun run(test::gameRegistry(), o, makeSimHooks());
    // This frame has to run before the configuration changes: the controller's start loads then go
    // out with the child tags, and only requests made later are refused.
    run.frames(1);
    MobileAds::setRequestConfiguration(personalised);
    run.input(c.input);
    // Late enough for both fixtures: reloads asked for at 1 s are answered at about 1.5 s, the
    // native request of 0.5 s at about 1 s.
    run.runUntil(1.9);
    std::vector<std::string> refusals;
    for (const std::string& line : run.logs("info")) {
      if (line.find("refused") != std::string::npos) refusals.push_back(line);
    }
    // The whole list is compared, so an extra refusal, a missing one or another order fails as
    // well.
    EXPECT_EQ(refusals, c.lines);
    EXPECT_TRUE(run.logs("error").empty()) << run.logs("error").front();
  }
}

// [SECTION] Kivra

TEST(ChildDirected, KivraIsInitialisedForAChildAudienceAndRefusesOtherwise) {
  struct Case {
    const char* name;
    bool gamesCall;  // Kivra::initialize, as the game calls it; else the network without a child audience
    AdMode mode;
    const char* childAudience;
    bool ready;
    std::vector<std::string> events;  // with a show at 1 s, closed at 4 s
  } cases[] = {
      {"the game's call", true, AdMode::Fill, "true", true, {"ready", "started", "finished", "ready"}},
      {"no child audience", false, AdMode::Fill, "false", false, {std::string("error ") + kKivraRefused, "finished"}},
      {"no child audience, failing",
       false,
       AdMode::Fail,
       "false",
       false,
       {std::string("error ") + kKivraRefused, "finished"}},
      {"no child audience, never answering", false, AdMode::None, "false", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestNetworkConfig config;
    config.kivra = c.mode;
    Networks n(config);
    n.net.pump(0.0);
    if (c.gamesCall) {
      Kivra::initialize("1234567", true);
    } else {
      // The last argument is the child audience. The SDK call above has no such argument and is
      // expected to be traced with true, so false can only be tried on the network interface.
      n.net.initialize("1234567", true, false);
    }
    n.pumpFor(1.0);
    EXPECT_EQ(Kivra::isReady(), c.ready);
    // Shown even when not ready: a refused placement must still answer the show with "finished",
    // or the game would wait for it.
    Kivra::show();
    n.pumpFor(3.0);
    // Only the game's own call has a card up by now; in the other cases there is nothing to close
    // and the result is ignored.
    n.net.closeFullScreenAd();
    // Gives the placement time to become ready again after its show, which is the second "ready"
    // in the first case.
    n.pumpFor(1.0);
    auto init = test::traceLines(n.trace, "ad", {"\"net\":\"kivra\"", "\"op\":\"initialize\""});
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(member(init[0], "childAudience"), c.childAudience);
    std::vector<std::string> events;
    for (const std::string& line : test::traceLines(n.trace, "ad", {"\"net\":\"kivra\"", "\"dir\":\"event\""})) {
      std::string op = member(line, "op");
      // These two lines tell of the card on the screen and not of what Kivra reported, so they
      // stay out of the list.
      if (op == "overlayOpen" || op == "overlayClose") continue;
      events.push_back(op == "error" ? op + " " + member(line, "message") : op);
    }
    EXPECT_EQ(events, c.events);
  }
}

}  // namespace
}  // namespace bw
