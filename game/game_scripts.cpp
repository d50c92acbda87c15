/*
 * Fills the given registry by handing it to the shell, interaction, level and ad registration
 * functions in turn.
 */
#include "game/game_scripts.h"

#include "ads/ad_scripts.h"
#include "interaction/interaction_scripts.h"
#include "levels/level_scripts.h"
#include "shell/shell_scripts.h"

namespace bw {

void registerGameScripts(ScriptRegistry& registry) {
  registerShellScripts(registry);
  registerInteractionScripts(registry);
  registerLevelScripts(registry);
  registerAdScripts(registry);
}

}  // namespace bw
