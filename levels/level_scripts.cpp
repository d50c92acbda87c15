#include "levels/level_scripts.h"

#include "levels/level1/scene_01.h"

namespace bw {

void registerLevelScripts(ScriptRegistry& registry) { registry.add<Scene_01>(); }

}  // namespace bw
