// Every curve at five points, from the textbook formulas.
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <array>

namespace bw {
namespace {

// Checks the easing curves against a fixed table and the mapping between curve numbers, enum
// values and names. Each row pairs a curve with its expected values at five evenly spaced times,
// and the first test walks the table, calling easeEvaluate for each pair. It first compares the
// row count with kEaseCount, so a curve added without a row stops the test before any value is
// looked at. The second test pins a few numbers by hand, because scene data refers to curves by
// number.
struct EaseCase {
  Ease ease;
  std::array<float, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

// Values are rounded to six decimals. InQuad at 0.25 is 0.25 squared, 0.0625, and OutQuad mirrors
// it as 1 - 0.75 squared, 0.4375. Results may leave the range 0 to 1, as the Back and Elastic rows
// do, and Punch comes back to 0 at t = 1 instead of ending at 1.
const EaseCase kCases[] = {
    {Ease::InQuad, {0.000000f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
    {Ease::OutQuad, {0.000000f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
    {Ease::InOutQuad, {0.000000f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
    {Ease::InCubic, {0.000000f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
    {Ease::OutCubic, {0.000000f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
    {Ease::InOutCubic, {0.000000f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
    {Ease::InQuart, {0.000000f, 0.003906f, 0.062500f, 0.316406f, 1.000000f}},
    {Ease::OutQuart, {0.000000f, 0.683594f, 0.937500f, 0.996094f, 1.000000f}},
    {Ease::InOutQuart, {0.000000f, 0.031250f, 0.500000f, 0.968750f, 1.000000f}},
    {Ease::InQuint, {0.000000f, 0.000977f, 0.031250f, 0.237305f, 1.000000f}},
    {Ease::OutQuint, {0.000000f, 0.762695f, 0.968750f, 0.999023f, 1.000000f}},
    {Ease::InOutQuint, {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {Ease::InSine, {0.000000f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
    {Ease::OutSine, {0.000000f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
    {Ease::InOutSine, {-0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
    {Ease::InExpo, {0.000000f, 0.005524f, 0.031250f, 0.176777f, 1.000000f}},
    {Ease::OutExpo, {0.000000f, 0.823223f, 0.968750f, 0.994476f, 1.000000f}},
    {Ease::InOutExpo, {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {Ease::InCirc, {0.000000f, 0.031754f, 0.133975f, 0.338562f, 1.000000f}},
    {Ease::OutCirc, {0.000000f, 0.661438f, 0.866025f, 0.968246f, 1.000000f}},
    {Ease::InOutCirc, {0.000000f, 0.066987f, 0.500000f, 0.933013f, 1.000000f}},
    {Ease::Linear, {0.000000f, 0.250000f, 0.500000f, 0.750000f, 1.000000f}},
    {Ease::Spring, {0.000000f, 0.663337f, 1.051016f, 0.986345f, 1.000000f}},
    {Ease::InBounce, {0.000000f, 0.027344f, 0.234375f, 0.527344f, 1.000000f}},
    {Ease::OutBounce, {0.000000f, 0.472656f, 0.765625f, 0.972656f, 1.000000f}},
    {Ease::InOutBounce, {0.000000f, 0.117188f, 0.500000f, 0.882812f, 1.000000f}},
    {Ease::InBack, {0.000000f, -0.064137f, -0.087698f, 0.182590f, 1.000000f}},
    {Ease::OutBack, {0.000000f, 0.817410f, 1.087697f, 1.064137f, 1.000000f}},
    {Ease::InOutBack, {-0.000000f, -0.099682f, 0.500000f, 1.099682f, 1.000000f}},
    {Ease::InElastic, {0.000000f, -0.005524f, -0.015625f, 0.088388f, 1.000000f}},
    {Ease::OutElastic, {0.000000f, 0.911612f, 1.015625f, 1.005524f, 1.000000f}},
    {Ease::InOutElastic, {0.000000f, 0.011969f, 0.500000f, 0.988031f, 1.000000f}},
    {Ease::Punch, {0.000000f, 0.530330f, -0.500000f, 0.176777f, 0.000000f}},
};

TEST(Ease, KnownValuesOfEveryCurve) {
  // ASSERT leaves the test here on a mismatch. It compares counts alone, so a new curve needs its
  // own row and not a second copy of another.
  ASSERT_EQ(std::size(kCases), static_cast<size_t>(kEaseCount));
  const float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (const EaseCase& c : kCases) {
    for (int i = 0; i < 5; ++i) {
      // The tolerance covers the table's rounding, at most 0.0000005, plus float error in the
      // curve's own arithmetic.
      EXPECT_NEAR(easeEvaluate(c.ease, ts[i]), c.at[static_cast<size_t>(i)], 2e-5f)
          << easeName(c.ease) << " at t = " << ts[i];
    }
  }
}

TEST(Ease, NumbersMatchTheDataTable) {
  // These numbers equal the row positions in kCases counted from 0: Linear is row 21 and Punch,
  // the last, is row 32.
  EXPECT_EQ(easeFromNumber(21), Ease::Linear);
  EXPECT_EQ(easeFromNumber(30), Ease::OutElastic);
  EXPECT_EQ(easeFromNumber(13), Ease::OutSine);
  EXPECT_EQ(easeFromNumber(32), Ease::Punch);
  // One past the last number and one below the first must give an empty optional, not a
  // neighbouring curve.
  EXPECT_FALSE(easeFromNumber(33).has_value());
  EXPECT_FALSE(easeFromNumber(-1).has_value());
  EXPECT_EQ(easeName(Ease::InOutBounce), "easeInOutBounce");
}

}  // namespace
}  // namespace bw
