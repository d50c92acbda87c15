// The advertising scripts the scene files can use.
#include "ads/ad_scripts.h"

#include "ads/admob_native.h"
#include "ads/google_admob_controller.h"

namespace bw {

void registerAdScripts(ScriptRegistry& registry) {
  registry.add<GoogleAdMobController>();
  registry.add<AdmobNative>();
}

}  // namespace bw
