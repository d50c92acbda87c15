// Level 3's rules (scene index 4; actions on Scene_03). The stain remover
// sprays the two stains off together: the second has no progress of its
// own. Either new windscreen pane completes the moment it reaches the
// windscreen; both share the indicator "ind6". The glass rules test the area
// first, for whatever tool is held in this level, so "rect2" is looked up on
// every drag frame here.
#include "interaction/drag_rules.h"
#include "state/scenes.h"

namespace bw {
namespace {

constexpr float kStainStep = 0.008f;  // 113 working frames from alpha 1
constexpr float kFadeOutDone = 0.1f;

// A new pane on the windscreen. It was held, so its pulse stands paused
// wherever the press caught it; it settles to its own size before it slides
// into place.
constexpr DragRule fitPane(const char* pane) {
  return {.tool = pane,
          .area = "rect2",
          .completion = {hide("ind6"), removeDrag(), settlePulse()},
          .action = pane,
          .areaFirst = true};
}

constexpr DragRule kRules[] = {
    // 1. The remover sprays both stains off.
    {.tool = "stainRemover",
     .area = "rect1",
     .fade = {.progress = {"stain1", -kStainStep},
              .threshold = kFadeOutDone,
              .companions = {{"stain2", -kStainStep}},
              .sound = "spraySound",
              .particles = "sprayParticles"},
     .completion = {hide("ind3"), setLayer("stain1", 0.0f), setLayer("stain2", 0.0f), removeDrag()},
     .action = "stains"},
    // 2-3. The new panes, in the order the level hands them out.
    fitPane("glass1"),
    fitPane("glass2"),
};

}  // namespace

const RuleSet& level3Rules() {
  static constexpr RuleSet set{scenes::kLevel3, kRules};
  return set;
}

}  // namespace bw
