// The tool table: what a press and a release do beyond the move, for each
// scene index and tool (by name, or for three tools by tag).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "state/game_manager.h"

namespace bw {

// Which indicator a row shows on press and hides on release. Most rows name
// one; some pick it from a GameManager counter or flag when the handler runs.
struct IndicatorChoice {
  enum class By { Fixed, CountHammer, CountTyreTool, MudLights };
  By by = By::Fixed;
  const char* names[3] = {nullptr, nullptr, nullptr};

  /// The indicators to act on now (none when no listed value matches).
  std::vector<const char*> choose(const GameManager& gm) const;
};

struct ToolRow {
  int scene = 0;
  bool byTag = false;  // match the tag instead of the name
  const char* match = "";
  IndicatorChoice indicator;
  const char* stopSound = nullptr;  // release: stopped unconditionally
  const char* stopParticles = nullptr;
  std::optional<int> releaseOrder;  // release: sorting order, if the row gives one
};

/// Every row, in table order.
std::span<const ToolRow> toolRows();

/// Sorting order every matching press gives the tool: in front of the scene.
inline constexpr int kHeldOrder = 10;

}  // namespace bw
