// The simulator's backends: which hooks the headless build links in.
#pragma once

#include "app/sim.h"

namespace bw {

SimHooks makeSimHooks();

}  // namespace bw
