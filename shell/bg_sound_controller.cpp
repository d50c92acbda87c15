#include "shell/bg_sound_controller.h"

#include "state/game_context.h"

namespace bw {

BgSoundController* BgSoundController::Instance() { return GameContext::current().music; }

void BgSoundController::awake() {
  // A scene that carries its own copy (the menu again, after home) loses it
  // at once, so the music that is already playing is never restarted.
  BgSoundController*& music = GameContext::current().music;
  if (music && music != this) {
    sceneObject().destroy();
    return;
  }
  music = this;
  sceneObject().keepAlive();
}

void BgSoundController::onDestroy() {
  BgSoundController*& music = GameContext::current().music;
  if (music == this) music = nullptr;
}

}  // namespace bw
