/*
 * Calls each level's addScript function in list order; an empty list registers nothing.
 */
#include "levels/level_scripts.h"

#include "interaction/level.h"

namespace bw {

void registerLevelScripts(ScriptRegistry& registry, std::span<const Level* const> levels) {
  for (const Level* level : levels) level->addScript(registry);
}

}  // namespace bw
