#include "ads/ad_scripts.h"

namespace bw {

void registerAdScripts(ScriptRegistry& registry) { (void)registry; }

}  // namespace bw
