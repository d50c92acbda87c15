#include "levels/level_scripts.h"

#include "levels/level1/scene_01.h"
#include "levels/level2/scene_02.h"
#include "levels/rest_places.h"
#include "state/scenes.h"

namespace bw {

void registerLevelScripts(ScriptRegistry& registry) {
  registry.add<Scene_01>();
  registry.add<Scene_02>();
}

std::span<const RestPlace> restPlaces(int sceneIndex) {
  if (sceneIndex == scenes::kLevel2) return Scene_02::restPlaces();
  return {};
}

}  // namespace bw
