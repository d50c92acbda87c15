// The order of levels: the one list a new level joins. A level is its own
// folder (levels/levelN/: the script and one constexpr definition, see
// interaction/level.h); adding one is that folder, its sources.cmake line
// and one line here. The level at position i has build index
// scenes::kFirstLevel + i, the end screen follows the last (state/scenes.h),
// and every scene's way on follows from that.
#pragma once

#include <iterator>

#include "interaction/level.h"
#include "levels/level1/level1.h"
#include "levels/level2/level2.h"
#include "levels/level3/level3.h"
#include "state/scenes.h"

namespace bw {

inline constexpr const Level* kGameLevels[] = {
    &level1::kLevel,
    &level2::kLevel,
    &level3::kLevel,
};

}  // namespace bw

// The game's build indices, as the order of levels places them.
namespace bw::scenes {

// A level by its script's name (no two levels share one).
constexpr int buildIndexOf(const Level& level) {
  for (size_t i = 0; i < std::size(kGameLevels); ++i)
    if (kGameLevels[i]->script == level.script) return kFirstLevel + static_cast<int>(i);
  return -1;
}

inline constexpr int kLevel1 = buildIndexOf(level1::kLevel);                     // body and wheel repair
inline constexpr int kLevel2 = buildIndexOf(level2::kLevel);                     // bumpers, lights, wipers, engine oil
inline constexpr int kLevel3 = buildIndexOf(level3::kLevel);                     // pipe, dents, stains, glass
inline constexpr int kEnd = endScene(static_cast<int>(std::size(kGameLevels)));  // the repaired bus drives in
inline constexpr int kCount = kEnd + 1;

}  // namespace bw::scenes
