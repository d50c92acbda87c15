#include "shell/bg_sound_controller.h"

namespace bw {

void BgSoundController::awake() {
  // A scene that carries its own copy (the menu again, after home) loses it
  // at once, so the music that is already playing is never restarted.
  if (instance && instance != this) {
    sceneObject().destroy();
    return;
  }
  instance = this;
  sceneObject().keepAlive();
}

void BgSoundController::onDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace bw
