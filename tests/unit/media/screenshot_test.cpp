// Screenshots: the simulator writes a 1280x720 PNG of what the game window
// would show, drawn by the game's renderer in software. The flat fixture
// (tests/fixtures/media) has squares of known colours at known places.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kOrange{255, 128, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("bw-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Run the simulator program and read back the PNG it wrote.
  Pixels shoot(const std::string& assets, const std::string& args, double at) {
    std::filesystem::path file = dir_ / "shot.png";
    std::string out;
    int code =
        test::runCommand(test::simBinary() + " --assets " + assets + " " + args + " --seconds " +
                             std::to_string(at + 0.1) + " --screenshot " + std::to_string(at) + ":" + file.string(),
                         out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    Pixels px;
    std::string error;
    EXPECT_TRUE(readImageFile(file, px, error)) << error;
    return px;
  }
  std::filesystem::path dir_;
};

struct PixelCase {
  Vec2 world;
  Rgba color;
  const char* what;
};

TEST_F(Screenshot, FlatSpritesLandOnTheirPixels) {
  Pixels px = shoot(test::mediaFixtures().string(), "", 0.0);
  ASSERT_EQ(px.width, 1280);
  ASSERT_EQ(px.height, 720);
  const PixelCase cases[] = {
      {{-2.0f, 1.0f}, kOrange, "the orange square's centre"},
      {{-2.45f, 0.55f}, kOrange, "near its bottom-left corner"},
      {{-2.55f, 1.0f}, kBlack, "just left of it"},
      {{2.0f, -1.0f}, kWhite, "the white square"},
      {{-0.5f, 0.25f}, kRed, "the marker's top-left quarter is red"},
      {{0.5f, -0.25f}, kYellow, "its bottom-right quarter is yellow"},
      {{-5.2f, 2.9f}, kBlack, "the background"},
  };
  for (const PixelCase& c : cases) {
    Rgba got = px.at(test::pixelX(c.world.x), test::pixelY(c.world.y));
    EXPECT_TRUE(test::near(got, c.color, 1)) << c.what << ": " << test::describe(got);
  }
}

TEST_F(Screenshot, MirroredFlippedAndTurnedSpritesDrawThatWay) {
  // The marker is a 2 x 1 bar of four coloured quarters. Each row puts it in
  // one pose and says which colour shows at four points.
  struct Probe {
    Vec2 world;
    Rgba color;
  };
  struct Case {
    const char* pose;
    Vec2 scale;
    float rotation;
    Probe probes[4];
  };
  const Vec2 tl{-0.5f, 0.25f}, tr{0.5f, 0.25f}, bl{-0.5f, -0.25f}, br{0.5f, -0.25f};
  const Case cases[] = {
      {"upright", {1, 1}, 0, {{tl, kRed}, {tr, kBlue}, {bl, kGreen}, {br, kYellow}}},
      {"mirrored left to right", {-1, 1}, 0, {{tl, kBlue}, {tr, kRed}, {bl, kYellow}, {br, kGreen}}},
      {"flipped upside down", {1, -1}, 0, {{tl, kGreen}, {tr, kYellow}, {bl, kRed}, {br, kBlue}}},
      {"half a turn", {1, 1}, 180, {{tl, kYellow}, {tr, kGreen}, {bl, kBlue}, {br, kRed}}},
      {"both mirrors", {-1, -1}, 0, {{tl, kYellow}, {tr, kGreen}, {bl, kBlue}, {br, kRed}}},
      // A quarter turn counter-clockwise stands the bar up, its left end at the bottom.
      {"a quarter turn",
       {1, 1},
       90,
       {{{-0.25f, -0.5f}, kRed}, {{-0.25f, 0.5f}, kBlue}, {{0.25f, -0.5f}, kGreen}, {{0.25f, 0.5f}, kYellow}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    ScriptRegistry registry;
    auto sim = test::mediaSimulator(test::mediaFixtures(), registry);
    sim->step();
    SceneObject marker = sim->runtime().find("marker");
    marker.setLocalScale(c.scale.x, c.scale.y);
    marker.setRotation(c.rotation);
    ScreenshotRenderer shots(test::assetPathsFor(test::mediaFixtures()));
    Pixels px;
    std::string error;
    ASSERT_TRUE(shots.capture(sim->runtime(), px, error)) << error;
    for (const Probe& p : c.probes) {
      Rgba got = px.at(test::pixelX(p.world.x), test::pixelY(p.world.y));
      EXPECT_TRUE(test::near(got, p.color)) << "at (" << p.world.x << ", " << p.world.y << "): " << test::describe(got);
    }
  }
}

TEST_F(Screenshot, OtherShapesAreLetterboxedInTheBackgroundColour) {
  // At 4:3 the design area is 960x540 with 90-pixel bars above and below;
  // the square just above the play area must not show in the bar.
  ScriptRegistry registry;
  auto sim = test::mediaSimulator(test::mediaFixtures(), registry);
  sim->step();
  ScreenshotRenderer shots(test::assetPathsFor(test::mediaFixtures()), 960, 720);
  Pixels px;
  std::string error;
  ASSERT_TRUE(shots.capture(sim->runtime(), px, error)) << error;
  const float ppu = 90.0f;  // 540 pixels over 6 units
  auto at = [&](Vec2 w) { return px.at(static_cast<int>(480 + w.x * ppu), static_cast<int>(90 + 270 - w.y * ppu)); };
  EXPECT_TRUE(test::near(at({-2.0f, 1.0f}), kOrange));
  EXPECT_TRUE(test::near(at({2.0f, -1.0f}), kWhite));
  EXPECT_TRUE(test::near(at({0.0f, 3.3f}), kBlack)) << "drawn in the bar above the play area";
  EXPECT_TRUE(test::near(px.at(480, 2), kBlack));
}

TEST_F(Screenshot, TheDemoSceneRenders) {
  // The demo's star has flown in and the button has dropped by t = 3 s.
  Pixels px = shoot((test::fixtures() / "demo").string(), "", 3.0);
  ASSERT_EQ(px.width, 1280);
  ASSERT_EQ(px.height, 720);
  const Rgba sky{140, 209, 250, 255};  // the camera's background (0.55, 0.82, 0.98)
  EXPECT_TRUE(test::near(px.at(5, 5), sky)) << test::describe(px.at(5, 5));
  // The star's middle is warm yellow, the button's middle is blue.
  Rgba star = px.at(test::pixelX(0.0f), test::pixelY(0.45f));
  EXPECT_GT(star.r, 200);
  EXPECT_GT(star.g, 150);
  EXPECT_LT(star.b, 120);
  Rgba button = px.at(test::pixelX(0.0f), test::pixelY(-1.6f));
  EXPECT_GT(button.b, 180);
  EXPECT_LT(button.r, 120);
}

TEST_F(Screenshot, RawImagesAndTextAreDrawnSharpAtAnyWindowSize) {
  // Drawn from their source at the size they appear, edges stay one pixel
  // soft however big the window: at twice the size the share of half-covered
  // pixels against solid ones about halves. (Scaled up from a fixed raster,
  // it would stay the same.)
  const char* scene = R"({"name": "Ui", "camera": {"halfHeight": 3, "background": [1, 1, 1]}, "objects": [
    {"name": "disc", "pos": [-2, 0], "rawImage": {"image": "flat_disc.svg", "size": [2, 2]}},
    {"name": "label", "pos": [2, 0], "scale": [3, 1, 1], "text": {"text": "Bus", "size": 0.6, "color": [0, 0, 0, 1]}}]})";
  test::SceneFolder folder({scene});
  addFlatSprites(folder);
  ScriptRegistry registry;
  auto sim = test::mediaSimulator(folder.path(), registry);
  sim->step();
  // Half-covered pixels per solid one inside a world box.
  auto softness = [&](int w, int h, Rect box) {
    ScreenshotRenderer shots(test::assetPathsFor(folder.path()), w, h);
    Pixels px;
    std::string error;
    EXPECT_TRUE(shots.capture(sim->runtime(), px, error)) << error;
    float ppu = static_cast<float>(h) / 6.0f;
    int solid = 0, soft = 0;
    for (int y = static_cast<int>(h / 2 - box.maxY * ppu); y < static_cast<int>(h / 2 - box.minY * ppu); ++y)
      for (int x = static_cast<int>(w / 2 + box.minX * ppu); x < static_cast<int>(w / 2 + box.maxX * ppu); ++x) {
        int v = px.at(x, y).g;
        solid += v < 20;
        soft += v >= 20 && v <= 235;
      }
    EXPECT_GT(solid, 0);
    return static_cast<float>(soft) / static_cast<float>(std::max(solid, 1));
  };
  for (Rect box : {Rect{-3.1f, -1.1f, -0.9f, 1.1f}, Rect{0.5f, -0.6f, 3.5f, 0.6f}}) {
    float small = softness(1280, 720, box), big = softness(2560, 1440, box);
    EXPECT_LT(big, small * 0.7f) << "soft/solid " << small << " at 720p, " << big << " at 1440p";
  }
}

TEST_F(Screenshot, TheOverlayDrawsAboveEverything) {
  // A test ad's card: a rounded box over the scene, a picture and a caption.
  ScriptRegistry registry;
  auto sim = test::mediaSimulator(test::mediaFixtures(), registry);
  sim->step();
  Runtime& rt = sim->runtime();
  const Rgba green{51, 153, 77, 255};
  OverlayItem card;
  card.kind = OverlayItem::Kind::Box;
  card.area = {-3.0f, -2.0f, 3.0f, 2.0f};
  card.color = {0.2f, 0.6f, 0.3f, 1.0f};
  card.corner = 0.5f;
  OverlayItem picture;
  picture.kind = OverlayItem::Kind::Image;
  picture.image = "flat_orange.svg";
  picture.area = {1.0f, -1.8f, 2.8f, -0.4f};  // wider than tall: the square sits in its middle
  OverlayItem caption;
  caption.kind = OverlayItem::Kind::Text;
  caption.text = "TEST AD";
  caption.area = {-3.0f, 0.5f, 3.0f, 1.5f};
  caption.textSize = 0.5f;
  rt.overlay() = {card, picture, caption};

  ScreenshotRenderer shots(test::assetPathsFor(test::mediaFixtures()));
  Pixels px;
  std::string error;
  ASSERT_TRUE(shots.capture(rt, px, error)) << error;
  auto at = [&](float x, float y) { return px.at(test::pixelX(x), test::pixelY(y)); };
  EXPECT_TRUE(test::near(at(0.0f, -0.2f), green)) << "the box covers the marker sprite";
  EXPECT_TRUE(test::near(at(-2.9f, 0.0f), green)) << "inside its left edge";
  EXPECT_TRUE(test::near(at(-2.97f, 1.97f), kBlack)) << "its corner is rounded off";
  EXPECT_TRUE(test::near(at(-3.1f, 0.0f), kBlack)) << "nothing past its left edge";
  EXPECT_TRUE(test::near(at(-2.0f, 1.0f), green)) << "it covers the orange sprite too";
  EXPECT_TRUE(test::near(at(1.9f, -1.1f), kOrange)) << "the picture, centred in its area";
  EXPECT_TRUE(test::near(at(1.15f, -1.1f), green)) << "fitted, not stretched";
  // The caption is white text centred in its area: white pixels in the
  // middle of the area, none near its ends.
  auto whiteIn = [&](float x0, float x1) {
    int n = 0;
    for (int x = test::pixelX(x0); x < test::pixelX(x1); ++x) {
      for (int y = test::pixelY(1.5f); y < test::pixelY(0.5f); ++y) n += test::near(px.at(x, y), kWhite, 40);
    }
    return n;
  };
  EXPECT_GT(whiteIn(-1.0f, 1.0f), 500);
  EXPECT_EQ(whiteIn(-3.0f, -2.2f), 0);
  EXPECT_EQ(whiteIn(2.2f, 3.0f), 0);
}

TEST_F(Screenshot, TheParentalGatesDimCoversTheWholeWindowBarsAndBannerIncluded) {
  // The menu with its banner: the scene is fitted below the strip, with bars
  // at both sides. Rate-us at 9.5 s brings the gate up.
  std::filesystem::path input = dir_ / "gate.txt";
  {
    std::FILE* f = std::fopen(input.string().c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("at 9.5 tap @rateusButton\n", f);
    std::fclose(f);
  }
  const std::string args = "--scene 0 --input " + input.string();
  Pixels before = shoot(BW_TEST_ASSETS, args, 9.4);
  Pixels during = shoot(BW_TEST_ASSETS, args, 10.0);
  // The dim: 78 % of a dark blue over what was there.
  auto dimmed = [](Rgba c) {
    auto mix = [](int under, float dim) {
      return static_cast<uint8_t>(std::lround(0.78f * dim * 255.0f + 0.22f * under));
    };
    return Rgba{mix(c.r, 0.08f), mix(c.g, 0.1f), mix(c.b, 0.2f), 255};
  };
  const struct {
    int x, y;
    const char* what;
  } cases[] = {{10, 400, "the left bar"},
               {1272, 400, "the right bar"},
               {640, 20, "the banner strip"},
               {10, 715, "the bottom-left corner"},
               {120, 700, "the scene by its edge"}};
  for (const auto& c : cases) {
    Rgba got = during.at(c.x, c.y);
    EXPECT_TRUE(test::near(got, dimmed(before.at(c.x, c.y)), 3))
        << c.what << ": " << test::describe(got) << " over " << test::describe(before.at(c.x, c.y));
  }
}

TEST_F(Screenshot, ABadFileNameIsReportedNotFatal) {
  std::string out;
  int code = test::runCommand(test::simBinary() + " --assets " + test::mediaFixtures().string() +
                                  " --seconds 0.1 --screenshot 0:/nonexistent-dir/shot.png",
                              out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("screenshot /nonexistent-dir/shot.png"), std::string::npos) << out;
}

}  // namespace
}  // namespace bw
