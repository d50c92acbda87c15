// The game's scenes by build index. Every move between scenes loads one of
// these; the build table (assets/scenes/build.json) lists them in this order.
#pragma once

#include <string_view>

namespace bw::scenes {

inline constexpr int kMainMenu = 0;  // first scene at launch
inline constexpr int kLoading = 1;   // interstitial, then level 2 after 6 s
inline constexpr int kLevel1 = 2;    // body and wheel repair
inline constexpr int kLevel2 = 3;    // bumpers, lights, wipers, engine oil
inline constexpr int kLevel3 = 4;    // pipe, dents, stains, glass
inline constexpr int kEnd = 5;       // the repaired bus drives in
inline constexpr int kCount = 6;

// Each scene's script, by build index. A level's script sits on the object
// named like it ("Scene_01" carries Scene_01), where the drag rules call it.
inline constexpr std::string_view kSceneScript[kCount] = {"MainMenu", "GameLoading", "Scene_01",
                                                          "Scene_02", "Scene_03",    "End"};

/// The scene a child usually goes on to from this one (the end screen's
/// replay goes through the loading screen again), or -1 for an index out of
/// range. The window rasterises its sprites ahead, in idle time.
constexpr int nextScene(int index) {
  constexpr int kNext[kCount] = {kLevel1, kLevel2, kLoading, kLevel3, kEnd, kLoading};
  return index >= 0 && index < kCount ? kNext[index] : -1;
}

/// The level script of a build index, or empty for scenes that are not levels.
constexpr std::string_view levelScript(int index) {
  return index >= kLevel1 && index <= kLevel3 ? kSceneScript[index] : std::string_view{};
}

}  // namespace bw::scenes
