// GoogleAdMobController: the game's one ad controller, alive for the whole
// process from the first scene that holds it.
//
// At start it configures both networks (the primary one and Kivra) and loads
// a banner, an interstitial, a rewarded ad and a rewarded interstitial.
// Scene scripts then ask it, through the class-wide Instance, to show
// interstitials: the loading scene the primary one, level 3 and the end
// screen Kivra's. Nothing in the game waits for an ad or reads a result:
// every outcome is a log line, and a reward is only a label whose one effect
// is the line " give 100 coins to player".
//
// Later copies (a scene that carries its own controller) destroy their object
// as soon as they are created and never touch the networks.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/kivra.h"
#include "platform/ads/primary_ads.h"
#include "platform/core/script.h"

namespace bw {

class GoogleAdMobController : public Script<GoogleAdMobController>, public ads::KivraListener {
 public:
  static constexpr std::string_view kClassName = "GoogleAdMobController";
  static auto methods() {
    using C = GoogleAdMobController;
    static const Method<C> table[] = {
        method("LoadAllAds", &C::LoadAllAds),
        method("RequestBannerAd", &C::RequestBannerAd),
        method("DestroyBannerAd", &C::DestroyBannerAd),
        method("RequestAndLoadInterstitialAd", &C::RequestAndLoadInterstitialAd),
        method("ShowInterstitialAd", &C::ShowInterstitialAd),
        method("DestroyInterstitialAd", &C::DestroyInterstitialAd),
        method("RequestAndLoadRewardedAd", &C::RequestAndLoadRewardedAd),
        method("ShowRewardedAd", &C::ShowRewardedAd),
        method("RequestAndLoadRewardedInterstitialAd", &C::RequestAndLoadRewardedInterstitialAd),
        method("ShowRewardedInterstitialAd", &C::ShowRewardedInterstitialAd),
        method("ShowKivraORAdmobInterstitial", &C::ShowKivraORAdmobInterstitial),
        method("ShowAdmobORKivraInterstitial", &C::ShowAdmobORKivraInterstitial),
        method("ShowKivraInterstitial", &C::ShowKivraInterstitial),
        method("ShowKivraRewarded", &C::ShowKivraRewarded),
    };
    return std::span(table);
  }
  // The identifiers and switches are authored in the scene that holds the
  // controller; these defaults are what it has when nothing is set there.
  static auto fields() {
    using C = GoogleAdMobController;
    static const Field<C> table[] = {
        field("IsKivraTestAds", &C::IsKivraTestAds),
        field("KivraGameId", &C::KivraGameId),
        field("KivraRewardedId", &C::KivraRewardedId),
        field("BannerId", &C::BannerId),
        field("InterstitiaId", &C::InterstitiaId),
        field("RewardedId", &C::RewardedId),
        field("RewardedInterstitialId", &C::RewardedInterstitialId),
        field("TestingDeviceId", &C::TestingDeviceId),
    };
    return std::span(table);
  }

  /// The run's single live controller (kept in its GameContext), or none
  /// until the first one is created.
  static GoogleAdMobController*& Instance();

  GoogleAdMobController();
  ~GoogleAdMobController() override;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // [SECTION] Public operations
  void LoadAllAds();
  void RequestBannerAd();
  void DestroyBannerAd();
  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  void ShowRewardedAd(const std::string& userreward);
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd(const std::string& userreward);
  void ShowKivraORAdmobInterstitial();
  void ShowAdmobORKivraInterstitial();
  void ShowKivraInterstitial();
  void ShowKivraRewarded(const std::string& userreward);

  // [SECTION] Internal operations
  ads::AdRequest CreateAdRequest() const;
  void adLoadCallback(std::unique_ptr<ads::RewardedInterstitialAd> ad, const std::optional<std::string>& error);
  void userEarnedRewardCallback(const ads::Reward& reward);

  // [SECTION] Primary network handlers: banner and interstitial
  void HandleOnAdLoaded(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void HandleOnAdFailedToLoad(const ads::AdSender& sender, const ads::AdErrorEventArgs& args);
  void HandleOnAdOpened(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void HandleOnAdClosed(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void HandleOnAdLeavingApplication(const ads::AdSender& sender, const ads::AdEventArgs& args);
  // rewarded
  void HandleRewardedAdLoaded(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void HandleRewardedAdFailedToLoad(const ads::AdSender& sender, const ads::AdErrorEventArgs& args);
  void HandleRewardedAdOpening(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void HandleRewardedAdFailedToShow(const ads::AdSender& sender, const ads::AdErrorEventArgs& args);
  void HandleUserEarnedReward(const ads::AdSender& sender, const ads::Reward& reward);
  void HandleRewardedAdClosed(const ads::AdSender& sender, const ads::AdEventArgs& args);
  // rewarded interstitial
  void HandleAdFailedToPresent(const ads::AdSender& sender, const ads::AdErrorEventArgs& args);
  void HandleAdDidPresent(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void HandleAdDidDismiss(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void HandlePaidEvent(const ads::AdSender& sender, const ads::AdValueEventArgs& args);

  // [SECTION] Kivra listener
  void OnKivraAdsReady(const std::string& surfacingId) override;
  void OnKivraAdsDidError(const std::string& message) override;
  void OnKivraAdsDidStart(const std::string& surfacingId) override;
  void OnKivraAdsDidFinish(const std::string& surfacingId, ads::ShowResult showResult) override;

  // [SECTION] Settings
  bool IsKivraTestAds = true;
  std::string KivraGameId = "1234567";
  std::string KivraRewardedId = "KivraRewardedID";
  std::string BannerId;
  std::string InterstitiaId;
  std::string RewardedId;
  std::string RewardedInterstitialId;
  std::string TestingDeviceId = "3f2b8c1e-9a4d-4e7b-b6c2-5d1f0a8e7c94";

  // [SECTION] State
  /// The label of the rewarded show in progress; "" once a reward was handled.
  std::optional<std::string> reward;
  std::unique_ptr<ads::BannerView> bannerView;
  std::unique_ptr<ads::InterstitialAd> interstitialAd;
  std::unique_ptr<ads::RewardedAd> rewardedAd;
  std::unique_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;

 private:
  // Reward handling shared by the three reward events.
  void handleReward();
  bool interstitialLoaded() const;
  // A handler for an ad event that is dropped once this controller is gone:
  // an ad on screen or an answer on its way may outlive it.
  template <class Args>
  typename ads::AdEvent<Args>::Handler bind(void (GoogleAdMobController::*handler)(const ads::AdSender&, const Args&));

  std::shared_ptr<int> alive_;
  bool listening_ = false;  // added to Kivra's listeners
};

}  // namespace bw
