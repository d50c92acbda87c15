// The game's scenes by build index. Every move between scenes loads one of
// these; the build table (assets/scenes/build.json) lists them in this order.
#pragma once

namespace bw::scenes {

inline constexpr int kMainMenu = 0;  // first scene at launch
inline constexpr int kLoading = 1;   // interstitial, then level 2 after 6 s
inline constexpr int kLevel1 = 2;    // body and wheel repair
inline constexpr int kLevel2 = 3;    // bumpers, lights, wipers, engine oil
inline constexpr int kLevel3 = 4;    // pipe, dents, stains, glass
inline constexpr int kEnd = 5;       // the repaired bus drives in

}  // namespace bw::scenes
