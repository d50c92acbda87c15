#include "levels/level_scripts.h"

#include "levels/level1/scene_01.h"
#include "levels/level2/scene_02.h"
#include "levels/level3/scene_03.h"
#include "levels/live_groups.h"
#include "levels/path_walks.h"
#include "levels/rest_places.h"
#include "state/scenes.h"

namespace bw {

void registerLevelScripts(ScriptRegistry& registry) {
  registry.add<Scene_01>();
  registry.add<Scene_02>();
  registry.add<Scene_03>();
}

std::span<const RestPlace> restPlaces(int sceneIndex) {
  if (sceneIndex == scenes::kLevel1) return Scene_01::restPlaces();
  if (sceneIndex == scenes::kLevel2) return Scene_02::restPlaces();
  if (sceneIndex == scenes::kLevel3) return Scene_03::restPlaces();
  return {};
}

std::span<const LiveGroup> liveGroups(int sceneIndex) {
  if (sceneIndex == scenes::kLevel1) return Scene_01::liveGroups();
  if (sceneIndex == scenes::kLevel2) return Scene_02::liveGroups();
  if (sceneIndex == scenes::kLevel3) return Scene_03::liveGroups();
  return {};
}

std::span<const PathWalk> pathWalks(int sceneIndex) {
  if (sceneIndex == scenes::kLevel3) return Scene_03::pathWalks();
  return {};
}

}  // namespace bw
