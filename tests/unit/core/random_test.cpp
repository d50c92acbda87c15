/*
 * Draws 100,000 values from two generators with one seed, side by side, and checks that they agree
 * and stay within the closed range.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

TEST(Random, ClosedRangeAndRepeatableBySeed) {
  Random a(42);
  Random b(42);
  float lo = 1.0f;
  float hi = 0.0f;
  for (int i = 0; i < 100000; ++i) {
    float v = a.range(0.0f, 1.0f);
    ASSERT_EQ(v, b.range(0.0f, 1.0f));
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Uniform enough to cover the range.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  Random c(43);
  // A new generator is needed here, since a is already far into its sequence.
  EXPECT_NE(Random(42).range(0.0f, 1.0f), c.range(0.0f, 1.0f));
}

}  // namespace
}  // namespace bw
