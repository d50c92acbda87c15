// The rule mechanism shared by every level: area test, guard, working step,
// completion. The tables are data in drag_rules_level*.cpp.
#include "interaction/drag_rules.h"

#include "interaction/drag.h"
#include "state/scenes.h"

namespace bw {

bool RuleGuard::holds(const GameManager& gm) const {
  switch (on) {
    case On::None:
      return true;
    case On::CountSandPaper:
      return gm.countSandPaper == value;
    case On::CountHammer:
      return gm.countHammer == value;
    case On::CountTyreTool:
      return gm.countTyreTool == value;
    case On::MudLightRight:
      return gm.mudLightRight;
    case On::MudLightLeft:
      return gm.mudLightLeft;
  }
  return false;
}

const RuleSet* rulesForScene(int sceneIndex) {
  const RuleSet* sets[] = {&level1Rules()};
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

void complete(ScriptComponent& drag, const SceneObject& tool, const RuleSet& set, const DragRule& rule) {
  GameManager& gm = GameManager::Instance();
  if (rule.fade) {
    if (rule.sound && drag.find(rule.sound).soundPlaying()) drag.find(rule.sound).stopSound();
    if (rule.particles && drag.find(rule.particles).particlesPlaying()) drag.find(rule.particles).stopParticles();
  }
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
      case RuleStep::Op::StopTweens:
        drag.stopTweens(tool);
        break;
      case RuleStep::Op::SetFlag:
        (s.flag == GmFlag::MudLightRight ? gm.mudLightRight : gm.mudLightLeft) = s.value;
        break;
      case RuleStep::Op::SetOrder:
        tool.setSortingOrder(s.order);
        break;
    }
  }
  if (rule.action) {
    SceneObject level = drag.find(set.levelScript);
    // A missing level object stops the frame here, logged.
    drag.sendMessage(level, rule.action, set.levelScript);
  }
}

void work(ScriptComponent& drag, const DragRule& rule, float alpha) {
  if (rule.sound) {
    SceneObject s = drag.find(rule.sound);
    if (!s.soundPlaying()) s.playSound();
  }
  if (rule.particles) {
    SceneObject p = drag.find(rule.particles);
    if (!p.particlesPlaying()) p.playParticles();
  }
  setAlpha(drag.find(rule.progress.name), alpha + rule.progress.step);
  for (const FadeLayer& c : rule.companions) {
    SceneObject layerObj = drag.find(c.name);
    setAlpha(layerObj, layerObj.color().a + c.step);
  }
}

}  // namespace

void applyDragRules(ScriptComponent& drag, const SceneObject& tool) {
  const RuleSet* set = rulesForScene(drag.sceneIndex());
  if (!set) return;
  GameManager& gm = GameManager::Instance();
  for (const DragRule& rule : set->rules) {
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
    if (!rule.fade) {
      complete(drag, tool, *set, rule);
      continue;
    }
    float a = drag.find(rule.progress.name).color().a;
    bool down = rule.progress.step < 0.0f;
    bool working = down ? a > rule.threshold : a < rule.threshold;
    bool done = down ? a <= rule.threshold : a >= rule.threshold;
    if (working) {
      work(drag, rule, a);
    } else if (done) {
      complete(drag, tool, *set, rule);
    }
  }
}

}  // namespace bw

#include "interaction/drag_tools.h"

namespace bw {

std::string_view levelScriptFor(int sceneIndex) {
  switch (sceneIndex) {
    case scenes::kLevel1:
      return "Scene_01";
    case scenes::kLevel2:
      return "Scene_02";
    case scenes::kLevel3:
      return "Scene_03";
    default:
      return {};
  }
}

std::vector<Lookup> dragLookups(int sceneIndex) {
  std::vector<Lookup> out;
  bool any = false;
  for (const ToolRow& row : toolRows()) {
    if (row.scene != sceneIndex) continue;
    any = true;
    if (!row.byTag) out.push_back({row.match, Needs::Sprite});
    for (const char* n : row.indicator.names)
      if (n) out.push_back({n, Needs::Sprite});
    if (row.stopSound) out.push_back({row.stopSound, Needs::Sound});
    if (row.stopParticles) out.push_back({row.stopParticles, Needs::Particles});
  }
  if (const RuleSet* set = rulesForScene(sceneIndex)) {
    any = true;
    out.push_back({set->levelScript, Needs::Object});
    for (const DragRule& r : set->rules) {
      out.push_back({r.tool, Needs::Sprite});
      out.push_back({r.area, Needs::Sprite});
      if (r.progress.name) out.push_back({r.progress.name, Needs::Sprite});
      for (const FadeLayer& c : r.companions) out.push_back({c.name, Needs::Sprite});
      if (r.sound) out.push_back({r.sound, Needs::Sound});
      if (r.particles) out.push_back({r.particles, Needs::Particles});
      for (const RuleStep& s : r.completion)
        if (s.name) out.push_back({s.name, Needs::Sprite});
    }
  }
  if (any) {
    out.push_back({"pick", Needs::Sound});
    out.push_back({"drop", Needs::Sound});
  }
  return out;
}

}  // namespace bw
