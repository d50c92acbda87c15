// Registers every script class the game's scenes may name.
#pragma once

#include "platform/core/script_component.h"

namespace bw {

void registerGameScripts(ScriptRegistry& registry);

}  // namespace bw
