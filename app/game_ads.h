// The game program's ad networks: installs our offline test networks, set
// from the "ads" and "adsDelay" settings (docs/ads.md).
#pragma once

#include "platform/core/runtime.h"

namespace bw {

/// Called once by bus-workshop after the runtime exists and its settings are
/// read, before scene 0.
void setupGameAds(Runtime& runtime);
/// Called every frame before Runtime::frame with that frame's dt in seconds:
/// queued ad events are delivered and the test ads' overlay is refreshed.
void pumpGameAds(Runtime& runtime, double dt);
/// Close the full-screen test ad on screen, as its close button would
/// (input scripts' close-ad). False if none is shown.
bool closeGameFullScreenAd();
/// Called before the runtime is destroyed: the networks give back the
/// runtime's overlay and pointer filter.
void shutdownGameAds();

}  // namespace bw
