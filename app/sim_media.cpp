#include "app/sim_media.h"

namespace bw {

SimHooks makeMediaSimHooks() { return {}; }

}  // namespace bw
