// Particle presets: ready-made emitter settings that scene files name with
// "preset" in a particles block. The preset fills the settings first and the
// block's other keys then override single values, so a designer can write
// { "preset": "confetti", "burst": 40 } for a smaller party.
#pragma once

#include <string_view>

#include "platform/core/components.h"

namespace bw {

/// Fill `out` with the named preset ("confetti", "sparkle"). False if unknown.
bool particlePreset(std::string_view name, ParticleSettings& out);

}  // namespace bw
