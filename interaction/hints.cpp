// The next move: see hints.h.
#include "interaction/hints.h"

#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "interaction/drag1.h"
#include "interaction/level.h"

namespace bw {
namespace {

Vec2 middle(const Rect& r) { return {(r.minX + r.maxX) * 0.5f, (r.minY + r.maxY) * 0.5f}; }

// The attention effects that mark the thing to press next.
bool pulses(const SceneObject& o) {
  return o.getComponent<ScaleBtnEffect>() || o.getComponent<ButtonEffect>() || o.getComponent<PlayButtonTween>();
}

}  // namespace

std::optional<HintPlan> nextMoveHint(const HintScene& scene) {
  if (const Level* level = levelAt(scene.sceneIndex())) {
    const GameManager& gm = GameManager::Instance();
    for (const SceneObject& tool : scene.tools()) {
      if (!tool.getComponent<Drag>()) continue;
      for (const DragRule& rule : level->rules) {
        if (tool.name() != rule.tool || !rule.guard.holds(gm)) continue;
        SceneObject area = scene.find(rule.area);
        if (!area.exists()) continue;
        return HintPlan{rule.area, tool.name(), middle(tool.bounds()), middle(area.bounds()), false};
      }
    }
  }
  // The paint pipe paints wherever it is held: the hand presses it.
  for (const SceneObject& pipe : scene.tools()) {
    const Drag1* drag = pipe.getComponent<Drag1>();
    if (drag && !drag->painted) {
      Vec2 at = middle(pipe.bounds());
      return HintPlan{pipe.name(), pipe.name(), at, at, true};
    }
  }
  // Of the pulsing buttons, the one nearest the middle of the stage: the
  // main thing to press (the menu's play, not its rate-us in a corner).
  // With none pulsing (a lever, a machine's switch, the next button), the
  // enabled button nearest the middle.
  std::optional<HintPlan> best;
  float bestDistance = 0.0f;
  bool bestPulses = false;
  for (const SceneObject& button : scene.enabledButtons()) {
    bool marked = pulses(button);
    if (bestPulses && !marked) continue;
    Vec2 at = middle(button.bounds());
    float d = at.x * at.x + at.y * at.y;
    if (!best || (marked && !bestPulses) || d < bestDistance) {
      best = HintPlan{button.name(), button.name(), at, at, true};
      bestDistance = d;
      bestPulses = marked;
    }
  }
  return best;
}

}  // namespace bw
