// The primary ad network's SDK, as the game uses it.
//
// PLATFORM: any; plain C++. Every call goes to the primary network the app
//   installed (ad_networks.h): our offline test network, or, with none
//   installed, a network that never answers.
// OBJECTS: BannerView, InterstitialAd, RewardedAd, RewardedInterstitialAd and
//   AdLoader (native ads) belong to whoever made them. Each shares an AdCore
//   with the network, so events already on their way still arrive after the
//   owner drops the object, as they would from a garbage-collected SDK;
//   destroy() ends that for good.
// EVENTS: queued by the network and delivered on the main thread between
//   frames, never from inside a call. Handlers take the sender and the
//   event's arguments.
// NOT HERE: drawing and input of test ads (test_networks.h), settings.
//
// [SECTION] Requests   [SECTION] Events   [SECTION] Ad objects
// [SECTION] Native ads   [SECTION] MobileAds   [SECTION] Network interface
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"

namespace bw::ads {

// [SECTION] Requests

enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, Native };

/// The trace's name of a kind: "banner", "interstitial", "rewarded",
/// "rewardedInterstitial", "native".
const char* adKindName(AdKind kind);

// The most mature ad content a request may be answered with, mildest
// first. NoLimit: any content.
enum class MaxAdContentRating { NoLimit, G, PG, T, MA };

/// The trace's name of a rating: "G", "PG", "T", "MA", or "" for none.
const char* contentRatingName(MaxAdContentRating rating);

// One ad request. Test devices get test ads, whatever the network.
struct AdRequest {
  std::vector<std::string> testDevices;
  // Who the ad is for. The SDK writes these from the request configuration
  // as the request goes out, whatever the caller put here; a request that
  // reaches a network some other way is as these defaults say: untagged.
  bool childDirected = false;
  MaxAdContentRating maxContentRating = MaxAdContentRating::NoLimit;
  bool personalized = true;

  AdRequest& addTestDevice(std::string deviceId) {
    testDevices.push_back(std::move(deviceId));
    return *this;
  }
};

// Settings that apply to every later request. Bus Workshop is a game for
// children of 3 to 7, so the defaults are what a children's app must send:
// child-directed, rated for general audiences, never personalised.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  bool childDirected = true;
  MaxAdContentRating maxContentRating = MaxAdContentRating::G;
  bool personalized = false;
};

enum class AdSize { SmartBanner };  // full screen width, the network's usual height
enum class AdPosition { Top };

// [SECTION] Events

// Who raised an event. A value, so a handler may drop the ad it hears from.
struct AdSender {
  AdKind kind = AdKind::Banner;
  std::string adUnitId;
  uint64_t serial = 0;  // tells ad objects apart in the trace ("id")
};

struct AdEventArgs {};
struct AdErrorEventArgs {
  std::string message;
};
struct Reward {
  std::string type;
  double amount = 0.0;
};
struct AdValue {
  int64_t valueMicros = 0;  // millionths of the currency unit
  std::string currencyCode;
};
struct AdValueEventArgs {
  AdValue value;
};
class NativeAd;
struct NativeAdEventArgs {
  std::shared_ptr<NativeAd> nativeAd;
};

// An event an ad raises: any number of handlers, called in the order they
// subscribed.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(const AdSender& sender, const Args& args)>;

  void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  size_t handlerCount() const { return handlers_.size(); }
  void clear() { handlers_.clear(); }

  /// Call every handler. A handler may subscribe more or drop the ad; the
  /// ones subscribed when the event was raised are the ones that hear it.
  void raise(const AdSender& sender, const Args& args) const {
    std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(sender, args);
  }

 private:
  std::vector<Handler> handlers_;
};

// What one ad object shares with its network. Game code never touches it:
// it reaches the events through the ad object's accessors.
struct AdCore {
  enum class State { Created, Loading, Loaded, Failed, Showing, Shown, Destroyed };

  AdSender sender;
  // The events; each kind raises only its own.
  AdEvent<AdEventArgs> loaded, opening, closed, leavingApplication, presented, dismissed;
  AdEvent<AdErrorEventArgs> failedToLoad, failedToShow, failedToPresent;
  AdEvent<Reward> earnedReward;
  AdEvent<AdValueEventArgs> paid;
  AdEvent<NativeAdEventArgs> nativeLoaded;
  // A rewarded interstitial's earned-reward callback, given at show.
  std::function<void(const Reward&)> rewardCallback;
  // A rewarded interstitial load's completion: the ad when it loaded (this
  // core, wrapped), or the error text.
  std::function<void(const std::shared_ptr<AdCore>& core, const std::optional<std::string>& error)> loadDone;

  // A banner's shape, as it was made.
  AdSize bannerSize = AdSize::SmartBanner;
  AdPosition bannerPosition = AdPosition::Top;

  // Kept by the network that made the ad.
  uint64_t network = 0;  // that network's serial
  State state = State::Created;
  uint64_t loadTicket = 0;  // answers to older loads are dropped
};

// [SECTION] Ad objects

// A banner strip. The network shows it as soon as it has loaded, until it is
// destroyed; the game never asks for it to be shown.
class BannerView {
 public:
  BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void loadAd(const AdRequest& request);
  void destroy();

  AdEvent<AdEventArgs>& onAdLoaded() { return core_->loaded; }
  AdEvent<AdErrorEventArgs>& onAdFailedToLoad() { return core_->failedToLoad; }
  AdEvent<AdEventArgs>& onAdOpening() { return core_->opening; }
  AdEvent<AdEventArgs>& onAdClosed() { return core_->closed; }
  AdEvent<AdEventArgs>& onAdLeavingApplication() { return core_->leavingApplication; }

 private:
  std::shared_ptr<AdCore> core_;
};

// A full-screen ad shown between scenes; each one can be shown once.
class InterstitialAd {
 public:
  explicit InterstitialAd(const std::string& adUnitId);
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void loadAd(const AdRequest& request);
  bool isLoaded() const;
  void show();
  void destroy();

  AdEvent<AdEventArgs>& onAdLoaded() { return core_->loaded; }
  AdEvent<AdErrorEventArgs>& onAdFailedToLoad() { return core_->failedToLoad; }
  AdEvent<AdEventArgs>& onAdOpening() { return core_->opening; }
  AdEvent<AdEventArgs>& onAdClosed() { return core_->closed; }
  AdEvent<AdEventArgs>& onAdLeavingApplication() { return core_->leavingApplication; }
  AdEvent<AdErrorEventArgs>& onAdFailedToShow() { return core_->failedToShow; }

 private:
  std::shared_ptr<AdCore> core_;
};

// A full-screen ad the player watches for a reward.
class RewardedAd {
 public:
  explicit RewardedAd(const std::string& adUnitId);
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  void loadAd(const AdRequest& request);
  bool isLoaded() const;
  /// Shows it if it has loaded; otherwise it fails to show (an event).
  void show();
  void destroy();

  AdEvent<AdEventArgs>& onAdLoaded() { return core_->loaded; }
  AdEvent<AdErrorEventArgs>& onAdFailedToLoad() { return core_->failedToLoad; }
  AdEvent<AdEventArgs>& onAdOpening() { return core_->opening; }
  AdEvent<AdErrorEventArgs>& onAdFailedToShow() { return core_->failedToShow; }
  AdEvent<Reward>& onUserEarnedReward() { return core_->earnedReward; }
  AdEvent<AdEventArgs>& onAdClosed() { return core_->closed; }

 private:
  std::shared_ptr<AdCore> core_;
};

// A rewarded ad that may appear at a natural break. There is no empty one:
// the network makes it when a load succeeds.
class RewardedInterstitialAd {
 public:
  using LoadCallback =
      std::function<void(std::unique_ptr<RewardedInterstitialAd> ad, const std::optional<std::string>& error)>;

  /// Ask for one; `done` later receives either the ad or an error text.
  static void load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);

  /// Made by the network when a load succeeds.
  explicit RewardedInterstitialAd(std::shared_ptr<AdCore> core) : core_(std::move(core)) {}
  RewardedInterstitialAd(const RewardedInterstitialAd&) = delete;
  RewardedInterstitialAd& operator=(const RewardedInterstitialAd&) = delete;

  /// `earned` hears the reward once the player has watched it.
  void show(std::function<void(const Reward&)> earned);
  void destroy();

  AdEvent<AdErrorEventArgs>& onAdFailedToPresentFullScreenContent() { return core_->failedToPresent; }
  AdEvent<AdEventArgs>& onAdDidPresentFullScreenContent() { return core_->presented; }
  AdEvent<AdEventArgs>& onAdDidDismissFullScreenContent() { return core_->dismissed; }
  AdEvent<AdValueEventArgs>& onPaidEvent() { return core_->paid; }

 private:
  std::shared_ptr<AdCore> core_;
};

// [SECTION] Native ads

// What a native ad shows. Textures are sprite file names (a raw image shows
// one); texts are plain.
struct NativeCreative {
  std::string icon;
  std::string adChoicesLogo;
  std::vector<std::string> images;
  std::string headline;
  std::string callToAction;
  std::string advertiser;
};

// One native ad: its creative, and the scene objects that show each part
// (the network counts taps and impressions on them).
class NativeAd {
 public:
  explicit NativeAd(NativeCreative creative) : creative_(std::move(creative)) {}

  const std::string& iconTexture() const { return creative_.icon; }
  const std::string& adChoicesLogoTexture() const { return creative_.adChoicesLogo; }
  const std::vector<std::string>& imageTextures() const { return creative_.images; }
  const std::string& headlineText() const { return creative_.headline; }
  const std::string& callToActionText() const { return creative_.callToAction; }
  const std::string& advertiserText() const { return creative_.advertiser; }

  bool registerImageGameObjects(const std::vector<SceneObject>& objects);
  bool registerIconImageGameObject(const SceneObject& object);
  bool registerAdChoicesLogoGameObject(const SceneObject& object);
  bool registerHeadlineTextGameObject(const SceneObject& object);
  bool registerCallToActionGameObject(const SceneObject& object);
  bool registerAdvertiserTextGameObject(const SceneObject& object);

  const std::vector<ObjectId>& imageObjects() const { return images_; }
  ObjectId iconObject() const { return icon_; }
  ObjectId adChoicesObject() const { return adChoices_; }
  ObjectId headlineObject() const { return headline_; }
  ObjectId callToActionObject() const { return callToAction_; }
  ObjectId advertiserObject() const { return advertiser_; }

 private:
  NativeCreative creative_;
  std::vector<ObjectId> images_;
  ObjectId icon_, adChoices_, headline_, callToAction_, advertiser_;
};

// Loads native ads for one ad unit.
class AdLoader {
 public:
  explicit AdLoader(const std::string& adUnitId);
  AdLoader(const AdLoader&) = delete;
  AdLoader& operator=(const AdLoader&) = delete;

  void loadAd(const AdRequest& request);

  AdEvent<NativeAdEventArgs>& onNativeAdLoaded() { return core_->nativeLoaded; }
  AdEvent<AdErrorEventArgs>& onAdFailedToLoad() { return core_->failedToLoad; }

 private:
  std::shared_ptr<AdCore> core_;
};

// [SECTION] MobileAds

// The network-wide calls.
struct MobileAds {
  static void initialize(const std::string& appId);
  /// Kept by the installed network and applied to every later request of
  /// every kind (see AdRequest).
  static void setRequestConfiguration(const RequestConfiguration& configuration);
  /// Pause the app while a full-screen ad is on screen. The network applies
  /// it on iOS only; elsewhere the game runs on behind the ad.
  static void setPauseOnFullScreenAd(bool pause);
};

// [SECTION] Network interface

// What a primary network implements. The ad objects above forward to it.
class PrimaryNetwork {
 public:
  PrimaryNetwork();
  virtual ~PrimaryNetwork() = default;
  PrimaryNetwork(const PrimaryNetwork&) = delete;
  PrimaryNetwork& operator=(const PrimaryNetwork&) = delete;

  /// Unique for the process: ads made by one network never reach another.
  uint64_t serial() const { return serial_; }
  /// What MobileAds last configured on this network (the child-safe defaults
  /// until then). The SDK stamps its tags on every request sent here.
  const RequestConfiguration& requestConfiguration() const { return configuration_; }

  virtual void initialize(const std::string& appId) = 0;
  virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual void setPauseOnFullScreenAd(bool pause) = 0;
  /// A new ad object; the network numbers it. A rewarded interstitial has
  /// no empty object: its core comes to load() fresh.
  virtual void create(const std::shared_ptr<AdCore>& ad) = 0;
  virtual void load(const std::shared_ptr<AdCore>& ad, const AdRequest& request) = 0;
  virtual bool isLoaded(const AdCore& ad) = 0;
  virtual void show(const std::shared_ptr<AdCore>& ad) = 0;
  virtual void destroy(const std::shared_ptr<AdCore>& ad) = 0;

 private:
  friend struct MobileAds;
  uint64_t serial_;
  RequestConfiguration configuration_;
};

}  // namespace bw::ads
