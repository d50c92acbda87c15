// Steps the three levels share: see level_steps.h.
#include "levels/level_steps.h"

#include "interaction/attention_effects.h"
#include "interaction/drag.h"

namespace bw::level {

void celebrate(const ScriptComponent& level) {
  level.find("FinalParticles").playParticles();
  level.find("finalSound").playSound();
}

void makeDraggable(const ScriptComponent& level, const char* tool) {
  SceneObject t = level.find(tool);
  t.addComponent<Drag>();
  t.addComponent<ScaleBtnEffect>();
}

void showNextButton(const ScriptComponent& level, const char* badge) {
  // Set directly, without a tween, so the badge that Scene_03 scaled up to 1 is gone before the
  // button shows.
  level.find(badge).setLocalScale(0.0f, 0.0f);
  SceneObject nextButton = level.find("nextButton");
  // Scene_03::start both disables and hides this button, so both have to be undone here.
  nextButton.setButtonEnabled(true);
  nextButton.setColor(kShown);
}

}  // namespace bw::level
