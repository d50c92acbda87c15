// Which ad networks the SDK calls reach: a small process-wide registry.
//
// PLATFORM: any; plain C++, main thread only.
// WHO INSTALLS: the programs (app/sim_ads.cpp, app/game_ads.cpp) install our
//   offline test networks before the first scene and remove them before the
//   runtime goes. The game's scripts only use the SDK calls.
// WITHOUT ONE: the SDK calls reach networks that never answer: nothing
//   loads, nothing is ready, nothing is shown, and nothing crashes.
#pragma once

#include "platform/ads/kivra.h"
#include "platform/ads/primary_ads.h"

namespace bw::ads {

/// Route the SDK calls to these networks (either may be nullptr: none).
void installAdNetworks(PrimaryNetwork* primary, KivraNetwork* kivra);
/// Stop routing to these networks, if they are still the installed ones.
void removeAdNetworks(const PrimaryNetwork* primary, const KivraNetwork* kivra);

PrimaryNetwork& primaryNetwork();
KivraNetwork& kivraNetwork();

}  // namespace bw::ads
