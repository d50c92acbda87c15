// Sounds made from their recipes while the game runs: the web build ships
// the short text recipes of assets/sounds (about 15 KB) instead of the WAV
// files the desktop build renders at build time (about 3.4 MB), and renders
// each one the first time it is needed.
#pragma once

#include <string>
#include <vector>

#include "platform/io/assets.h"
#include "platform/media/sdl_audio.h"

namespace bw {

/// A clip maker that renders sounds/<clip>.sfx, found as the scenes find it,
/// within the budget it is given: a long clip is made over several calls.
MixerAudio::ClipMaker recipeClipMaker(const AssetPaths& paths);

/// Every clip that has a recipe in the sounds folders of `paths`, by name,
/// the music first (it is the longest to make and plays at once).
std::vector<std::string> recipeClips(const AssetPaths& paths);

}  // namespace bw
