// The ad controller as the game meets it, driven through the simulator on
// the ads fixture: the start order and the four loads, every log line of its
// handlers, reward handling, the two fall-through shows, and the single
// instance that survives scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ads/google_admob_controller.h"
#include "platform/ads/test_ad_overlay.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

using test::adOps;
using test::adsRun;
using test::count;
using test::member;

// Most tests here build a simulated run, give it a script of timed calls and taps, move the clock
// on, then compare the log lines and the recorded network calls with exact expected lists. The
// tables start a fresh run for each row, so a row never inherits a loaded ad or a stored label
// from the one before. One test skips the simulator: it builds a controller itself, calls its
// event handlers and catches the log through a replaced sink. Two pieces of state are shared
// beyond a single object, the controller's static instance and the log sink, and the order of
// steps in the tests follows from them.
constexpr const char* kGiveCoins = " give 100 coins to player";
// Expected both for the fixture's settings and for a controller with no authored fields, so
// changing the controller's default device or the one in the fixture means changing this too.
constexpr const char* kDefaultDevice = "3f2b8c1e-9a4d-4e7b-b6c2-5d1f0a8e7c94";

// The log lines of the load answers, which most rows are not about.
std::vector<std::string> infoWithoutLoads(const test::SimRun& run) {
  // Whole lines are compared, so a failed load is not filtered out and would still upset a row
  // that does not expect it. The relative order of the remaining lines is kept.
  std::vector<std::string> out;
  for (const std::string& l : run.logs("info")) {
    if (l != "HandleAdLoaded event received" && l != "HandleRewardedAdLoaded event received") out.push_back(l);
  }
  return out;
}

// [SECTION] Start

TEST(AdController, StartsBothNetworksInOrderThenLoadsOneAdOfEachKind) {
  // The expected values are text because they are compared with what member() cuts out of a trace
  // line, where a boolean reads as "true" or "false" without quotes.
  struct Case {
    const char* name;
    std::vector<std::string> scene;  // empty: the ads fixture
    const char* gameId;
    const char* testMode;
    const char* device;
    const char* interstitialUnit;
  } cases[] = {
      {"authored settings", {}, "1234567", "true", kDefaultDevice, "test-interstitial"},
      {"defaults",
       {R"({"name":"Bare","objects":[{"name":"GoogleAdMobController","scripts":["GoogleAdMobController"]}]})"},
       "1234567",
       "true",
       kDefaultDevice,
       ""},
      {"other settings",
       {R"({"name":"Other","objects":[{"name":"GoogleAdMobController","scripts":[{"class":"GoogleAdMobController",
           "fields":{"IsKivraTestAds":false,"KivraGameId":"42","InterstitiaId":"inter-7",
                     "TestingDeviceId":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"}}]}]})"},
       "42",
       "false",
       "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee",
       "inter-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<test::SimRun> run;
    // An empty list picks the fixture run. The other rows pass their scene as JSON text, which
    // lets the second row leave out the fields entirely and so pin the controller's defaults.
    if (c.scene.empty()) {
      run = adsRun();
    } else {
      SimOptions o;
      run = std::make_unique<test::SimRun>(c.scene, test::gameRegistry(), o, makeSimHooks());
    }
    // A single frame is enough for the start, so the list below is what the controller asks for at
    // once, without waiting for an answer from either network.
    run->frames(1);
    // Entries read "net kind op", with "-" where the call has no ad kind. The comparison is on the
    // whole list, so a missing, extra or swapped call fails it. The rewarded interstitial has a
    // load but no create, which makes eleven entries and not twelve.
    std::vector<std::string> expected = {
        "primary - setPauseOption",
        "kivra - addListener",
        "kivra - initialize",
        "primary - setRequestConfiguration",
        "primary banner create",
        "primary banner load",
        "primary interstitial create",
        "primary interstitial load",
        "primary rewarded create",
        "primary rewarded load",
        "primary rewardedInterstitial load",
    };
    EXPECT_EQ(adOps(run->trace(), "call"), expected);

    // These are the same calls as full trace lines, because the checks below need their arguments.
    // The positions match the list above: calls[0] is setPauseOption, calls[2] Kivra's initialize,
    // calls[3] the request configuration. Adding a call to the start order shifts the indexes used
    // from here on.
    auto calls = test::traceLines(run->trace(), "ad", {"\"dir\":\"call\""});
    // This has to stop the test on a mismatch, since the lines below index up to calls[10].
    ASSERT_EQ(calls.size(), expected.size());
    EXPECT_EQ(member(calls[0], "value"), "true");
    EXPECT_EQ(member(calls[2], "gameId"), c.gameId);
    EXPECT_EQ(member(calls[2], "testMode"), c.testMode);
    // member() returns a list as written, brackets and quotes included, so the expected text is
    // built the same way, with no space after the comma.
    std::string devices = std::string("[\"SIMULATOR\",\"") + c.device + "\"]";
    EXPECT_EQ(member(calls[3], "testDevices"), devices);
    // Every request carries the same two test devices, in that order.
    for (size_t i : {5u, 7u, 9u, 10u}) EXPECT_EQ(member(calls[i], "testDevices"), devices) << calls[i];
    EXPECT_EQ(member(calls[4], "size"), "smartBanner");
    EXPECT_EQ(member(calls[4], "position"), "top");
    // Index 6 is the interstitial's create call. The unit is given there and not with the load
    // that follows it.
    EXPECT_EQ(member(calls[6], "unit"), c.interstitialUnit);
  }
}

TEST(AdController, EachLoadAnswerIsLoggedWithItsOwnLine) {
  // A mode string is either one word for every ad or pairs such as "banner=fail,rewarded=none",
  // where the kinds not named fill as usual. Banner and interstitial share their handlers, so
  // "fill" gives the same line twice. The rewarded interstitial writes no line for either answer,
  // so its result is checked through the stored ad.
  struct Case {
    const char* ads;
    std::vector<std::string> lines;
    bool rewardedInterstitialStored;
  } cases[] = {
      {"fill",
       {"HandleAdLoaded event received", "HandleAdLoaded event received", "HandleRewardedAdLoaded event received"},
       true},
      {"fail",
       {"HandleFailedToReceiveAd event received with message: No fill",
        "HandleFailedToReceiveAd event received with message: No fill",
        "HandleRewardedAdFailedToLoad event received with message: No fill"},
       false},
      {"none", {}, false},
      {"banner=fail,rewarded=none",
       {"HandleFailedToReceiveAd event received with message: No fill", "HandleAdLoaded event received"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    auto run = adsRun(c.ads);
    run->runUntil(2.0);
    EXPECT_EQ(run->logs("info"), c.lines);
    // Stops the row here if there is no controller, because the next line dereferences the
    // instance.
    ASSERT_NE(GoogleAdMobController::Instance(), nullptr);
    EXPECT_EQ(GoogleAdMobController::Instance()->rewardedInterstitialAd != nullptr, c.rewardedInterstitialStored);
    // Checked for the "fail" row as well: a load that finds no ad is reported at info level, not
    // as a warning or an error.
    EXPECT_TRUE(run->logs("warning").empty());
    EXPECT_TRUE(run->logs("error").empty());
  }
}

// [SECTION] Full-screen shows and their lines

TEST(AdController, EveryShowEventWritesItsExactLine) {
  // The tap position is taken from the overlay's own layout, so the tapped row keeps hitting the
  // picture if the card is rearranged.
  ads::CardLayout card = ads::cardLayout(3.0f);
  Vec2 picture = card.picture.center();
  std::string tapPicture = std::to_string(picture.x) + "," + std::to_string(picture.y);
  // The two rows that ask twice show when the reward arrives. The rewarded ad refused at 1.5 s
  // logs its failure before the reward line, so the reward comes later in the show. The rewarded
  // interstitial refused at 1.2 s logs its failure after the paid event, so that event has already
  // come by then. In both rows the first show carries on to its closing line.
  struct Case {
    const char* name;
    const char* ads;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"interstitial",
       "fill",
       "at 1 call GoogleAdMobController.ShowInterstitialAd\n",
       {"HandleAdOpened event received", "HandleAdClosed event received"}},
      {"interstitial tapped",
       "fill",
       // The click goes through the parental gate first.
       "at 1 call GoogleAdMobController.ShowInterstitialAd\nat 1.5 tap " + tapPicture +
           "\nat 1.6 gate pass\nat 1.7 tap " + tapPicture + "\n",
       {"HandleAdOpened event received", "HandleAdLeavingApplication event received", "HandleAdClosed event received"}},
      {"rewarded",
       "fill",
       "at 1 call GoogleAdMobController.ShowRewardedAd \"x\"\n",
       {"HandleRewardedAdOpening event received", "HandleRewardedAdRewarded event received for 10 coins",
        "HandleRewardedAdClosed event received"}},
      {"rewarded asked twice",
       "fill",
       "at 1 call GoogleAdMobController.ShowRewardedAd \"x\"\nat 1.5 call GoogleAdMobController.ShowRewardedAd \"x\"\n",
       {"HandleRewardedAdOpening event received",
        "HandleRewardedAdFailedToShow event received with message: The ad has already been shown.",
        "HandleRewardedAdRewarded event received for 10 coins", "HandleRewardedAdClosed event received"}},
      {"rewarded not loaded",
       "rewarded=none",
       "at 1 call GoogleAdMobController.ShowRewardedAd \"x\"\n",
       {"HandleRewardedAdFailedToShow event received with message: The ad is not ready."}},
      {"rewarded interstitial",
       "fill",
       "at 1 call GoogleAdMobController.ShowRewardedInterstitialAd \"x\"\n",
       {"Rewarded interstitial ad has presented.", "Rewarded interstitial ad has received a paid event.",
        "Rewarded interstitial ad has dismissed presentation."}},
      {"rewarded interstitial asked again while on screen",
       "fill",
       "at 1 call GoogleAdMobController.ShowRewardedInterstitialAd \"x\"\n"
       "at 1.2 call GoogleAdMobController.ShowRewardedInterstitialAd \"x\"\n",
       {"Rewarded interstitial ad has presented.", "Rewarded interstitial ad has received a paid event.",
        "Rewarded interstitial ad has failed to present.", "Rewarded interstitial ad has dismissed presentation."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = adsRun(c.ads);
    run->input(c.input);
    // No row sends close-ad, so the clock has to run long enough for the closing line to come
    // without it. The shows start at 1 s, which leaves them seven seconds.
    run->runUntil(8.0);
    EXPECT_EQ(infoWithoutLoads(*run), c.lines);
    EXPECT_TRUE(run->logs("error").empty());
  }
}

// [SECTION] Reward handling

// The three reward events, straight on a controller: what the label does.
TEST(AdController, RewardHandlingGivesCoinsOnlyForTheExactLabel) {
  // Earned and Paid map to the two handlers of the primary network. The other three values all go
  // to OnKivraAdsDidFinish and differ only in the result passed.
  enum class Event { Earned, Paid, KivraFinished, KivraSkipped, KivraFailed };
  struct Case {
    Event event;
    // No value means that no label was ever set, which is not the same as an empty label, the
    // state left behind once a reward event has used it up.
    std::optional<std::string> label;
    int coins;  // " give 100 coins to player" lines
    // Earned, Paid and KivraFinished leave an empty label whatever was there, even when it matched
    // nothing or was never set. KivraSkipped and KivraFailed leave it untouched, so "100 coins" is
    // still there for a later event.
    std::optional<std::string> labelAfter;
    std::vector<std::string> info;  // after the give line, if any
    std::vector<std::string> warnings;
  } cases[] = {
      {Event::Earned, "100 coins", 1, "", {"HandleRewardedAdRewarded event received for 5 gems"}, {}},
      {Event::Earned, "", 0, "", {"HandleRewardedAdRewarded event received for 5 gems"}, {}},
      {Event::Earned, "100 Coins", 0, "", {"HandleRewardedAdRewarded event received for 5 gems"}, {}},
      {Event::Earned, std::nullopt, 0, "", {"HandleRewardedAdRewarded event received for 5 gems"}, {}},
      {Event::Paid, "100 coins", 1, "", {"Rewarded interstitial ad has received a paid event."}, {}},
      {Event::Paid, "100 coins ", 0, "", {"Rewarded interstitial ad has received a paid event."}, {}},
      {Event::Paid, std::nullopt, 0, "", {"Rewarded interstitial ad has received a paid event."}, {}},
      {Event::KivraFinished, "100 coins", 1, "", {}, {}},
      {Event::KivraFinished, "10 coins", 0, "", {}, {}},
      {Event::KivraFinished, std::nullopt, 0, "", {}, {}},
      {Event::KivraSkipped, "100 coins", 0, "100 coins", {}, {}},
      {Event::KivraSkipped, std::nullopt, 0, std::nullopt, {}, {}},
      {Event::KivraFailed, "100 coins", 0, "100 coins", {}, {"The ad did not finish due to an error."}},
  };
  for (const Case& c : cases) {
    // The event is printed as its number, since a scoped enum has no stream output of its own.
    // Earned is 0 and KivraFailed is 4.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.event) << " " << c.label.value_or("(none)"));
    std::vector<std::string> info, warnings;
    // The sink is global and this one writes into two local vectors by reference, so the previous
    // sink must be put back before they go out of scope. Whatever is not a warning lands in info,
    // so an unexpected error line would fail the info comparison.
    LogSink previous = setLogSink([&](LogLevel level, std::string_view text) {
      (level == LogLevel::Warning ? warnings : info).emplace_back(text);
    });
    {
      // The inner block ends the controller's life while the capturing sink is still in place, so
      // lines written by its constructor or destructor would be caught as well.
      GoogleAdMobController controller;
      controller.reward = c.label;
      ads::AdSender sender;
      switch (c.event) {
        case Event::Earned:
          // The network's reward is deliberately unlike the label: 5.0 "gems" gives "5 gems" in
          // the log, yet the row labelled "100 coins" still hands out coins. The label alone
          // decides about the coins, and the event's argument only feeds the line.
          controller.HandleUserEarnedReward(sender, {"gems", 5.0});
          break;
        case Event::Paid:
          controller.HandlePaidEvent(sender, {});
          break;
        case Event::KivraFinished:
          controller.OnKivraAdsDidFinish("video", ads::ShowResult::Finished);
          break;
        case Event::KivraSkipped:
          controller.OnKivraAdsDidFinish("video", ads::ShowResult::Skipped);
          break;
        case Event::KivraFailed:
          controller.OnKivraAdsDidFinish("video", ads::ShowResult::Failed);
          break;
      }
      // Read inside the block, because the controller is gone after it.
      EXPECT_EQ(controller.reward, c.labelAfter);
    }
    setLogSink(std::move(previous));
    // The comparison is on the count, so giving the coins twice for one event fails as well as not
    // giving them.
    EXPECT_EQ(count(info, kGiveCoins), static_cast<size_t>(c.coins));
    std::vector<std::string> rest;
    for (const std::string& l : info) {
      if (l != kGiveCoins) rest.push_back(l);
    }
    EXPECT_EQ(rest, c.info);
    // The coins come first, then the event's own line.
    if (c.coins && !c.info.empty()) {
      EXPECT_EQ(info.front(), kGiveCoins);
    }
    EXPECT_EQ(warnings, c.warnings);
  }
}

// The same, end to end: the label given with each rewarded show.
TEST(AdController, RewardedShowsHandTheirLabelToTheRewardEvent) {
  // The rows differ in when a label is stored. A rewarded ad that was created but has not loaded
  // still takes it, so in the "rewarded=none" row the label given at 1 s is paid out when Kivra's
  // interstitial finishes after 2 s. With no rewarded interstitial loaded, or with Kivra not
  // ready, the label is not stored at all and the controller keeps having none.
  struct Case {
    const char* ads;
    std::string input;
    int coins;
    std::optional<std::string> labelAfter;
    std::vector<std::string> lines;  // lines other than the coins, in order
  } cases[] = {
      {"fill",
       "at 1 call GoogleAdMobController.ShowRewardedAd \"100 coins\"\n",
       1,
       "",
       {"HandleRewardedAdOpening event received", "HandleRewardedAdRewarded event received for 10 coins",
        "HandleRewardedAdClosed event received"}},
      {"fill",
       "at 1 call GoogleAdMobController.ShowRewardedAd \"10 coins\"\n",
       0,
       "",
       {"HandleRewardedAdOpening event received", "HandleRewardedAdRewarded event received for 10 coins",
        "HandleRewardedAdClosed event received"}},
      {"fill",
       "at 1 call GoogleAdMobController.ShowRewardedAd \"\"\n",
       0,
       "",
       {"HandleRewardedAdOpening event received", "HandleRewardedAdRewarded event received for 10 coins",
        "HandleRewardedAdClosed event received"}},
      {"fill",
       "at 1 call GoogleAdMobController.ShowRewardedInterstitialAd \"100 coins\"\n",
       1,
       "",
       {"Rewarded interstitial ad has presented.", "Rewarded interstitial ad has received a paid event.",
        "Rewarded interstitial ad has dismissed presentation."}},
      {"fill",
       "at 1 call GoogleAdMobController.ShowRewardedInterstitialAd \"5 coins\"\n",
       0,
       "",
       {"Rewarded interstitial ad has presented.", "Rewarded interstitial ad has received a paid event.",
        "Rewarded interstitial ad has dismissed presentation."}},
      // No rewarded interstitial has loaded: nothing is shown and the label stays as it was.
      {"rewardedInterstitial=fail",
       "at 1 call GoogleAdMobController.ShowRewardedInterstitialAd \"100 coins\"\n",
       0,
       std::nullopt,
       {}},
      {"fill", "at 1 call GoogleAdMobController.ShowKivraRewarded \"100 coins\"\n", 1, "", {}},
      {"fill", "at 1 call GoogleAdMobController.ShowKivraRewarded \"1 coin\"\n", 0, "", {}},
      // Closed early: skipped, so the label waits for the next reward event.
      {"fill",
       "at 1 call GoogleAdMobController.ShowKivraRewarded \"100 coins\"\nat 1.5 close-ad\n",
       0,
       "100 coins",
       {}},
      {"kivra=notready",
       "at 1 call GoogleAdMobController.ShowKivraRewarded \"100 coins\"\n",
       0,
       std::nullopt,
       {"Kivra Rerwarded Ad is not Ready"}},
      // Kivra's interstitial finishing hands out a pending label too.
      {"rewarded=none",
       "at 1 call GoogleAdMobController.ShowRewardedAd \"100 coins\"\n"
       "at 2 call GoogleAdMobController.ShowKivraInterstitial\n",
       1,
       "",
       {"HandleRewardedAdFailedToShow event received with message: The ad is not ready."}},
      {"fill", "at 1 call GoogleAdMobController.ShowKivraInterstitial\n", 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto run = adsRun(c.ads);
    run->input(c.input);
    // The latest show starts at 2 s, so 9 s lets each one finish and send its reward event before
    // the label is read.
    run->runUntil(9.0);
    std::vector<std::string> info = infoWithoutLoads(*run);
    EXPECT_EQ(count(info, kGiveCoins), static_cast<size_t>(c.coins));
    // The coin lines are taken out after counting, so the expected lists need not say where they
    // fall. Their place before the event's own line is checked in the direct test above.
    std::erase(info, std::string(kGiveCoins));
    EXPECT_EQ(info, c.lines);
    ASSERT_NE(GoogleAdMobController::Instance(), nullptr);
    EXPECT_EQ(GoogleAdMobController::Instance()->reward, c.labelAfter);
    // This covers the show closed early too: a skipped Kivra ad is silent, and only a failed one
    // warns.
    EXPECT_TRUE(run->logs("warning").empty());
  }
}

// With no rewarded ad object yet, the show request creates and loads one and drops the label. The
// default mode fills that load, so running to 4 s also shows that the request is not remembered
// and carried out once an ad arrives.
TEST(AdController, RewardedShowBeforeAnyRewardedAdOnlyStartsALoad) {
  auto run = adsRun();
  // At 0 s the controller exists but its scene has not started yet.
  run->input("at 0 call GoogleAdMobController.ShowRewardedAd \"100 coins\"\n");
  run->runUntil(4.0);
  std::vector<std::string> calls = adOps(run->trace(), "call");
  // Guards the three indexes below. The start adds its own calls after these, so only a lower
  // bound is asked for.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "primary rewarded create");
  EXPECT_EQ(calls[1], "primary rewarded load");
  // The first call of the normal start order comes third here, which proves that the request ran
  // before the scene started.
  EXPECT_EQ(calls[2], "primary - setPauseOption");
  EXPECT_EQ(count(calls, "primary rewarded show"), 0u);
  EXPECT_FALSE(GoogleAdMobController::Instance()->reward.has_value());
  EXPECT_EQ(count(run->logs("info"), kGiveCoins), 0u);
}

TEST(AdController, KivraShowThatFailsIsAWarning) {
  auto run = adsRun("kivra=notready");
  run->input("at 1 call GoogleAdMobController.ShowKivraInterstitial\n");
  run->runUntil(2.0);
  // The refused show comes back as a failed finish, so this is the same line that the KivraFailed
  // row expects.
  EXPECT_EQ(run->logs("warning"), std::vector<std::string>{"The ad did not finish due to an error."});
  // The show was asked for without asking whether it was ready.
  EXPECT_EQ(adOps(run->trace(), "call", 1), std::vector<std::string>{"kivra video show"});
}

// [SECTION] Fall-through shows

TEST(AdController, FallThroughShowsTryEachNetworkInTurn) {
  // The two operations differ in more than their order. With the primary network first, an
  // interstitial that is not loaded is requested again even when Kivra then shows its own. With
  // Kivra first, a new primary load starts only when neither network had anything to show.
  struct Case {
    const char* operation;
    bool primaryLoaded;
    bool kivraReady;
    const char* shows;  // "primary", "kivra" or ""
    bool newPrimaryLoad;
    // Only the primary-first operation writes these lines, and it stays silent when Kivra steps
    // in: "interstitial not loaded" means that both networks had nothing.
    const char* line;  // info line, or ""
  } cases[] = {
      {"ShowAdmobORKivraInterstitial", true, true, "primary", false, "interstitial loaded"},
      {"ShowAdmobORKivraInterstitial", true, false, "primary", false, "interstitial loaded"},
      {"ShowAdmobORKivraInterstitial", false, true, "kivra", true, ""},
      {"ShowAdmobORKivraInterstitial", false, false, "", true, "interstitial not loaded"},
      {"ShowKivraORAdmobInterstitial", true, true, "kivra", false, ""},
      {"ShowKivraORAdmobInterstitial", true, false, "primary", false, ""},
      {"ShowKivraORAdmobInterstitial", false, true, "kivra", false, ""},
      {"ShowKivraORAdmobInterstitial", false, false, "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.operation << " primary " << c.primaryLoaded << " kivra " << c.kivraReady);
    // "none" leaves the primary load unanswered, so the ad is not loaded and no failure line
    // appears. The second row, for example, gives "interstitial=fill,kivra=notready".
    std::string ads = std::string("interstitial=") + (c.primaryLoaded ? "fill" : "none") +
                      ",kivra=" + (c.kivraReady ? "fill" : "notready");
    auto run = adsRun(ads);
    run->input(std::string("at 1 call GoogleAdMobController.") + c.operation + "\n");
    run->runUntil(1.5);
    // Counting from frame 1 leaves out the start's own create and load, so a count of 1 below is a
    // fresh request made by the operation.
    std::vector<std::string> calls = adOps(run->trace(), "call", 1);
    size_t primaryShows = count(calls, "primary interstitial show");
    size_t kivraShows = count(calls, "kivra video show");
    EXPECT_EQ(primaryShows, std::string(c.shows) == "primary" ? 1u : 0u);
    EXPECT_EQ(kivraShows, std::string(c.shows) == "kivra" ? 1u : 0u);
    EXPECT_EQ(count(calls, "primary interstitial create"), c.newPrimaryLoad ? 1u : 0u);
    EXPECT_EQ(count(calls, "primary interstitial load"), c.newPrimaryLoad ? 1u : 0u);
    std::vector<std::string> said;
    // Just the two lines in question are kept, because the load and show handlers write to info
    // during the same run.
    for (const std::string& l : run->logs("info")) {
      if (l == "interstitial loaded" || l == "interstitial not loaded") said.push_back(l);
    }
    // The first character tells whether a line is expected: for "" it is the terminating zero, and
    // the expected list is empty.
    EXPECT_EQ(said, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  }
}

// [SECTION] One controller for the whole game

TEST(AdController, ALaterCopyDestroysItselfAndTheFirstKeepsItsSettingsAndAds) {
  auto run = adsRun();
  run->input("at 1 load 2\nat 2 load 1\n");
  // Stops shortly before the first scene change, when the interstitial has had time to load.
  run->runUntil(0.9);
  GoogleAdMobController* first = GoogleAdMobController::Instance();
  ASSERT_NE(first, nullptr);
  // Kept as a bare address to compare with later. It owns nothing, so it must not be followed once
  // the controller might have replaced its ad.
  ads::InterstitialAd* loaded = first->interstitialAd.get();

  run->runUntil(1.1);  // scene 2, with its own controller, has started
  EXPECT_EQ(run->rt().sceneIndex(), 2);
  EXPECT_EQ(GoogleAdMobController::Instance(), first);
  // These are the values authored in the fixture's first scene. They must hold after the second
  // controller has come and gone.
  EXPECT_EQ(first->InterstitiaId, "test-interstitial");
  EXPECT_EQ(first->KivraGameId, "1234567");
  EXPECT_TRUE(first->IsKivraTestAds);
  EXPECT_EQ(first->interstitialAd.get(), loaded);
  // Instance() alone would not reveal a leftover copy, so the objects are counted by name. Each
  // comparison adds 0 or 1.
  int controllers = 0;
  for (ObjectId id : run->rt().objects()) controllers += run->rt().get(id)->name == "GoogleAdMobController";
  EXPECT_EQ(controllers, 1);
  // The copy never reached a network: no call since the first start.
  EXPECT_TRUE(adOps(run->trace(), "call", 1, 120).empty());

  // The loading scene still finds the first controller's loaded interstitial.
  run->runUntil(2.2);
  // By 2.2 s the loading scene has been running since 2 s and has asked for its show. Exactly one
  // is expected over the whole run.
  std::vector<std::string> shows = test::traceLines(run->trace(), "ad", {"\"op\":\"show\""});
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(member(shows[0], "id"), "2");
  // Counted over the whole trace with no frame range, so it covers both scene changes: neither
  // starts the network a second time.
  EXPECT_EQ(count(adOps(run->trace(), "call"), "kivra - initialize"), 1u);
  EXPECT_TRUE(run->logs("error").empty());
}

}  // namespace
}  // namespace bw
