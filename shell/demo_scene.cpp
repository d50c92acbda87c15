// DemoScene: see demo_scene.h.
#include "shell/demo_scene.h"

namespace bw {

void DemoScene::start() {
  find("demoButton").setButtonEnabled(false);
  startSequence("intro");
}

Sequence DemoScene::intro() {
  // Step 1: the star swoops in along the designer's path.
  tween(find("star"), movePath("swoop", {.time = 1.5f, .ease = Ease::OutCubic, .onComplete = "starArrived"}));
  co_await wait(1.0f);
  // Step 2: the button drops in with an elastic bounce and becomes pressable.
  tween(find("demoButton"), moveY(-1.6f, {.time = 1.0f, .ease = Ease::OutElastic}));
  find("arrival").playSound();
  co_await wait(1.0f);
  find("demoButton").setButtonEnabled(true);
  invokeRepeating("twinkle", 0.5f, 2.0f);
}

void DemoScene::starArrived() {
  // A gentle pulse draws the eye to the star.
  Vec3 s = find("star").localScale();
  tween(find("star"),
        scaleXY(s.x + 0.1f, s.y + 0.1f, {.time = 0.5f, .ease = Ease::OutElastic, .loop = LoopKind::PingPong}));
}

void DemoScene::spinButton() {
  ++taps;
  SceneObject star = find("star");
  tween(star, rotateZ(star.rotation() + spinDegrees, {.time = 0.8f, .ease = Ease::OutBack}));
  find("cheer").playSound();
  find("sparkles").playParticles();
}

void DemoScene::twinkle() { find("sparkles").playParticles(); }

}  // namespace bw
