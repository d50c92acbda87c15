/*
 * Looks up a level's tool rows and drag rules for callers outside the game folders, changing
 * nothing; an index without a level gives false or an empty list.
 */
#include "game/level_tables.h"

#include <algorithm>

#include "interaction/level.h"

namespace bw {

bool isLevelTool(const GameContext& game, int sceneIndex, std::string_view name, std::string_view tag) {
  const Level* level = game.levelAt(sceneIndex);
  if (!level) return false;
  for (const ToolRow& row : level->tools) {
    // A row with a name ignores its tag; the tag decides only when the name is null.
    if (row.name ? name == row.name : tag == row.tag) return true;
  }
  return std::any_of(level->rules.begin(), level->rules.end(), [&](const DragRule& r) { return name == r.tool; });
}

std::vector<ToolAim> toolAims(const GameContext& game, int sceneIndex, std::string_view tool) {
  std::vector<ToolAim> out;
  if (const Level* level = game.levelAt(sceneIndex)) {
    for (const DragRule& r : level->rules) {
      if (tool != r.tool) continue;
      // Each matching rule adds its own entry, and ready is the guard's answer at this moment, so
      // ask again after the game state changes.
      out.push_back({r.area, r.guard.holds(game.gameManager), r.isFade()});
    }
  }
  return out;
}

}  // namespace bw
