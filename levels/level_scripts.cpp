#include "levels/level_scripts.h"

#include "levels/level1/scene_01.h"
#include "levels/level2/scene_02.h"

namespace bw {

void registerLevelScripts(ScriptRegistry& registry) {
  registry.add<Scene_01>();
  registry.add<Scene_02>();
}

}  // namespace bw
