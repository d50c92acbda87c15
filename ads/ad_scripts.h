// Registers the advertising scripts.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

void registerAdScripts(ScriptRegistry& registry);

}  // namespace bw
