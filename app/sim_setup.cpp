// Simulator backends. The headless runtime needs none yet.
#include "app/sim_setup.h"

namespace bw {

SimHooks makeSimHooks() { return {}; }

}  // namespace bw
