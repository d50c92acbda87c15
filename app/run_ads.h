// The offline test ad networks of one run (the game program, one
// simulator): made from a config and installed as the SDKs' networks, then
// removed and gone with the run, before its runtime. The one place both
// programs set their networks up.
#pragma once

#include <memory>

#include "platform/ads/test_network_config.h"
#include "platform/core/runtime.h"

namespace bw {

namespace ads {
class TestAdNetworks;
}

class RunAds {
 public:
  RunAds();
  ~RunAds();
  RunAds(const RunAds&) = delete;
  RunAds& operator=(const RunAds&) = delete;

  /// Make and install networks for `runtime` (replacing this run's earlier ones).
  void install(Runtime& runtime, const ads::TestNetworkConfig& config);
  /// Advance the networks' clock by dt seconds and deliver what is due.
  void pump(double dt);
  /// Close the full-screen test ad on screen; false if none is.
  bool closeFullScreenAd();
  /// Uninstall and destroy the networks, giving back the runtime's overlay.
  void remove();

 private:
  std::unique_ptr<ads::TestAdNetworks> networks_;
};

}  // namespace bw
