// Easing curves. The polynomial, sine, expo, circ, back, bounce and elastic
// families are the classic Penner curves; spring is a damped overshoot that
// settles on 1, punch a decaying wiggle that starts and ends at 0.
#include "platform/tween/ease.h"

#include <array>
#include <cmath>

namespace bw {
namespace {

// Maps progress t through a curve chosen by an Ease value. easeEvaluate() computes simple curves
// in its switch and hands bounce, elastic, spring and punch to the helpers above it. Curves run
// from 0 at t = 0 to 1 at t = 1, apart from punch, which returns to 0; several leave that range on
// the way. easeFromNumber() and easeName() convert between Ease values, numbers and names, relying
// on Ease being numbered from 0 in the order of kNames.
constexpr float kBackOvershoot = 1.70158f;    // classic "10 % overshoot" back constant
constexpr float kElasticPeriod = 0.3f;        // fraction of the pass per oscillation
constexpr float kElasticInOutPeriod = 0.45f;  // longer period for the two-sided curve
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas that meet at height 1. As n is d squared, the first arc reaches exactly 1 at t =
// 1 / d; the later ones are centred on 1.5 / d, 2.25 / d and 2.625 / d and dip to 0.75, 0.9375 and
// 0.984375.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float inElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // A quarter-period shift puts the sine at -1 when t = 1, so the curve arrives at exactly 1. At
  // the other end a remainder of up to 2^-10 is left, which the guard for t <= 0 removes.
  float s = kElasticPeriod / 4.0f;
  float u = t - 1.0f;
  return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / kElasticPeriod);
}

float outElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float s = kElasticPeriod / 4.0f;
  // The swing passes the target early: at t = 0.15 the sine is 1 and the result is 2^-1.5 + 1,
  // about 1.35.
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / kElasticPeriod) + 1.0f;
}

float inOutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float p = kElasticInOutPeriod;
  float s = p / 4.0f;
  // u runs from -1 to 1. Both halves give 0.5 at u = 0, so they join without a jump.
  float u = 2.0f * t - 1.0f;
  if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p);
  return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p) + 1.0f;
}

float spring(float t) {
  if (t <= 0.0f) return 0.0f;
  // Needed beyond tidiness: past 1 the base 1 - t is negative, and a fractional power of it is
  // NaN.
  if (t >= 1.0f) return 1.0f;
  // The wobble speeds up with t while its height fades, and the last factor lifts the early part.
  // At t = 0.5 the sum is about 0.657, times 1.6 is 1.05, already over the target.
  float v = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t;
  return v * (1.0f + 1.2f * (1.0f - t));
}

float punch(float t) {
  // Three half-waves whose height decays linearly to nothing.
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  // The peaks are about 0.83 at t = 1/6, -0.5 at t = 1/2 and 0.17 at t = 5/6.
  return std::sin(t * kPi * 3.0f) * (1.0f - t);
}

// Indexed by the numeric value of Ease, so the order must match the enum. A missing name would
// still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch"};

}  // namespace

// t is not clamped here: outside 0..1 the polynomial curves keep going, while those with guards
// hold their end value.
float easeEvaluate(Ease e, float t) {
  switch (e) {
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1.0f;
      // An even power loses the sign of u, so it is subtracted from 1; the cubic and quintic
      // versions keep the sign and add.
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = t - 1.0f;
      // Here u is t - 1, not doubled, so the factor 8 carries the scaling: t = 0.75 gives 1 - 8 /
      // 256 = 0.96875.
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InExpo:
      // The power alone would give 2^-10 at t = 0, a small visible offset from the start value.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    }
    case Ease::InCirc:
      // fmax keeps the root's argument from going negative when t strays past 1, which would give
      // NaN.
      return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc: {
      float u = t - 1.0f;
      return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
      float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f);
    }
    case Ease::Linear:
      return t;
    case Ease::Spring:
      return spring(t);
    case Ease::InBounce:
      // An in-curve is the out-curve turned around in both time and value.
      return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      // Each half is a full bounce at half height: t = 0.25 takes outBounce(0.5) = 0.765625 and
      // gives 0.5 * 0.234375, about 0.117.
      return t < 0.5f ? 0.5f * (1.0f - outBounce(1.0f - 2.0f * t)) : 0.5f * outBounce(2.0f * t - 1.0f) + 0.5f;
    case Ease::InBack:
      // Negative at first, which is the pull back: t = 0.5 gives about -0.088.
      return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, which would shrink the overshoot too; the larger
      // constant keeps it near 0.1.
      float s = kBackOvershoot * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic:
      return inElastic(t);
    case Ease::OutElastic:
      return outElastic(t);
    case Ease::InOutElastic:
      return inOutElastic(t);
    case Ease::Punch:
      return punch(t);
  }
  // Reached only by a value without a case, which then behaves as linear, matching the fallback
  // name in easeName().
  return t;
}

std::optional<Ease> easeFromNumber(int number) {
  // The range check comes first because the cast itself would accept any number.
  if (number < 0 || number >= kEaseCount) return std::nullopt;
  return static_cast<Ease>(number);
}

std::string_view easeName(Ease e) {
  // A negative value turns into a huge index here, so the single upper-bound test catches it as
  // well.
  auto i = static_cast<size_t>(e);
  return i < kNames.size() ? kNames[i] : std::string_view("linear");
}

}  // namespace bw
