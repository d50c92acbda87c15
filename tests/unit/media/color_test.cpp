// Sprite colours: four floats kept exactly as written, clamped only when
// drawn. A script may push a channel past 1 or below 0 (a fade overshooting),
// and must read back what it wrote; the screen shows the clamped tint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/media/draw_list.h"
#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

struct ModCase {
  Color color;
  ColorMod drawn;
};

const ModCase kModCases[] = {
    {{1.7f, -0.2f, 1.0f, 0.5f}, {255, 0, 255, 128}},
    {{0.5f, 0.25f, 0.0f, 1.0f}, {128, 64, 0, 255}},
    {{-1.0f, 2.0f, 1.0001f, -0.5f}, {0, 255, 255, 0}},
    {{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(), 0.999f},
     {0, 255, 0, 255}},
};

TEST(Color, DrawingClampsEachChannel) {
  for (const ModCase& c : kModCases) {
    SCOPED_TRACE(std::to_string(c.color.r) + ", " + std::to_string(c.color.g) + ", " + std::to_string(c.color.b) +
                 ", " + std::to_string(c.color.a));
    EXPECT_EQ(colorModFor(c.color), c.drawn);
  }
}

TEST(Color, OutOfRangeTintReadsBackExactlyAndDrawsClamped) {
  // A white square on black: the tint (1.7, -0.2, 1, 0.5) draws as magenta at
  // half strength, and the stored colour is untouched by drawing.
  test::SceneFolder folder({R"({
    "name": "Tint",
    "camera": { "background": [0, 0, 0] },
    "objects": [ { "name": "square", "sprite": { "image": "flat_white.svg", "size": [2, 2] } } ]})"});
  test::addFlatSprites(folder);
  ScriptRegistry registry;
  auto sim = test::mediaSimulator(folder.path(), registry);
  sim->step();
  SceneObject square = sim->runtime().find("square");
  const Color odd{1.7f, -0.2f, 1.0f, 0.5f};
  square.setColor(odd);
  sim->step();

  ScreenshotRenderer shots(test::assetPathsFor(folder.path()));
  Pixels px;
  std::string error;
  ASSERT_TRUE(shots.capture(sim->runtime(), px, error)) << error;
  Rgba centre = px.at(640, 360);
  EXPECT_TRUE(test::near(centre, {128, 0, 128, 255})) << test::describe(centre);

  EXPECT_EQ(square.color(), odd);
  // The dump (what bug reports and scene tests read) holds the same four floats.
  std::string dump = sim->runtime().dumpJson();
  size_t at = dump.find("\"color\":[");
  ASSERT_NE(at, std::string::npos) << dump;
  const char* p = dump.c_str() + at + 9;
  float read[4];
  for (float& v : read) {
    char* end = nullptr;
    v = std::strtof(p, &end);
    p = end + 1;
  }
  EXPECT_EQ((Color{read[0], read[1], read[2], read[3]}), odd) << dump.substr(at, 60);
}

}  // namespace
}  // namespace bw
