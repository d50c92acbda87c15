// Registers the script classes of the scene flow: menu, music, loading scene, and the runtime's demo scene.
#pragma once

#include "platform/core/script_component.h"

namespace bw {

void registerShellScripts(ScriptRegistry& registry);

}  // namespace bw
