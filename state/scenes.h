// The game's scenes by build index, and the order a child plays them in.
// The build table (assets/scenes/build.json) lists them in build order: the
// menu, the loading scene, every level in the order of levels
// (levels/levels.h), then the end screen. Every move between scenes goes
// through sceneAfter, so adding a level moves the end screen with it.
#pragma once

namespace bw::scenes {

inline constexpr int kMainMenu = 0;    // first scene at launch
inline constexpr int kLoading = 1;     // interstitial, then the second level after 6 s
inline constexpr int kFirstLevel = 2;  // the levels follow, one build index each

/// The end screen's build index, after `levelCount` levels.
constexpr int endScene(int levelCount) { return kFirstLevel + levelCount; }

/// Where a scene leads on: the menu to the first level, the first level to
/// the loading scene (and its interstitial ad), the loading scene to the
/// second level, each later level to the next, the last one to the end
/// screen and the end screen home to the menu.
constexpr int sceneAfter(int index, int levelCount) {
  int end = endScene(levelCount);
  if (index == kMainMenu) return levelCount > 0 ? kFirstLevel : end;
  if (index == kLoading) return levelCount > 1 ? kFirstLevel + 1 : end;
  if (index == kFirstLevel && levelCount > 0) return kLoading;
  if (index > kFirstLevel && index < end) return index + 1;
  return kMainMenu;
}

/// The scene a child usually goes on to from this one: where it leads on,
/// except that the end screen's replay goes through the loading screen
/// again; -1 for an index out of range. The window rasterises its sprites
/// ahead, in idle time.
constexpr int usualNextScene(int index, int levelCount) {
  int end = endScene(levelCount);
  if (index < 0 || index > end) return -1;
  return index == end ? kLoading : sceneAfter(index, levelCount);
}

}  // namespace bw::scenes
