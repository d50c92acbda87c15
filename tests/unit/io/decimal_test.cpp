// Decimal numbers as text: the library's form and the one the web build
// uses (strtod and printf) must read and write the game's files alike.
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bw {
namespace {

struct ReadCase {
  const char* token;
  bool ok;
  double value;
};

TEST(Decimal, BothFormsReadTheSameTokens) {
  const ReadCase cases[] = {
      {"2", true, 2.0},       {"-0.5", true, -0.5}, {".25", true, 0.25}, {"1e3", true, 1000.0},
      {"2.5E-1", true, 0.25}, {"120", true, 120.0}, {"", false, 0},      {" 1", false, 0},
      {"+1", false, 0},       {"1 ", false, 0},     {"0x10", false, 0},  {"1/2", false, 0},
      {"abc", false, 0},      {"1e", false, 0},     {"-", false, 0},     {"1.2.3", false, 0},
  };
  for (const ReadCase& c : cases) {
    double library = -7.0, portable = -7.0;
    EXPECT_EQ(readDecimal(c.token, library), c.ok) << '"' << c.token << '"';
    EXPECT_EQ(readDecimalByStrtod(c.token, portable), c.ok) << '"' << c.token << '"';
    if (c.ok) {
      EXPECT_EQ(library, c.value) << c.token;
      EXPECT_EQ(portable, c.value) << c.token;
    }
  }
}

TEST(Decimal, BothFormsWriteTheShortestTextThatReadsBack) {
  const double values[] = {10.0, 2.5, 0.1, -3.75, 100.0, 1.0 / 3.0, 123456.789, 1e20, 5e-7, 0.0};
  for (double v : values) {
    std::string portable = writeDecimalByPrintf(v);
    double back = std::nan("");
    ASSERT_TRUE(readDecimal(portable, back)) << portable;
    EXPECT_EQ(back, v) << portable;
    // As short as the library's own shortest form.
    EXPECT_LE(portable.size(), writeDecimal(v).size()) << portable << " vs " << writeDecimal(v);
  }
  EXPECT_EQ(writeDecimalByPrintf(10.0), "10");
  EXPECT_EQ(writeDecimalByPrintf(2.5), "2.5");
}

}  // namespace
}  // namespace bw
