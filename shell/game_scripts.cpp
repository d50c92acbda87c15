// The one list of script classes the scene files can use.
#include "shell/game_scripts.h"

#include "ads/ad_scripts.h"
#include "shell/demo_scene.h"

namespace bw {

void registerGameScripts(ScriptRegistry& registry) {
  registry.add<DemoScene>();
  registerAdScripts(registry);
}

}  // namespace bw
