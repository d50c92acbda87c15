// The game program's ad networks: our offline test networks, set from the
// "ads" and "adsDelay" settings (docs/ads.md); RunAds installs them.
#pragma once

#include "platform/ads/test_network_config.h"
#include "platform/core/runtime.h"

namespace bw {

/// The test networks' config from the runtime's settings (read by then),
/// or, when they say nothing of ads, from the game's settings file. A bad
/// value is logged and the usual one taken.
ads::TestNetworkConfig gameAdConfig(const Runtime& runtime);

}  // namespace bw
