// What the programs may read of the levels' tables (the simulator's monkey
// aims with them), without reaching into the game's folders.
#pragma once

#include <string_view>
#include <vector>

#include "state/game_context.h"

namespace bw {

// One target area of a rule for a tool.
struct ToolAim {
  const char* area = nullptr;
  bool ready = false;  // the rule's guard holds now
  bool works = false;  // a working rule (sanding, spraying): it needs the tool held there a while
};

/// Whether the level at `sceneIndex` of `game` names this object as a tool
/// (a tool row by name or tag, or a rule).
bool isLevelTool(const GameContext& game, int sceneIndex, std::string_view name, std::string_view tag);

/// The target areas of the level's rules for `tool`, in table order.
std::vector<ToolAim> toolAims(const GameContext& game, int sceneIndex, std::string_view tool);

}  // namespace bw
