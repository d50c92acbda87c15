// Registers the script classes of the drag tools, the paint pipe and the attention effects.
#pragma once

#include "platform/core/script_component.h"

namespace bw {

void registerInteractionScripts(ScriptRegistry& registry);

}  // namespace bw
