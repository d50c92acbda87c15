// Clip lengths for the runtime's is-playing clock, read from the sound
// recipes themselves (the simulator needs no rendered audio).
#pragma once

#include "platform/io/assets.h"

namespace bw {

/// A ClipLengthFn that looks clips up as sounds/<clip>.sfx under `paths`.
ClipLengthFn clipLengthFrom(const AssetPaths& paths);

}  // namespace bw
