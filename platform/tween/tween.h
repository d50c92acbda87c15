// Tween requests: what game code asks the tween facility to animate.
//
//   tween(find("van"), moveX(1.650401f, {.time = 3.0f, .ease = Ease::Linear}));
//   tween(find("tyre1"), rotateZ(-1500.0f, {.speed = 200.0f, .loop = LoopKind::Loop}));
//
// Timing: a speed, when given (> 0), wins over the time; one pass then lasts
// the straight-line distance between start and target values divided by the
// speed. Axes a request does not name keep their current values.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace bw {

enum class LoopKind : uint8_t { None = 0, Loop = 1, PingPong = 2 };

enum class TweenKind : uint8_t { Move, MovePath, Scale, Rotate, ShakeScale };

enum : uint8_t { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAxisXY = 3, kAxisAll = 7 };

struct TweenOptions {
  float time = 1.0f;   // seconds per pass
  float speed = 0.0f;  // units (or degrees) per second; > 0 overrides time
  float delay = 0.0f;  // seconds before the first pass
  Ease ease = Ease::Linear;
  LoopKind loop = LoopKind::None;
  bool local = false;                // values relative to the parent
  const char* onComplete = nullptr;  // method of the calling script's object, called when a one-pass tween ends
};

struct TweenRequest {
  TweenKind kind = TweenKind::Move;
  uint8_t axes = kAxisAll;  // which of x, y, z the target names
  Vec3 to;                  // target values (rotate: to.z in degrees; shake: amplitude)
  std::string path;         // MovePath: name of a path of the scene
  TweenOptions options;
};

inline TweenRequest moveTo(Vec3 to, TweenOptions o = {}) { return {TweenKind::Move, kAxisAll, to, {}, o}; }
inline TweenRequest moveX(float x, TweenOptions o = {}) { return {TweenKind::Move, kAxisX, {x, 0, 0}, {}, o}; }
inline TweenRequest moveY(float y, TweenOptions o = {}) { return {TweenKind::Move, kAxisY, {0, y, 0}, {}, o}; }
inline TweenRequest moveZ(float z, TweenOptions o = {}) { return {TweenKind::Move, kAxisZ, {0, 0, z}, {}, o}; }
inline TweenRequest moveXY(float x, float y, TweenOptions o = {}) {
  return {TweenKind::Move, kAxisXY, {x, y, 0}, {}, o};
}
inline TweenRequest movePath(std::string pathName, TweenOptions o = {}) {
  return {TweenKind::MovePath, kAxisAll, {}, std::move(pathName), o};
}
inline TweenRequest scaleTo(Vec3 to, TweenOptions o = {}) { return {TweenKind::Scale, kAxisAll, to, {}, o}; }
inline TweenRequest scaleX(float x, TweenOptions o = {}) { return {TweenKind::Scale, kAxisX, {x, 0, 0}, {}, o}; }
inline TweenRequest scaleY(float y, TweenOptions o = {}) { return {TweenKind::Scale, kAxisY, {0, y, 0}, {}, o}; }
inline TweenRequest scaleXY(float x, float y, TweenOptions o = {}) {
  return {TweenKind::Scale, kAxisXY, {x, y, 0}, {}, o};
}
inline TweenRequest rotateZ(float degrees, TweenOptions o = {}) {
  return {TweenKind::Rotate, kAxisZ, {0, 0, degrees}, {}, o};
}
/// Shake the local scale by up to `amount` around its current value, dying
/// away over the pass and ending where it started.
inline TweenRequest shakeScale(Vec3 amount, TweenOptions o = {}) {
  return {TweenKind::ShakeScale, kAxisAll, amount, {}, o};
}

}  // namespace bw
