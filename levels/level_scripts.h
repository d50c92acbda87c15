// Registers the script class of every level of an order of levels.
#pragma once

#include <span>

#include "platform/core/script_component.h"

namespace bw {

struct Level;

void registerLevelScripts(ScriptRegistry& registry, std::span<const Level* const> levels);

}  // namespace bw
