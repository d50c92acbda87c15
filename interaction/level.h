// Level: everything that makes one level, as one constexpr definition in the
// level's own folder (levels/level2/level2.h, say). The mechanism here and in
// drag.cpp, drag_rules.cpp and hints.cpp takes a level's definition as input
// and knows no level; the scene checker holds the level's scene to the same
// definition. A run plays the levels of its GameContext, in the order of
// levels (levels/levels.h): the level at build index scenes::kFirstLevel + i
// is the i-th.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "interaction/drag_rules.h"
#include "interaction/drag_tools.h"
#include "interaction/live_groups.h"
#include "interaction/path_walks.h"
#include "interaction/rest_places.h"
#include "platform/core/script.h"

namespace bw {

// A tool that paints while it is held (level 1's paint pipe, carried by
// Drag1): what it works on, by name in the level's scene.
struct PaintTool {
  const char* tool = nullptr;       // the object whose press paints
  const char* layer = nullptr;      // faded out, a tick at a time, while it paints
  const char* particles = nullptr;  // the paint stream while held
  const char* sound = nullptr;      // the painting sound while held
  const char* painted = nullptr;    // the level script's action once the layer is gone
};

struct Level {
  // The level's script class. It sits on the object named like it ("Scene_01"
  // carries Scene_01), where the drag rules' actions go; this is the one place
  // the level's script name is written.
  std::string_view script;
  void (*addScript)(ScriptRegistry&) = nullptr;  // registers the script class
  std::span<const DragRule> rules{};             // tool over target, in table order
  std::span<const ToolRow> tools{};              // what a press and a release do
  std::span<const RestPlace> restPlaces{};       // where the level leaves its tools
  std::span<const LiveGroup> moments{};          // what is live together, and where
  std::span<const PathWalk> pathWalks{};         // the machines' walks along drawn paths
  const PaintTool* paint = nullptr;              // a tool that paints while held, if any
};

/// For Level::addScript: `&addScriptOf<Scene_01>`.
template <class T>
void addScriptOf(ScriptRegistry& registry) {
  registry.add<T>();
}

/// The level the scene at `sceneIndex` plays in the current run, or null.
const Level* levelAt(int sceneIndex);

/// Every name a level's tool rows, rules and paint tool look up, for the
/// scene checker.
std::vector<Lookup> dragLookups(const Level& level);

}  // namespace bw
