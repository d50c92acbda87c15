/*
 * One owned object serves as both installed networks; while there is none, pumping and removing do
 * nothing and closing reports false.
 */
#include "app/run_ads.h"

#include "platform/ads/ad_networks.h"
#include "platform/ads/test_networks.h"

namespace bw {

RunAds::RunAds() = default;

RunAds::~RunAds() { remove(); }

void RunAds::install(Runtime& runtime, const ads::TestNetworkConfig& config) {
  // Otherwise the assignment below would destroy the old networks while still installed.
  remove();
  networks_ = std::make_unique<ads::TestAdNetworks>(runtime, config);
  ads::installAdNetworks(networks_.get(), networks_.get());
}

void RunAds::pump(double dt) {
  if (networks_) networks_->pump(dt);
}

bool RunAds::closeFullScreenAd() { return networks_ && networks_->closeFullScreenAd(); }

void RunAds::remove() {
  if (!networks_) return;
  // Uninstall first: the installed pointers don't own the object.
  ads::removeAdNetworks(networks_.get(), networks_.get());
  networks_.reset();
}

}  // namespace bw
