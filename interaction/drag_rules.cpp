// The rule mechanism shared by every level: area test, guard, working step,
// completion. The tables are data in drag_rules_level*.cpp.
#include "interaction/drag_rules.h"

#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "interaction/drag_tools.h"
#include "state/scenes.h"

namespace bw {

// Searches the tables in order for a matching scene index. Null means the scene has no rules, and
// callers treat that as nothing to do.
const RuleSet* rulesForScene(int sceneIndex) {
  const RuleSet* sets[] = {&level1Rules(), &level2Rules(), &level3Rules()};
  for (const RuleSet* s : sets) {
    if (s->scene == sceneIndex) return s;
  }
  return nullptr;
}

namespace {

bool inside(ScriptComponent& drag, const char* area, Vec3 p) {
  // Looked up by name on every frame; a point on an edge is outside.
  return drag.find(area).bounds().containsStrict(p.x, p.y);
}

void setAlpha(const SceneObject& o, float a) { o.setColor({1.0f, 1.0f, 1.0f, a}); }

// Silences the fade's sound and particles first, then runs the steps in table order, and calls the
// level action last, so the action finds the flags and layers already settled. Nothing here
// records that the rule completed.
void complete(ScriptComponent& drag, const SceneObject& tool, const RuleSet& set, const DragRule& rule) {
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
        // A tool without the pulse effect yields null, and the step then does nothing.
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
    std::string_view script = scenes::levelScript(set.scene);
    // The same name serves twice: it finds the level's object and tells sendMessage which script
    // is meant.
    drag.sendMessage(drag.find(script), rule.action, script);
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

// Goes through the whole table without stopping at the first match, so several rules can act in
// one frame. Flags and alphas changed by one rule are seen by the guards and thresholds of the
// rules after it.
void applyDragRules(ScriptComponent& drag, const SceneObject& tool) {
  const RuleSet* set = rulesForScene(drag.sceneIndex());
  if (!set) return;
  GameManager& gm = GameManager::Instance();
  for (const DragRule& rule : set->rules) {
    // The point the drag has just moved the tool to; earlier rules may not move it.
    Vec3 p = tool.position();
    // Both orders accept the same cases; they differ in which lookups happen. With the name first,
    // the area is looked up only for the rule's own tool.
    if (rule.areaFirst) {
      if (!inside(drag, rule.area, p)) continue;
      if (tool.name() != rule.tool) continue;
    } else {
      if (tool.name() != rule.tool) continue;
      if (!inside(drag, rule.area, p)) continue;
    }
    if (!rule.guard.holds(gm)) continue;
    if (!rule.isFade()) {
      // An instant rule completes again on every drag frame inside the area while its guard holds,
      // unless a completion step or the action changes that.
      complete(drag, tool, *set, rule);
      continue;
    }
    const Fade& fade = rule.fade;
    float a = drag.find(fade.progress.name).color().a;
    bool down = fade.progress.step < 0.0f;
    // The sign of the step picks the direction, and a zero step counts as upward. With step -0.25
    // and threshold 0.25, an alpha of 0.5 works and becomes 0.25; the next drag frame sees 0.25
    // and completes. Work and completion of one rule therefore never share a frame.
    bool working = down ? a > fade.threshold : a < fade.threshold;
    bool done = down ? a <= fade.threshold : a >= fade.threshold;
    if (working) {
      work(drag, fade, a);
    } else if (done) {
      complete(drag, tool, *set, rule);
    }
  }
}

void releaseDragRules(ScriptComponent& drag, const SceneObject& tool) {
  const RuleSet* set = rulesForScene(drag.sceneIndex());
  if (!set) return;
  for (const DragRule& rule : set->rules) {
    // Neither area nor guard is tested, because the tool may be let go away from the spot where
    // its sound began.
    if (!rule.fade.sound || tool.name() != rule.tool) continue;
    SceneObject sound = drag.find(rule.fade.sound);
    if (sound.soundPlaying()) sound.stopSound();
  }
}

// Collects the names that dragging in this scene looks up, each with what the object must have.
// Names used by several rows or rules appear repeatedly, and a scene with neither tool rows nor
// rules gives an empty list.
std::vector<Lookup> dragLookups(int sceneIndex) {
  std::vector<Lookup> out;
  bool any = false;
  for (const ToolRow& row : toolRows()) {
    if (row.scene != sceneIndex) continue;
    any = true;
    if (row.name) out.push_back({row.name, Needs::Sprite});
    for (const IndicatorOption& option : row.indicator) out.push_back({option.name, Needs::Sprite});
    if (row.stopSound) out.push_back({row.stopSound, Needs::Sound});
    if (row.stopParticles) out.push_back({row.stopParticles, Needs::Particles});
  }
  if (const RuleSet* set = rulesForScene(sceneIndex)) {
    any = true;
    out.push_back({scenes::levelScript(sceneIndex), Needs::Object});
    for (const DragRule& r : set->rules) {
      out.push_back({r.tool, Needs::Sprite});
      out.push_back({r.area, Needs::Sprite});
      if (r.fade.progress.name) out.push_back({r.fade.progress.name, Needs::Sprite});
      for (const FadeLayer& c : r.fade.companions) out.push_back({c.name, Needs::Sprite});
      if (r.fade.sound) out.push_back({r.fade.sound, Needs::Sound});
      if (r.fade.particles) out.push_back({r.fade.particles, Needs::Particles});
      // Steps such as RemoveDrag or SetFlag act on the held tool or the game record and carry no
      // name, so they add no lookup.
      for (const RuleStep& s : r.completion)
        if (s.name) out.push_back({s.name, Needs::Sprite});
    }
  }
  // Drag plays these two sounds on press and release whichever tool is held, so they belong to no
  // row or rule.
  if (any) {
    out.push_back({"pick", Needs::Sound});
    out.push_back({"drop", Needs::Sound});
  }
  return out;
}

}  // namespace bw
