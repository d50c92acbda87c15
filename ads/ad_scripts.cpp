// The advertising scripts the scene files can use, and the loading scene
// that stands on the ad controller.
#include "ads/ad_scripts.h"

#include "ads/google_admob_controller.h"
#include "shell/game_loading.h"

namespace bw {

void registerAdScripts(ScriptRegistry& registry) {
  registry.add<GoogleAdMobController>();
  registry.add<GameLoading>();
}

}  // namespace bw
