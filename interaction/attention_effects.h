// Attention effects: small components that keep an object moving so a young
// player's eye goes to it. Each acts once when it starts (at scene start, or
// the frame after a script attaches it); the tween facility then repeats the
// motion for as long as the object lives. None can stop itself.
#pragma once

#include "platform/core/script.h"

namespace bw {

// The next tool or rack button pulses: +0.1 of local scale, elastic, to and fro.
class ScaleBtnEffect : public Script<ScaleBtnEffect> {
 public:
  static constexpr std::string_view kClassName = "ScaleBtnEffect";
  void start() override;
  /// Stop the pulse, wherever it stands (paused or not), put the object back
  /// at the scale it pulsed from and take the effect off.
  void settle();

 private:
  Vec3 rest{1.0f, 1.0f, 1.0f};  // the local scale the pulse started from
  bool started = false;
};

// Buttons wiggle between +5 and -5 degrees.
class ButtonEffect : public Script<ButtonEffect> {
 public:
  static constexpr std::string_view kClassName = "ButtonEffect";
  void start() override;
};

// Decorations squeeze: x scale to 0.98 and back, slowly.
class ArrowEffect : public Script<ArrowEffect> {
 public:
  static constexpr std::string_view kClassName = "ArrowEffect";
  void start() override;
};

// Arrows bob 0.2 down and back.
class DownArrowEffect : public Script<DownArrowEffect> {
 public:
  static constexpr std::string_view kClassName = "DownArrowEffect";
  void start() override;
};

// Arrows bob 0.2 to the right and back.
class LeftArrowEffect : public Script<LeftArrowEffect> {
 public:
  static constexpr std::string_view kClassName = "LeftArrowEffect";
  void start() override;
};

// A play button breathes between its scale and (1.06, 1.06, 0).
class PlayButtonTween : public Script<PlayButtonTween> {
 public:
  static constexpr std::string_view kClassName = "PlayButtonTween";
  void start() override;
};

// A steady clockwise turn at 20 degrees per second (a spinning gear).
class Rotation : public Script<Rotation> {
 public:
  static constexpr std::string_view kClassName = "Rotation";
  void start() override;
};

// A sprite blinks off and on, each phase a random 0..1 s.
class BlinkEffect : public Script<BlinkEffect> {
 public:
  static constexpr std::string_view kClassName = "BlinkEffect";
  static auto methods() {
    static const Method<BlinkEffect> table[] = {method("blinkEffect", &BlinkEffect::blinkEffect)};
    return std::span(table);
  }
  void start() override;
  Sequence blinkEffect();

  float time = 0.0f;  // seconds: length of the blink phase under way
};

}  // namespace bw
