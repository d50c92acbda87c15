// Tool-over-target rules. While a tool is held, every drag frame takes the
// rules of the loaded level in table order: a rule names a tool, a target
// area (an authored sprite whose world bounds are tested, strictly), an
// optional GameManager guard, and either per-frame fading work or an instant
// completion. Completing hides the spot's indicator, settles the layers,
// usually removes the tool's Drag, and calls one action of the level script.
//
// The rules keep no state: all progress is in the layers' alpha, the
// GameManager record and the presence of the tool's Drag. Each level's table
// lives in its own file (drag_rules_level1.cpp, ...) and is registered by
// scene index; the mechanism here is shared.
#pragma once

#include <span>
#include <vector>

#include "platform/core/script.h"
#include "state/game_manager.h"

namespace bw {

struct RuleGuard {
  enum class On { None, CountSandPaper, CountHammer, CountTyreTool, MudLightRight, MudLightLeft };
  On on = On::None;
  int value = 0;  // counters: the value that lets the rule work

  bool holds(const GameManager& gm) const;
};

enum class GmFlag { MudLightRight, MudLightLeft };

// One completion step.
struct RuleStep {
  enum class Op { HideIndicator, ShowIndicator, SetLayer, RemoveDrag, StopTweens, SetFlag, SetOrder };
  Op op = Op::HideIndicator;
  const char* name = nullptr;  // indicator or layer
  float alpha = 0.0f;          // SetLayer: final colour (1, 1, 1, alpha)
  GmFlag flag = GmFlag::MudLightRight;
  bool value = false;  // SetFlag
  int order = 0;       // SetOrder
};

struct FadeLayer {
  const char* name;
  float step;  // alpha added per working frame (negative fades out)
};

struct DragRule {
  const char* tool = nullptr;
  const char* area = nullptr;
  RuleGuard guard;
  bool fade = false;
  // Fade rules: the progress layer works while its alpha is on the working
  // side of the threshold (stepping down: above it; up: below it).
  FadeLayer progress{nullptr, 0.0f};
  float threshold = 0.0f;
  std::vector<FadeLayer> companions;
  const char* sound = nullptr;
  const char* particles = nullptr;
  std::vector<RuleStep> completion;
  const char* action = nullptr;  // level script action, or none
  // Test the area before the tool's name (level 3's glass rules), so the
  // area is looked up for every tool held in that level.
  bool areaFirst = false;
};

struct RuleSet {
  int scene;
  const char* levelScript;  // object and script class the actions go to
  std::span<const DragRule> rules;
};

/// The rule set of a scene index, or null when the scene has none.
const RuleSet* rulesForScene(int sceneIndex);

/// Run the rules for the held `tool` after it has moved (one drag frame).
/// A missing object stops the frame's rules there (ScriptError propagates).
void applyDragRules(ScriptComponent& drag, const SceneObject& tool);

// The level tables, registered by scene index.
const RuleSet& level1Rules();

// Steps the tables are written with.
inline RuleStep hide(const char* indicator) { return {RuleStep::Op::HideIndicator, indicator}; }
inline RuleStep show(const char* indicator) { return {RuleStep::Op::ShowIndicator, indicator}; }
inline RuleStep layer(const char* name, float alpha) { return {RuleStep::Op::SetLayer, name, alpha}; }
inline RuleStep removeDrag() { return {RuleStep::Op::RemoveDrag}; }
inline RuleStep stopTweens() { return {RuleStep::Op::StopTweens}; }
inline RuleStep setFlag(GmFlag flag, bool value) {
  RuleStep s{RuleStep::Op::SetFlag};
  s.flag = flag;
  s.value = value;
  return s;
}
inline RuleStep setOrder(int order) {
  RuleStep s{RuleStep::Op::SetOrder};
  s.order = order;
  return s;
}

}  // namespace bw

namespace bw {

/// Every name the drag tools of a scene index look up (tool table rows and
/// rules), for the scene checker.
std::vector<Lookup> dragLookups(int sceneIndex);

/// The level script class of a level's build index ("Scene_01" for 2, ...),
/// or empty for scenes that are not levels.
std::string_view levelScriptFor(int sceneIndex);

}  // namespace bw
