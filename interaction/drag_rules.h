// Tool-over-target rules. While a tool is held, every drag frame takes the
// rules of the loaded level in table order: a rule names a tool, a target
// area (an authored sprite whose world bounds are tested, strictly), an
// optional GameManager guard, and either per-frame fading work or an instant
// completion. Completing hides the spot's indicator, settles the layers,
// usually removes the tool's Drag, and calls one action of the level script.
//
// The rules keep no state: all progress is in the layers' alpha, the
// GameManager record and the presence of the tool's Drag. Each level's table
// is constexpr data in the level's own definition (interaction/level.h); the
// mechanism here knows no level and takes the loaded one's definition.
#pragma once

#include "interaction/rule_data.h"
#include "platform/core/script.h"

namespace bw {

// One completion step.
struct RuleStep {
  enum class Op {
    HideIndicator,
    ShowIndicator,
    SetLayer,
    RemoveDrag,
    RemoveDragOf,
    StopTweens,
    SettlePulse,
    SetFlag,
    SetOrder
  };
  Op op = Op::HideIndicator;
  const char* name = nullptr;         // indicator or layer
  float alpha = 0.0f;                 // SetLayer: final colour (1, 1, 1, alpha)
  bool GameManager::*flag = nullptr;  // SetFlag: the flag and its new value
  bool value = false;
  int order = 0;  // SetOrder
};

constexpr RuleStep hide(const char* indicator) { return {.op = RuleStep::Op::HideIndicator, .name = indicator}; }
constexpr RuleStep show(const char* indicator) { return {.op = RuleStep::Op::ShowIndicator, .name = indicator}; }
constexpr RuleStep setLayer(const char* name, float alpha) {
  return {.op = RuleStep::Op::SetLayer, .name = name, .alpha = alpha};
}
constexpr RuleStep removeDrag() { return {.op = RuleStep::Op::RemoveDrag}; }
/// Take the Drag off another tool (one that must not be used any more).
constexpr RuleStep removeDragOf(const char* tool) { return {.op = RuleStep::Op::RemoveDragOf, .name = tool}; }
constexpr RuleStep stopTweens() { return {.op = RuleStep::Op::StopTweens}; }
/// End the tool's attention pulse and give it back its own size (a held
/// tool's pulse stands paused at whatever size the press caught).
constexpr RuleStep settlePulse() { return {.op = RuleStep::Op::SettlePulse}; }
constexpr RuleStep setFlag(bool GameManager::*flag, bool value) {
  return {.op = RuleStep::Op::SetFlag, .flag = flag, .value = value};
}
constexpr RuleStep setOrder(int order) { return {.op = RuleStep::Op::SetOrder, .order = order}; }

// A layer whose alpha moves by `step` on every working frame.
struct FadeLayer {
  const char* name = nullptr;
  float step = 0.0f;  // negative fades out
};

// The per-frame work of a fade rule. The progress layer works while its
// alpha is on the working side of the threshold (stepping down: above it;
// up: below it) and completes on the done side.
struct Fade {
  FadeLayer progress{};
  float threshold = 0.0f;
  FixedList<FadeLayer, 2> companions{};
  const char* sound = nullptr;  // kept running while the tool works
  const char* particles = nullptr;
};

struct DragRule {
  const char* tool = nullptr;
  const char* area = nullptr;
  Guard guard{};
  Fade fade{};  // no progress layer: an instant rule, complete on entry
  FixedList<RuleStep, 6> completion{};
  const char* action = nullptr;  // level script action, or none
  // Test the area before the tool's name (level 3's glass rules), so the
  // area is looked up for every tool held in that level.
  bool areaFirst = false;

  constexpr bool isFade() const { return fade.progress.name != nullptr; }
};

struct Level;

/// Run the level's rules for the held `tool` after it has moved (one drag
/// frame). A missing object stops the frame's rules there (ScriptError
/// propagates).
void applyDragRules(ScriptComponent& drag, const Level& level, const SceneObject& tool);

/// The tool is let go: a working sound its rules started stops, as it does
/// when the work completes.
void releaseDragRules(ScriptComponent& drag, const Level& level, const SceneObject& tool);

}  // namespace bw
