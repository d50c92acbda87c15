// Attention effects: see attention_effects.h for what each one does.
#include "interaction/attention_effects.h"

namespace bw {
namespace {

constexpr float kPulse = 0.1f;            // ScaleBtnEffect: scale added at the big end
constexpr float kWiggle = 5.0f;           // ButtonEffect/Rotation: degrees of the first turn
constexpr float kWiggleSpeed = 45.0f;     // degrees per second
constexpr float kSqueezeX = 0.98f;        // ArrowEffect: absolute x scale
constexpr float kSqueezeSpeed = 0.1f;     // scale units per second
constexpr float kBob = 0.2f;              // world units
constexpr float kBreathe = 1.06f;         // PlayButtonTween: absolute scale
constexpr float kSpinTarget = -15000.0f;  // Rotation: degrees, far enough to turn for minutes
constexpr float kSpinSpeed = 20.0f;       // degrees per second

}  // namespace

void ScaleBtnEffect::start() {
  Vec3 s = sceneObject().localScale();
  rest = s;
  started = true;
  tween(sceneObject(),
        scaleXY(s.x + kPulse, s.y + kPulse, {.time = 0.5f, .ease = Ease::OutElastic, .loop = LoopKind::PingPong}));
}

void ScaleBtnEffect::settle() {
  SceneObject self = sceneObject();
  if (started) {
    stopTweens(self);
    self.setLocalScale(rest);
  }
  self.removeComponent<ScaleBtnEffect>();
}

void ButtonEffect::start() {
  sceneObject().rotate(kWiggle);
  tween(sceneObject(), rotateZ(-kWiggle, {.speed = kWiggleSpeed, .ease = Ease::Linear, .loop = LoopKind::PingPong}));
}

void ArrowEffect::start() {
  tween(sceneObject(), scaleX(kSqueezeX, {.speed = kSqueezeSpeed, .ease = Ease::Linear, .loop = LoopKind::PingPong}));
}

void DownArrowEffect::start() {
  Vec3 p = sceneObject().position();
  // The target's z is 0, not the arrow's own z.
  tween(sceneObject(),
        moveTo({p.x, p.y - kBob, 0.0f}, {.time = 0.5f, .ease = Ease::OutSine, .loop = LoopKind::PingPong}));
}

void LeftArrowEffect::start() {
  Vec3 p = sceneObject().position();
  tween(sceneObject(),
        moveTo({p.x + kBob, p.y, 0.0f}, {.time = 0.5f, .ease = Ease::OutSine, .loop = LoopKind::PingPong}));
}

void PlayButtonTween::start() {
  tween(sceneObject(),
        scaleTo({kBreathe, kBreathe, 0.0f}, {.time = 0.5f, .ease = Ease::Linear, .loop = LoopKind::PingPong}));
}

void Rotation::start() {
  sceneObject().rotate(kWiggle);
  tween(sceneObject(), rotateZ(kSpinTarget, {.speed = kSpinSpeed, .ease = Ease::Linear}));
}

void BlinkEffect::start() { startSequence("blinkEffect"); }

Sequence BlinkEffect::blinkEffect() {
  sceneObject().setColor(kHidden);
  time = random().range(0.0f, 1.0f);
  co_await wait(time);
  sceneObject().setColor(kShown);
  time = random().range(0.0f, 1.0f);
  co_await wait(time);
  startSequence("blinkEffect");
}

}  // namespace bw
