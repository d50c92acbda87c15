/*
 * Fills a script registry with the shell, interaction, level and ad scripts, in that order; only
 * the level scripts depend on the list passed in, and the shorter overload supplies the game's own
 * list.
 */
#include "game/game_scripts.h"

#include "ads/ad_scripts.h"
#include "interaction/interaction_scripts.h"
#include "levels/level_scripts.h"
#include "levels/levels.h"
#include "shell/shell_scripts.h"

namespace bw {

std::span<const Level* const> gameLevels() { return kGameLevels; }

void registerGameScripts(ScriptRegistry& registry, std::span<const Level* const> levels) {
  registerShellScripts(registry);
  registerInteractionScripts(registry);
  registerLevelScripts(registry, levels);
  registerAdScripts(registry);
}

void registerGameScripts(ScriptRegistry& registry) { registerGameScripts(registry, gameLevels()); }

}  // namespace bw
