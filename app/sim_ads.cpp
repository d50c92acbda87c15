// Simulator hooks of the ads layer: the offline test networks on the
// simulator's clock. --ads picks fill, failure or no answer per kind,
// --ads-delay the load delay; a full-screen test ad closes by itself after
// five simulated seconds, or at the input command close-ad.
#include "app/sim_ads.h"

#include <memory>

#include "app/run_ads.h"
#include "platform/core/log.h"

namespace bw {
namespace {

constexpr double kSimAutoClose = 5.0;  // seconds a full-screen test ad stays in the simulator

// One simulator's networks. Each simulator has its own, so two simulators
// alive in one test never share an ad.
struct SimAds {
  RunAds networks;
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
    state->networks.install(rt, config);
  };
  hooks.beforeFrame = [state](Runtime&) { state->networks.pump(state->frameStep); };
  hooks.closeAd = [state](Runtime&) { return state->networks.closeFullScreenAd(); };
  hooks.teardown = [state] { state->networks.remove(); };
  return hooks;
}

}  // namespace bw
