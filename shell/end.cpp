// End: see end.h. Only the end point of each arrival is fixed; start
// positions are authored in the scene, off-screen.
#include "shell/end.h"

#include "ads/google_admob_controller.h"
#include "interaction/attention_effects.h"
#include "platform/core/log.h"
#include "state/game_context.h"
#include "state/scenes.h"

namespace bw {
namespace {

constexpr float kWheelSpinTarget = -1500.0f;  // degrees; far enough to spin for the whole drive
constexpr float kWheelSpinSpeed = 200.0f;     // degrees per second
constexpr float kButtonsY = 1.516184f;
constexpr float kMechanicX = -3.85f;  // beside the bus's back, clear of its rear wheel

TweenOptions elastic(float time) { return {.time = time, .ease = Ease::OutElastic}; }

}  // namespace

void End::start() {
  // The controller comes from the menu and lives on. Without one there is
  // no ad, but a child must never be stuck here: the screen goes on.
  if (GoogleAdMobController* ads = GoogleAdMobController::Instance()) {
    ads->ShowKivraInterstitial();
  } else {
    logWarning("End: no GoogleAdMobController, the end screen starts without its interstitial");
  }
  find("homeButton").setButtonEnabled(false);
  find("reloadButton").setButtonEnabled(false);
  startSequence("endScene");
}

Sequence End::endScene() {
  // t = 0: the bus drives in with its horn and spinning wheels.
  find("hornSound").playSound();
  tween(find("bus"), moveX(0.1960583f, {.time = 3.0f, .ease = Ease::Linear}));
  TweenOptions spin{.speed = kWheelSpinSpeed, .ease = Ease::Linear, .loop = LoopKind::Loop};
  tween(find("tyre1"), rotateZ(kWheelSpinTarget, spin));
  tween(find("tyre2"), rotateZ(kWheelSpinTarget, spin));
  co_await wait(3.0f);

  // t = 3.0: the wheels stop where they are; the highlights blink; the mascot.
  stopTweens(find("tyre1"));
  stopTweens(find("tyre2"));
  startSequence("blinkEffect");
  find("arrivalSound").playSound();
  tween(find("character"), moveX(kMechanicX, elastic(1.0f)));
  co_await wait(1.0f);

  // t = 4.0
  find("btnArrival").playSound();
  find("text").addComponent<ArrowEffect>();
  tween(find("homeButton"), moveY(kButtonsY, elastic(1.5f)));
  co_await wait(1.5f);

  // t = 5.5
  find("homeButton").addComponent<ButtonEffect>();
  find("btnArrival").playSound();
  tween(find("reloadButton"), moveY(kButtonsY, elastic(1.5f)));
  co_await wait(1.5f);

  // t = 7.0: the cheer, and both buttons open together.
  find("cong").playSound();
  find("FinalParticles").playParticles();
  find("reloadButton").addComponent<ButtonEffect>();
  find("homeButton").setButtonEnabled(true);
  find("reloadButton").setButtonEnabled(true);
}

Sequence End::blinkEffect() {
  find("blink1").setColor(kHidden);
  find("blink2").setColor(kHidden);
  time = random().range(0.0f, 1.0f);
  co_await wait(time);
  find("blink1").setColor(kShown);
  find("blink2").setColor(kShown);
  time = random().range(0.0f, 1.0f);
  co_await wait(time);
  startSequence("blinkEffect");
}

void End::homeButton() { loadNextScene(*this); }

// Play again starts at the loading scene, which leads on to level 2.
void End::reloadButton() { loadScene(scenes::kLoading); }

}  // namespace bw
