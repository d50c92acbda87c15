// Steps the three levels take the same way.
#pragma once

#include "platform/core/script.h"

namespace bw::level {

/// The small cheer after a repair: "FinalParticles" and "finalSound".
void celebrate(const ScriptComponent& level);

/// A tool becomes a draggable tool and starts to pulse.
void makeDraggable(const ScriptComponent& level, const char* tool);

/// The level's end: its badge vanishes at once and the next button shows.
void showNextButton(const ScriptComponent& level, const char* badge);

}  // namespace bw::level
