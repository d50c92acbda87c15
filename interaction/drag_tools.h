// A level's tool rows: what a press and a release do beyond the move, for
// each tool (by name, or for three tools by tag). Each level writes its rows
// in its own definition (interaction/level.h).
#pragma once

#include <optional>

#include "interaction/rule_data.h"
#include "platform/core/script_component.h"

namespace bw {

// One indicator a row may show on press and hide on release, when its
// guard holds at that moment. Each option is tested on its own.
struct IndicatorOption {
  Guard guard{};
  const char* name = nullptr;
};
using IndicatorChoice = FixedList<IndicatorOption, 3>;

/// A row's one indicator, shown whatever the record says.
constexpr IndicatorChoice fixed(const char* name) { return {{.name = name}}; }

/// The indicators of `choice` whose guard holds now.
FixedList<const char*, 3> chooseIndicators(const IndicatorChoice& choice, const GameManager& gm);

struct ToolRow {
  const char* name = nullptr;  // the tool's name, or
  const char* tag = nullptr;   // its tag
  IndicatorChoice indicator{};
  const char* stopSound = nullptr;  // release: stopped unconditionally
  const char* stopParticles = nullptr;
  std::optional<int> releaseOrder{};  // release: sorting order, if the row gives one
};

/// Sorting order every matching press gives the tool: in front of the scene.
inline constexpr int kHeldOrder = 10;

}  // namespace bw
