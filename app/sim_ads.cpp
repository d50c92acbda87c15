// Simulator hooks of the ads layer: the offline test networks on the
// simulator's clock. --ads picks fill, failure or no answer per kind,
// --ads-delay the load delay; a full-screen test ad closes by itself after
// five simulated seconds, or at the input command close-ad.
#include "app/sim_ads.h"

#include <memory>

#include "platform/ads/ad_networks.h"
#include "platform/ads/test_networks.h"
#include "platform/core/log.h"

namespace bw {
namespace {

constexpr double kSimAutoClose = 5.0;  // seconds a full-screen test ad stays in the simulator

// One simulator's networks. Each simulator has its own, so two simulators
// alive in one test never share an ad.
struct SimAds {
  std::unique_ptr<ads::TestAdNetworks> networks;
  double frameStep = 1.0 / 60.0;  // seconds
};

}  // namespace

SimHooks makeAdSimHooks() {
  auto state = std::make_shared<SimAds>();
  SimHooks hooks;
  hooks.setup = [state](Runtime& rt, const SimOptions& options) {
    ads::TestNetworkConfig config;
    std::string error;
    // The command line has been checked already; this only guards other callers.
    if (!ads::parseAdModes(options.ads, config, error)) logError("ads: " + error + "; every ad fills instead");
    config.loadDelay = options.adsDelay;
    config.autoClose = kSimAutoClose;
    state->frameStep = 1.0 / (options.fps > 0 ? options.fps : 60);
    state->networks = std::make_unique<ads::TestAdNetworks>(rt, config);
    ads::installAdNetworks(state->networks.get(), state->networks.get());
  };
  hooks.beforeFrame = [state](Runtime&) {
    if (state->networks) state->networks->pump(state->frameStep);
  };
  hooks.closeAd = [state](Runtime&) { return state->networks && state->networks->closeFullScreenAd(); };
  hooks.teardown = [state] {
    if (!state->networks) return;
    ads::removeAdNetworks(state->networks.get(), state->networks.get());
    state->networks.reset();
  };
  return hooks;
}

}  // namespace bw
