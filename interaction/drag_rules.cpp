// The rule mechanism shared by every level: area test, guard, working step,
// completion. The tables are data in each level's definition.
#include "interaction/drag_rules.h"

#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "interaction/level.h"

namespace bw {

namespace {

bool inside(ScriptComponent& drag, const char* area, Vec3 p) {
  // Looked up by name on every frame; a point on an edge is outside.
  return drag.find(area).bounds().containsStrict(p.x, p.y);
}

void setAlpha(const SceneObject& o, float a) { o.setColor({1.0f, 1.0f, 1.0f, a}); }

void complete(ScriptComponent& drag, const SceneObject& tool, const Level& level, const DragRule& rule) {
  GameManager& gm = GameManager::Instance();
  const Fade& fade = rule.fade;
  if (fade.sound && drag.find(fade.sound).soundPlaying()) drag.find(fade.sound).stopSound();
  if (fade.particles && drag.find(fade.particles).particlesPlaying()) drag.find(fade.particles).stopParticles();
  for (const RuleStep& s : rule.completion) {
    switch (s.op) {
      case RuleStep::Op::HideIndicator:
        drag.find(s.name).setColor(kHidden);
        break;
      case RuleStep::Op::ShowIndicator:
        drag.find(s.name).setColor(kShown);
        break;
      case RuleStep::Op::SetLayer:
        setAlpha(drag.find(s.name), s.alpha);
        break;
      // Takes effect at the end of the frame: the rest of this frame's rules
      // still run, and the tool then gets no release.
      case RuleStep::Op::RemoveDrag:
        tool.removeComponent<Drag>();
        break;
      case RuleStep::Op::RemoveDragOf:
        drag.find(s.name).removeComponent<Drag>();
        break;
      case RuleStep::Op::StopTweens:
        drag.stopTweens(tool);
        break;
      case RuleStep::Op::SettlePulse:
        if (ScaleBtnEffect* pulse = tool.getComponent<ScaleBtnEffect>()) pulse->settle();
        break;
      case RuleStep::Op::SetFlag:
        gm.*s.flag = s.value;
        break;
      case RuleStep::Op::SetOrder:
        tool.setSortingOrder(s.order);
        break;
    }
  }
  if (rule.action) {
    // A missing level object stops the frame here, logged.
    drag.sendMessage(drag.find(level.script), rule.action, level.script);
  }
}

// One working frame of a fade. `alpha` is the progress layer's value as the caller just read it,
// while each companion steps from its own current alpha. Sound and particles start only when not
// already playing, so later frames don't restart them.
void work(ScriptComponent& drag, const Fade& fade, float alpha) {
  if (fade.sound) {
    SceneObject s = drag.find(fade.sound);
    if (!s.soundPlaying()) s.playSound();
  }
  if (fade.particles) {
    SceneObject p = drag.find(fade.particles);
    if (!p.particlesPlaying()) p.playParticles();
  }
  setAlpha(drag.find(fade.progress.name), alpha + fade.progress.step);
  for (const FadeLayer& c : fade.companions) {
    SceneObject layerObj = drag.find(c.name);
    setAlpha(layerObj, layerObj.color().a + c.step);
  }
}

}  // namespace

void applyDragRules(ScriptComponent& drag, const Level& level, const SceneObject& tool) {
  GameManager& gm = GameManager::Instance();
  for (const DragRule& rule : level.rules) {
    // The point the drag has just moved the tool to; earlier rules may not move it.
    Vec3 p = tool.position();
    if (rule.areaFirst) {
      if (!inside(drag, rule.area, p)) continue;
      if (tool.name() != rule.tool) continue;
    } else {
      if (tool.name() != rule.tool) continue;
      if (!inside(drag, rule.area, p)) continue;
    }
    if (!rule.guard.holds(gm)) continue;
    if (!rule.isFade()) {
      complete(drag, tool, level, rule);
      continue;
    }
    const Fade& fade = rule.fade;
    float a = drag.find(fade.progress.name).color().a;
    bool down = fade.progress.step < 0.0f;
    bool working = down ? a > fade.threshold : a < fade.threshold;
    bool done = down ? a <= fade.threshold : a >= fade.threshold;
    if (working) {
      work(drag, fade, a);
    } else if (done) {
      complete(drag, tool, level, rule);
    }
  }
}

void releaseDragRules(ScriptComponent& drag, const Level& level, const SceneObject& tool) {
  for (const DragRule& rule : level.rules) {
    if (!rule.fade.sound || tool.name() != rule.tool) continue;
    SceneObject sound = drag.find(rule.fade.sound);
    if (sound.soundPlaying()) sound.stopSound();
  }
}

}  // namespace bw
