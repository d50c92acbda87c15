// GoogleAdMobController: see google_admob_controller.h.
#include "ads/google_admob_controller.h"

#include "ads/event_binding.h"
#include "platform/core/decimal.h"
#include "state/game_context.h"

namespace bw {
namespace {

// Drives two ad networks: it loads and shows four ad formats of the primary one and asks Kivra to
// show its own. Each primary format has a slot that loading fills and showing reads. Primary
// events return through handlers wrapped by bind, which go quiet once alive_ is dropped; Kivra's
// arrive through the listener added in start. A rewarded show stores its label in reward first,
// and the reward events then meet in handleReward, which reads and clears it. awake has to come
// before start, because it settles which copy of the controller stays.
constexpr const char* kSimulatorDevice = "SIMULATOR";  // the network's id for emulators and simulators
// Callers must pass exactly this text as the label: handleReward compares the whole string, so
// "100 Coins" would match nothing.
constexpr const char* kCoinsReward = "100 coins";

}  // namespace

GoogleAdMobController*& GoogleAdMobController::Instance() { return GameContext::current().adController; }

GoogleAdMobController::GoogleAdMobController() : alive_(std::make_shared<int>(0)) {}

GoogleAdMobController::~GoogleAdMobController() {
  // The runtime always calls onDestroy first; this is for a controller that
  // was never given to a runtime.
  if (listening_) ads::Kivra::removeListener(this);
  // The comparison matters for a surplus copy: it dies while another controller holds the slot,
  // and clearing it blindly would leave the game without one.
  if (Instance() == this) Instance() = nullptr;
}

template <class Args>
typename ads::AdEvent<Args>::Handler GoogleAdMobController::bind(
    void (GoogleAdMobController::*handler)(const ads::AdSender&, const Args&)) {
  // The handler keeps only a weak token, so it does not prolong the controller's life. One bound
  // after onDestroy would be dead from the start, because a token made from an empty pointer
  // counts as expired.
  return bindWhileAlive(this, alive_, handler);
}

void GoogleAdMobController::awake() {
  // One controller for the whole game: a later copy goes at once, and being
  // destroyed it hears nothing more (no start, no calls).
  if (Instance() && Instance() != this) {
    sceneObject().destroy();
    // Returning here keeps the surplus copy from taking the slot or being kept alive across
    // scenes.
    return;
  }
  Instance() = this;
  sceneObject().keepAlive();
}

void GoogleAdMobController::start() {
  ads::MobileAds::setPauseOnFullScreenAd(true);
  // The listener is added before Kivra is initialized, so nothing reported during initialization
  // is missed.
  ads::Kivra::addListener(this);
  // Records that a removal is owed. onDestroy clears it again, so the destructor that follows does
  // not remove the listener a second time.
  listening_ = true;
  ads::Kivra::initialize(KivraGameId, IsKivraTestAds);
  ads::RequestConfiguration configuration;
  configuration.testDeviceIds = {kSimulatorDevice, TestingDeviceId};
  // Set before LoadAllAds so that the test devices are already known when the first ads are
  // requested.
  ads::MobileAds::setRequestConfiguration(configuration);
  LoadAllAds();
}

void GoogleAdMobController::onDestroy() {
  if (listening_) {
    ads::Kivra::removeListener(this);
    listening_ = false;
  }
  if (Instance() == this) Instance() = nullptr;
  // Whatever is still on its way to the handlers finds them gone.
  alive_.reset();
}

// [SECTION] Public operations

void GoogleAdMobController::LoadAllAds() {
  RequestBannerAd();
  RequestAndLoadInterstitialAd();
  RequestAndLoadRewardedAd();
  RequestAndLoadRewardedInterstitialAd();
}

// Builds a fresh request for each load, naming the same two test devices that start puts in the
// global configuration.
ads::AdRequest GoogleAdMobController::CreateAdRequest() const {
  ads::AdRequest request;
  request.addTestDevice(kSimulatorDevice);
  request.addTestDevice(TestingDeviceId);
  return request;
}

void GoogleAdMobController::RequestBannerAd() {
  // The old banner is destroyed explicitly before its slot is refilled. The first call finds the
  // slot empty and skips this.
  if (bannerView) bannerView->destroy();
  bannerView = std::make_unique<ads::BannerView>(BannerId, ads::AdSize::SmartBanner, ads::AdPosition::Top);
  // All handlers go on before loadAd, so an early answer cannot slip past them. The interstitial
  // shares these five, so their log lines do not tell which of the two formats spoke.
  bannerView->onAdLoaded().subscribe(bind(&GoogleAdMobController::HandleOnAdLoaded));
  bannerView->onAdFailedToLoad().subscribe(bind(&GoogleAdMobController::HandleOnAdFailedToLoad));
  bannerView->onAdOpening().subscribe(bind(&GoogleAdMobController::HandleOnAdOpened));
  bannerView->onAdClosed().subscribe(bind(&GoogleAdMobController::HandleOnAdClosed));
  bannerView->onAdLeavingApplication().subscribe(bind(&GoogleAdMobController::HandleOnAdLeavingApplication));
  bannerView->loadAd(CreateAdRequest());
}

void GoogleAdMobController::DestroyBannerAd() {
  // The slot keeps the destroyed banner.
  if (bannerView) bannerView->destroy();
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
  // As with the banner, a refill first destroys the old ad, so requesting again gives up one that
  // was loaded but not yet shown.
  if (interstitialAd) interstitialAd->destroy();
  interstitialAd = std::make_unique<ads::InterstitialAd>(InterstitiaId);
  interstitialAd->onAdLoaded().subscribe(bind(&GoogleAdMobController::HandleOnAdLoaded));
  interstitialAd->onAdFailedToLoad().subscribe(bind(&GoogleAdMobController::HandleOnAdFailedToLoad));
  interstitialAd->onAdOpening().subscribe(bind(&GoogleAdMobController::HandleOnAdOpened));
  interstitialAd->onAdClosed().subscribe(bind(&GoogleAdMobController::HandleOnAdClosed));
  interstitialAd->onAdLeavingApplication().subscribe(bind(&GoogleAdMobController::HandleOnAdLeavingApplication));
  interstitialAd->loadAd(CreateAdRequest());
}

bool GoogleAdMobController::interstitialLoaded() const {
  // Before start has filled the slot there is nothing to show.
  return interstitialAd && interstitialAd->isLoaded();
}

void GoogleAdMobController::ShowInterstitialAd() {
  if (interstitialLoaded()) {
    interstitialAd->show();
    return;
  }
  // Nothing is shown on this call. The request only prepares an ad for a later one, since
  // HandleOnAdLoaded logs and does not show it.
  RequestAndLoadInterstitialAd();
}

void GoogleAdMobController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->destroy();
}

void GoogleAdMobController::RequestAndLoadRewardedAd() {
  // The previous rewarded ad is dropped, not destroyed.
  rewardedAd = std::make_unique<ads::RewardedAd>(RewardedId);
  // The rewarded ad has handlers of its own because, unlike the banner and interstitial, it can
  // also fail to show and can earn a reward.
  rewardedAd->onAdLoaded().subscribe(bind(&GoogleAdMobController::HandleRewardedAdLoaded));
  rewardedAd->onAdFailedToLoad().subscribe(bind(&GoogleAdMobController::HandleRewardedAdFailedToLoad));
  rewardedAd->onAdOpening().subscribe(bind(&GoogleAdMobController::HandleRewardedAdOpening));
  rewardedAd->onAdFailedToShow().subscribe(bind(&GoogleAdMobController::HandleRewardedAdFailedToShow));
  rewardedAd->onUserEarnedReward().subscribe(bind(&GoogleAdMobController::HandleUserEarnedReward));
  rewardedAd->onAdClosed().subscribe(bind(&GoogleAdMobController::HandleRewardedAdClosed));
  rewardedAd->loadAd(CreateAdRequest());
}

void GoogleAdMobController::ShowRewardedAd(const std::string& userreward) {
  // With an empty slot the call only starts a load; userreward is not stored, so the caller has to
  // ask again with its label.
  if (!rewardedAd) {
    RequestAndLoadRewardedAd();
    return;
  }
  // Stored before show, so that the label is in place when HandleUserEarnedReward runs.
  reward = userreward;
  // Shown whether or not it has loaded: the network reports a show that fails.
  rewardedAd->show();
}

void GoogleAdMobController::RequestAndLoadRewardedInterstitialAd() {
  // The ad object does not exist until the load answers, so there is nothing to subscribe to yet.
  // The callback is not an ad event, so bind does not fit and the lambda checks its own weak token
  // before touching this.
  ads::RewardedInterstitialAd::load(
      RewardedInterstitialId, CreateAdRequest(),
      [this, alive = std::weak_ptr<int>(alive_)](std::unique_ptr<ads::RewardedInterstitialAd> ad,
                                                 const std::optional<std::string>& error) {
        if (!alive.expired()) adLoadCallback(std::move(ad), error);
      });
}

void GoogleAdMobController::adLoadCallback(std::unique_ptr<ads::RewardedInterstitialAd> ad,
                                           const std::optional<std::string>& error) {
  // A failed load is silent and leaves the previous one in its slot.
  if (error || !ad) return;
  // Takes ownership and releases the ad that was in the slot; the handlers below must be attached
  // again for each new ad.
  rewardedInterstitialAd = std::move(ad);
  rewardedInterstitialAd->onAdFailedToPresentFullScreenContent().subscribe(
      bind(&GoogleAdMobController::HandleAdFailedToPresent));
  rewardedInterstitialAd->onAdDidPresentFullScreenContent().subscribe(bind(&GoogleAdMobController::HandleAdDidPresent));
  rewardedInterstitialAd->onAdDidDismissFullScreenContent().subscribe(bind(&GoogleAdMobController::HandleAdDidDismiss));
  rewardedInterstitialAd->onPaidEvent().subscribe(bind(&GoogleAdMobController::HandlePaidEvent));
}

void GoogleAdMobController::ShowRewardedInterstitialAd(const std::string& userreward) {
  if (rewardedInterstitialAd) {
    // The label is set only when there is an ad to show; otherwise the call falls through to the
    // request and an earlier label stays.
    reward = userreward;
    rewardedInterstitialAd->show([this, alive = std::weak_ptr<int>(alive_)](const ads::Reward& earned) {
      if (!alive.expired()) userEarnedRewardCallback(earned);
    });
  }
  // Runs on both paths: after a show it fetches the next ad, and with an empty slot it fetches the
  // first.
  RequestAndLoadRewardedInterstitialAd();
}

void GoogleAdMobController::userEarnedRewardCallback(const ads::Reward& earned) {
  // The paid event hands out the reward for a rewarded interstitial.
  (void)earned;
}

void GoogleAdMobController::ShowKivraORAdmobInterstitial() {
  // Kivra has first claim, the primary interstitial second; a load is requested only when neither
  // could be shown.
  if (ads::Kivra::isReady()) {
    ads::Kivra::show();
    return;
  }
  if (interstitialLoaded()) {
    interstitialAd->show();
    return;
  }
  RequestAndLoadInterstitialAd();
}

void GoogleAdMobController::ShowAdmobORKivraInterstitial() {
  if (interstitialLoaded()) {
    logInfo("interstitial loaded");
    interstitialAd->show();
    return;
  }
  if (ads::Kivra::isReady()) {
    ads::Kivra::show();
  } else {
    logInfo("interstitial not loaded");
  }
  // Reached whenever the primary ad was not loaded, even if Kivra was shown instead, so that the
  // primary one may be ready next time.
  RequestAndLoadInterstitialAd();
}

void GoogleAdMobController::ShowKivraInterstitial() {
  // Readiness is left to the network: a show that cannot happen ends as failed.
  ads::Kivra::show();
}

void GoogleAdMobController::ShowKivraRewarded(const std::string& userreward) {
  if (ads::Kivra::isReady(KivraRewardedId)) {
    // Set inside the readiness check, so a call that shows nothing leaves the label alone.
    reward = userreward;
    ads::Kivra::show(KivraRewardedId);
  } else {
    logInfo("Kivra Rerwarded Ad is not Ready");
  }
}

// [SECTION] Reward handling

void GoogleAdMobController::handleReward() {
  // The label is unset until the first rewarded show, so it is tested before being read. With "100
  // coins" the line is logged once; the label then becomes "", and a second reward event logs
  // nothing.
  if (reward && *reward == kCoinsReward) logInfo(" give 100 coins to player");
  reward = "";
}

// [SECTION] Primary network handlers

void GoogleAdMobController::HandleOnAdLoaded(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("HandleAdLoaded event received");
}

void GoogleAdMobController::HandleOnAdFailedToLoad(const ads::AdSender&, const ads::AdErrorEventArgs& args) {
  logInfo("HandleFailedToReceiveAd event received with message: " + args.message);
}

void GoogleAdMobController::HandleOnAdOpened(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("HandleAdOpened event received");
}

void GoogleAdMobController::HandleOnAdClosed(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("HandleAdClosed event received");
}

void GoogleAdMobController::HandleOnAdLeavingApplication(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("HandleAdLeavingApplication event received");
}

void GoogleAdMobController::HandleRewardedAdLoaded(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("HandleRewardedAdLoaded event received");
}

void GoogleAdMobController::HandleRewardedAdFailedToLoad(const ads::AdSender&, const ads::AdErrorEventArgs& args) {
  logInfo("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}

void GoogleAdMobController::HandleRewardedAdOpening(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("HandleRewardedAdOpening event received");
}

void GoogleAdMobController::HandleRewardedAdFailedToShow(const ads::AdSender&, const ads::AdErrorEventArgs& args) {
  logInfo("HandleRewardedAdFailedToShow event received with message: " + args.message);
}

void GoogleAdMobController::HandleUserEarnedReward(const ads::AdSender&, const ads::Reward& earned) {
  // The label given to ShowRewardedAd decides the reward; the network's own amount and type only
  // go into the log line below, which therefore follows the coins line.
  handleReward();
  logInfo("HandleRewardedAdRewarded event received for " + writeDecimal(earned.amount) + " " + earned.type);
}

void GoogleAdMobController::HandleRewardedAdClosed(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("HandleRewardedAdClosed event received");
}

void GoogleAdMobController::HandleAdFailedToPresent(const ads::AdSender&, const ads::AdErrorEventArgs&) {
  logInfo("Rewarded interstitial ad has failed to present.");
}

void GoogleAdMobController::HandleAdDidPresent(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("Rewarded interstitial ad has presented.");
}

void GoogleAdMobController::HandleAdDidDismiss(const ads::AdSender&, const ads::AdEventArgs&) {
  logInfo("Rewarded interstitial ad has dismissed presentation.");
}

void GoogleAdMobController::HandlePaidEvent(const ads::AdSender&, const ads::AdValueEventArgs&) {
  // For a rewarded interstitial this is where the label is used up, since userEarnedRewardCallback
  // does nothing; the value in the event is not read.
  handleReward();
  logInfo("Rewarded interstitial ad has received a paid event.");
}

// [SECTION] Kivra listener

void GoogleAdMobController::OnKivraAdsReady(const std::string&) {}
void GoogleAdMobController::OnKivraAdsDidError(const std::string&) {}
void GoogleAdMobController::OnKivraAdsDidStart(const std::string&) {}

void GoogleAdMobController::OnKivraAdsDidFinish(const std::string&, ads::ShowResult showResult) {
  // Only a finished ad reaches handleReward. A failed one is logged as a warning, and a skipped
  // one passes without a line.
  switch (showResult) {
    case ads::ShowResult::Failed:
      logWarning("The ad did not finish due to an error.");
      break;
    case ads::ShowResult::Finished:
      handleReward();
      break;
    case ads::ShowResult::Skipped:
      break;
  }
}

}  // namespace bw
