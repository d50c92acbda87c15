// PCG32 (permuted congruential generator): small, fast and well distributed.
#include "platform/core/random.h"

namespace bw {

void Random::setSeed(uint64_t seed) {
  state_ = 0;
  next();
  state_ += seed;
  next();
}

uint32_t Random::next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::range(float lo, float hi) {
  // 24 random bits over 2^24 - 1 steps makes both 0 and 1 reachable exactly.
  constexpr uint32_t kSteps = (1u << 24) - 1u;
  float unit = static_cast<float>(next() >> 8) / static_cast<float>(kSteps);
  return lo + (hi - lo) * unit;
}

}  // namespace bw
