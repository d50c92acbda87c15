// Seedable random numbers. One generator per runtime so a simulator run with
// --seed N is repeatable; the game seeds it from the clock.
#pragma once

#include <cstdint>

namespace bw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }

  void setSeed(uint64_t seed);

  /// Uniform float on the closed range [lo, hi]: both ends can come out.
  float range(float lo, float hi);

  /// Next raw 32 bits.
  uint32_t next();

 private:
  uint64_t state_ = 0;
};

}  // namespace bw
