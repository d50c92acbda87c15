#include "app/sim_ads.h"

namespace bw {

SimHooks makeAdSimHooks() { return {}; }

}  // namespace bw
