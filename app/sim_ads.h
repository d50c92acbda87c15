// Simulator hooks of the ads layer.
#pragma once

#include "app/sim.h"

namespace bw {

SimHooks makeAdSimHooks();

}  // namespace bw
