// Simulator hooks of the media layer.
#pragma once

#include "app/sim.h"

namespace bw {

SimHooks makeMediaSimHooks();

}  // namespace bw
