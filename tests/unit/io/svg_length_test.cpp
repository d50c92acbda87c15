// The width and height of an <svg> tag, read by hand: the forms our sprites
// are written in, and the ones the reader passes over (it then looks further
// along the tag, and the sprite is refused if nothing fits).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/io/assets.h"

namespace bw {
namespace {

struct LengthCase {
  const char* tag;
  std::optional<float> width;  // nothing: no width the reader accepts
};

TEST(SvgLength, ReadsTheAttributeFormsSpritesUse) {
  const LengthCase cases[] = {
      // Accepted.
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80")", 120.0f},
      {R"(<svg width='120px' height='80px')", 120.0f},
      {R"(<svg width = "120")", 120.0f},
      {"<svg\n  width=\t\"64\"", 64.0f},
      {R"(<svg width=" 120 px ")", 120.0f},
      {R"(<svg width="12.5")", 12.5f},
      {R"(<svg width=".5")", 0.5f},
      {R"(<svg width="007")", 7.0f},
      {R"(<svg width="120')", 120.0f},            // the quotes need not match
      {R"(<svg width="1.5.2")", 1.5f},            // read as far as a number goes
      {R"(<svg width=".")", 0.0f},                // a number of nothing: zero, which the size check refuses
      {R"(<svg width="50%" width="30")", 30.0f},  // the first one that fits
      {R"(<svg stroke-width="3" width="90")", 90.0f},
      // Passed over.
      {R"(<svg height="80")", std::nullopt},
      {R"(<svg width=120)", std::nullopt},  // unquoted
      {R"(<svg width="50%")", std::nullopt},
      {R"(<svg width="3em")", std::nullopt},
      {R"(<svg width="120pt")", std::nullopt},
      {R"(<svg width="-3")", std::nullopt},
      {R"(<svg width="1e3")", std::nullopt},
      {R"(<svg width="")", std::nullopt},
      {R"(<svg width="120)", std::nullopt},  // the tag ends before the closing quote
      {R"(<svg stroke-width="3")", std::nullopt},
      {R"(<svg Width="120")", std::nullopt},  // names are case-sensitive
      {R"(<svg width: "120")", std::nullopt},
      {R"(<svgwidth="120")", std::nullopt},  // the name must follow a space
      {R"(<svg widthx="120")", std::nullopt},
  };
  for (const LengthCase& c : cases) {
    std::optional<float> got = svgLength(c.tag, "width");
    EXPECT_EQ(got.has_value(), c.width.has_value()) << c.tag;
    if (got && c.width) {
      EXPECT_FLOAT_EQ(*got, *c.width) << c.tag;
    }
  }
}

TEST(SvgLength, WidthAndHeightAreReadApart) {
  const std::string tag = R"(<svg viewBox="0 0 10 10" height='45px' width="300")";
  EXPECT_EQ(svgLength(tag, "width"), 300.0f);
  EXPECT_EQ(svgLength(tag, "height"), 45.0f);
  EXPECT_EQ(svgLength(tag, "depth"), std::nullopt);
}

}  // namespace
}  // namespace bw
