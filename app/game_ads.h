// The game program's ad networks: installs the offline test networks.
#pragma once

#include "platform/core/runtime.h"

namespace bw {

/// Called once by bus-workshop after the runtime exists, before scene 0.
void setupGameAds(Runtime& runtime);
/// Called every frame before Runtime::frame (queued ad events are delivered).
void pumpGameAds(Runtime& runtime, double dt);
void shutdownGameAds();

}  // namespace bw
