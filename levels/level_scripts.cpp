/*
 * Registers the three level scripts and finds their static tables by build index. Each lookup
 * keeps one function pointer per level, in level order, and byLevel calls the one that matches.
 * Scenes outside the levels get an empty span.
 */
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

namespace {

// A level's own table by build index: one entry per level, 1 to 3; a level
// without such a table has none.
template <class Row>
using LevelTable = std::span<const Row> (*)();

template <class Row, size_t N>
std::span<const Row> byLevel(int sceneIndex, const LevelTable<Row> (&perLevel)[N]) {
  int i = sceneIndex - scenes::kLevel1;
  // The range test must come before perLevel[i] is read, and the null test stops a call through
  // the empty pathWalks entries of levels 1 and 2. For kLevel1 + 2, i is 2 and the third entry is
  // called.
  if (i < 0 || i >= static_cast<int>(N) || !perLevel[i]) return {};
  return perLevel[i]();
}

}  // namespace

std::span<const RestPlace> restPlaces(int sceneIndex) {
  static constexpr LevelTable<RestPlace> tables[] = {&Scene_01::restPlaces, &Scene_02::restPlaces,
                                                     &Scene_03::restPlaces};
  return byLevel(sceneIndex, tables);
}

std::span<const LiveGroup> liveGroups(int sceneIndex) {
  static constexpr LevelTable<LiveGroup> tables[] = {&Scene_01::liveGroups, &Scene_02::liveGroups,
                                                     &Scene_03::liveGroups};
  return byLevel(sceneIndex, tables);
}

std::span<const PathWalk> pathWalks(int sceneIndex) {
  static constexpr LevelTable<PathWalk> tables[] = {nullptr, nullptr, &Scene_03::pathWalks};
  return byLevel(sceneIndex, tables);
}

}  // namespace bw
