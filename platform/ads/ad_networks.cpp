// The ad network registry, and the networks that answer when none is
// installed.
//
// PLATFORM: any; plain C++, main thread only.
#include "platform/ads/ad_networks.h"

namespace bw::ads {
namespace {

// Nothing ever loads: requests go unanswered, shows do nothing.
class UnansweredPrimary final : public PrimaryNetwork {
 public:
  void initialize(const std::string&) override {}
  void setRequestConfiguration(const RequestConfiguration&) override {}
  void setPauseOnFullScreenAd(bool) override {}
  void create(const std::shared_ptr<AdCore>&) override {}
  void load(const std::shared_ptr<AdCore>&, const AdRequest&) override {}
  bool isLoaded(const AdCore&) override { return false; }
  void show(const std::shared_ptr<AdCore>&) override {}
  void destroy(const std::shared_ptr<AdCore>& ad) override { ad->state = AdCore::State::Destroyed; }
};

// No placement is ever ready; listeners hear nothing.
class UnansweredKivra final : public KivraNetwork {
 public:
  void addListener(KivraListener*) override {}
  void removeListener(KivraListener*) override {}
  void initialize(const std::string&, bool, bool) override {}
  const std::string& defaultPlacement() const override { return placement_; }
  bool isReady(const std::string&) override { return false; }
  void show(const std::string&) override {}

 private:
  std::string placement_ = "video";
};

struct Installed {
  PrimaryNetwork* primary = nullptr;
  KivraNetwork* kivra = nullptr;
};

Installed& installed() {
  static Installed networks;
  return networks;
}

}  // namespace

void installAdNetworks(PrimaryNetwork* primary, KivraNetwork* kivra) {
  installed().primary = primary;
  installed().kivra = kivra;
}

void removeAdNetworks(const PrimaryNetwork* primary, const KivraNetwork* kivra) {
  if (primary && installed().primary == primary) installed().primary = nullptr;
  if (kivra && installed().kivra == kivra) installed().kivra = nullptr;
}

PrimaryNetwork& primaryNetwork() {
  static UnansweredPrimary unanswered;
  return installed().primary ? *installed().primary : unanswered;
}

KivraNetwork& kivraNetwork() {
  static UnansweredKivra unanswered;
  return installed().kivra ? *installed().kivra : unanswered;
}

}  // namespace bw::ads
