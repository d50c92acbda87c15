// Registers every script class the game's scenes may name: each game folder
// registers its own, and this is the one list of folders.
#pragma once

#include "platform/core/script_component.h"

namespace bw {

void registerGameScripts(ScriptRegistry& registry);

}  // namespace bw
