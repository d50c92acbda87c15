// Registers the script classes of the three level scripts.
#pragma once

#include "platform/core/script_component.h"

namespace bw {

void registerLevelScripts(ScriptRegistry& registry);

}  // namespace bw
