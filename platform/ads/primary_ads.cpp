// The primary SDK's ad objects: thin forwards to the installed network.
//
// PLATFORM: any; plain C++.
// RULE: an ad only ever talks to the network that made it. If the programs
//   have installed another network since (a test's next simulator), its
//   calls do nothing and it reports itself not loaded.
// REQUESTS: every load of every kind goes out with the network's request
//   configuration stamped on it (child-directed, rating, personalisation),
//   as the SDK applies its global configuration; the game never tags a
//   request itself.
#include "platform/ads/primary_ads.h"

#include <atomic>

#include "platform/ads/ad_networks.h"

namespace bw::ads {
namespace {

std::shared_ptr<AdCore> makeCore(AdKind kind, const std::string& adUnitId) {
  auto core = std::make_shared<AdCore>();
  core->sender.kind = kind;
  core->sender.adUnitId = adUnitId;
  return core;
}

// The network that made this ad, while it is still the installed one.
PrimaryNetwork* ownerOf(const AdCore& core) {
  PrimaryNetwork& net = primaryNetwork();
  return net.serial() == core.network ? &net : nullptr;
}

std::shared_ptr<AdCore> created(AdKind kind, const std::string& adUnitId) {
  std::shared_ptr<AdCore> core = makeCore(kind, adUnitId);
  PrimaryNetwork& net = primaryNetwork();
  core->network = net.serial();
  net.create(core);
  return core;
}

// The request as it leaves the SDK for `net`.
AdRequest outgoing(const PrimaryNetwork& net, const AdRequest& request) {
  const RequestConfiguration& configuration = net.requestConfiguration();
  AdRequest out = request;
  out.childDirected = configuration.childDirected;
  out.maxContentRating = configuration.maxContentRating;
  out.personalized = configuration.personalized;
  return out;
}

void load(const std::shared_ptr<AdCore>& core, const AdRequest& request) {
  if (PrimaryNetwork* net = ownerOf(*core)) net->load(core, outgoing(*net, request));
}
bool loaded(const std::shared_ptr<AdCore>& core) {
  PrimaryNetwork* net = ownerOf(*core);
  return net && net->isLoaded(*core);
}
void show(const std::shared_ptr<AdCore>& core) {
  if (PrimaryNetwork* net = ownerOf(*core)) net->show(core);
}
void destroy(const std::shared_ptr<AdCore>& core) {
  if (PrimaryNetwork* net = ownerOf(*core)) net->destroy(core);
}

bool registerOne(const SceneObject& object, ObjectId& slot) {
  if (!object.exists()) return false;
  slot = object.id();
  return true;
}

}  // namespace

const char* adKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
    case AdKind::RewardedInterstitial:
      return "rewardedInterstitial";
    case AdKind::Native:
      return "native";
  }
  return "banner";
}

const char* contentRatingName(MaxAdContentRating rating) {
  switch (rating) {
    case MaxAdContentRating::NoLimit:
      return "";
    case MaxAdContentRating::G:
      return "G";
    case MaxAdContentRating::PG:
      return "PG";
    case MaxAdContentRating::T:
      return "T";
    case MaxAdContentRating::MA:
      return "MA";
  }
  return "";
}

PrimaryNetwork::PrimaryNetwork() {
  static std::atomic<uint64_t> next{1};
  serial_ = next++;
}

// [SECTION] Ad objects

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : core_(makeCore(AdKind::Banner, adUnitId)) {
  core_->bannerSize = size;
  core_->bannerPosition = position;
  PrimaryNetwork& net = primaryNetwork();
  core_->network = net.serial();
  net.create(core_);
}
void BannerView::loadAd(const AdRequest& request) { load(core_, request); }
void BannerView::destroy() { ads::destroy(core_); }

InterstitialAd::InterstitialAd(const std::string& adUnitId) : core_(created(AdKind::Interstitial, adUnitId)) {}
void InterstitialAd::loadAd(const AdRequest& request) { load(core_, request); }
bool InterstitialAd::isLoaded() const { return loaded(core_); }
void InterstitialAd::show() { ads::show(core_); }
void InterstitialAd::destroy() { ads::destroy(core_); }

RewardedAd::RewardedAd(const std::string& adUnitId) : core_(created(AdKind::Rewarded, adUnitId)) {}
void RewardedAd::loadAd(const AdRequest& request) { load(core_, request); }
bool RewardedAd::isLoaded() const { return loaded(core_); }
void RewardedAd::show() { ads::show(core_); }
void RewardedAd::destroy() { ads::destroy(core_); }

void RewardedInterstitialAd::load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
  std::shared_ptr<AdCore> core = makeCore(AdKind::RewardedInterstitial, adUnitId);
  // The completion gets the core as an argument rather than holding it, so
  // the core does not keep itself alive.
  core->loadDone = [done = std::move(done)](const std::shared_ptr<AdCore>& c, const std::optional<std::string>& error) {
    if (!done) return;
    if (error) {
      done(nullptr, error);
    } else {
      done(std::make_unique<RewardedInterstitialAd>(c), std::nullopt);
    }
  };
  PrimaryNetwork& net = primaryNetwork();
  core->network = net.serial();
  net.load(core, outgoing(net, request));
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> earned) {
  core_->rewardCallback = std::move(earned);
  ads::show(core_);
}
void RewardedInterstitialAd::destroy() { ads::destroy(core_); }

// [SECTION] Native ads

AdLoader::AdLoader(const std::string& adUnitId) : core_(created(AdKind::Native, adUnitId)) {}
void AdLoader::loadAd(const AdRequest& request) { load(core_, request); }

bool NativeAd::registerImageGameObjects(const std::vector<SceneObject>& objects) {
  std::vector<ObjectId> ids;
  for (const SceneObject& o : objects) {
    if (!o.exists()) return false;
    ids.push_back(o.id());
  }
  images_ = std::move(ids);
  return true;
}
bool NativeAd::registerIconImageGameObject(const SceneObject& object) { return registerOne(object, icon_); }
bool NativeAd::registerAdChoicesLogoGameObject(const SceneObject& object) { return registerOne(object, adChoices_); }
bool NativeAd::registerHeadlineTextGameObject(const SceneObject& object) { return registerOne(object, headline_); }
bool NativeAd::registerCallToActionGameObject(const SceneObject& object) { return registerOne(object, callToAction_); }
bool NativeAd::registerAdvertiserTextGameObject(const SceneObject& object) { return registerOne(object, advertiser_); }

// [SECTION] MobileAds

void MobileAds::initialize(const std::string& appId) { primaryNetwork().initialize(appId); }
void MobileAds::setRequestConfiguration(const RequestConfiguration& configuration) {
  PrimaryNetwork& net = primaryNetwork();
  net.configuration_ = configuration;
  net.setRequestConfiguration(configuration);
}
void MobileAds::setPauseOnFullScreenAd(bool pause) { primaryNetwork().setPauseOnFullScreenAd(pause); }

}  // namespace bw::ads
