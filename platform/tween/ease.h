// The 33 easing curves, numbered as the game's scene data numbers them.
// evaluate(e, t) maps normalised time t in [0, 1] to normalised progress:
// 0 at t = 0 and 1 at t = 1 for every curve except punch, which kicks out
// and comes back to 0 (a punch move ends where it started).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bw {

enum class Ease : uint8_t {
  InQuad = 0,
  OutQuad = 1,
  InOutQuad = 2,
  InCubic = 3,
  OutCubic = 4,
  InOutCubic = 5,
  InQuart = 6,
  OutQuart = 7,
  InOutQuart = 8,
  InQuint = 9,
  OutQuint = 10,
  InOutQuint = 11,
  InSine = 12,
  OutSine = 13,
  InOutSine = 14,
  InExpo = 15,
  OutExpo = 16,
  InOutExpo = 17,
  InCirc = 18,
  OutCirc = 19,
  InOutCirc = 20,
  Linear = 21,
  Spring = 22,
  InBounce = 23,
  OutBounce = 24,
  InOutBounce = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InElastic = 29,
  OutElastic = 30,
  InOutElastic = 31,
  Punch = 32,
};

inline constexpr int kEaseCount = 33;

/// Progress of curve `e` at normalised time t (0..1).
float easeEvaluate(Ease e, float t);

/// Curve by its data number (0..32), or nothing for a number out of range.
std::optional<Ease> easeFromNumber(int number);

/// Data name of a curve ("easeOutElastic", "linear", ...).
std::string_view easeName(Ease e);

}  // namespace bw
