// The game as the programs, tools and tests see it: every script class the
// game's scenes may name (each game folder registers its own, and this is
// the one list of folders), the order of levels and the context one run of
// the game owns.
#pragma once

#include <span>

#include "platform/core/script_component.h"
#include "state/game_context.h"

namespace bw {

/// The game's levels, in play order (levels/levels.h).
std::span<const Level* const> gameLevels();

/// Register the game's scripts, with the level scripts of `levels`.
void registerGameScripts(ScriptRegistry& registry, std::span<const Level* const> levels);
/// Register the game's scripts with the game's own levels.
void registerGameScripts(ScriptRegistry& registry);

}  // namespace bw
