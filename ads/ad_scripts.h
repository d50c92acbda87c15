// Registers the advertising scripts.
#pragma once

#include "platform/core/script_component.h"

namespace bw {

void registerAdScripts(ScriptRegistry& registry);

}  // namespace bw
