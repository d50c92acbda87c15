// What the window skips and what it prepares: a frame like the one before is
// not drawn again, an overlay box is plain fills with rasterised corners (so
// a growing progress bar needs no new raster), and the sprites of the scene
// that comes next can be rasterised before it starts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/media/draw_list.h"
#include "platform/media/image_cache.h"
#include "platform/media/renderer.h"
#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

// Draws one small still scene through the game's renderer into memory and checks when a frame
// counts as new and when an image has to be rasterised. The tests step a simulation, hand its
// runtime to a renderer on a software surface, then ask that renderer what changed, how many
// rasters it has made, and which colour a pixel got. A frame has to be drawn before a question
// about change means anything, since the answer compares with the last one drawn. One test needs
// no renderer and checks the list of images and sizes worked out from a scene description.
const char* kScene = R"({
  "name": "Still",
  "camera": { "halfHeight": 3, "background": [0, 0, 0] },
  "objects": [
    { "name": "badge", "pos": [-2, 1], "sprite": { "image": "ad_close.svg", "order": 1 } },
    { "name": "label", "pos": [2, -1], "text": { "text": "Hello", "size": 0.5, "order": 2 } }
  ]})";

AssetPaths gameAssets() {
  AssetPaths paths;
  paths.root = BW_ASSETS_DIR;
  return paths;
}

// A software target of the test size, drawn by the game's renderer.
class Target {
 public:
  explicit Target(ImageCache::Mode mode = ImageCache::Mode::Exact) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (sdl_) renderer_ = std::make_unique<Renderer>(sdl_, gameAssets(), mode);
  }
  ~Target() {
    // Goes first, while the SDL renderer it was built on still exists; the surface goes last
    // because the SDL renderer draws into it.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  Renderer& renderer() { return *renderer_; }
  bool ok() const { return renderer_ != nullptr; }
  Rgba at(int x, int y) {
    // SDL may batch draw calls, so without the flush the surface could still hold older pixels.
    SDL_RenderFlush(sdl_);
    // The pitch is in bytes and may be more than the width times four, so the row is found in
    // bytes before x counts whole 32-bit pixels.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    // ARGB8888 is a packed value with alpha in the top byte, so the shifts hold on either byte
    // order.
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
            static_cast<uint8_t>(p >> 24)};
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

// The view fills the whole target. test::pixelX and test::pixelY count on that and on kScene's
// half-height of 3.
const ScreenLayout kFull{{0, 0, kDesignWidth, kDesignHeight}, {}};

OverlayItem bar(float played) {
  // The test ad's progress bar: a pill whose right end follows the play.
  return OverlayItem::box({-2.0f, -2.24f, -2.0f + 4.0f * played, -2.06f}, {1.0f, 0.6f, 0.2f, 1.0f}, 0.09f);
}

struct ChangeCase {
  const char* what;
  std::function<void(Runtime&)> change;
  bool drawnAgain;
};

TEST(FrameChange, OnlyAFrameThatLooksDifferentIsDrawnAgain) {
  const ChangeCase cases[] = {
      {"nothing happens", [](Runtime&) {}, false},
      {"frames pass with nothing moving", [](Runtime& rt) { rt.frame(1.0 / 60.0); }, false},
      {"a sprite moves a hundredth of a unit",
       [](Runtime& rt) {
         rt.find("badge").setPosition({-1.99f, 1.0f, 0.0f});
       },
       true},
      {"a sprite's tint changes",
       [](Runtime& rt) {
         rt.find("badge").setColor({1.0f, 1.0f, 1.0f, 0.5f});
       },
       true},
      {"a sprite is hidden", [](Runtime& rt) { rt.find("badge").setActive(false); }, true},
      {"a text says something else, as long", [](Runtime& rt) { rt.find("label").setText("Hallo"); }, true},
      {"the background turns blue",
       [](Runtime& rt) {
         rt.camera().background = {0.0f, 0.0f, 1.0f, 1.0f};
       },
       true},
      {"the ad's bar grows", [](Runtime& rt) { rt.overlay() = {bar(0.51f)}; }, true},
      {"the overlay is set again as it was", [](Runtime& rt) { rt.overlay() = {bar(0.5f)}; }, false},
      {"the overlay goes", [](Runtime& rt) { rt.overlay().clear(); }, true},
  };
  for (const ChangeCase& c : cases) {
    // Every case gets its own simulation and target, so one change can't carry over into the next
    // case.
    ScriptRegistry registry;
    test::SimRun run({kScene}, registry);
    run.frames(1);
    // Set before the first draw, so the overlay cases are measured against a bar at 0.5.
    run.rt().overlay() = {bar(0.5f)};
    Target target;
    ASSERT_TRUE(target.ok());
    Renderer& r = target.renderer();
    EXPECT_TRUE(r.changed(run.rt(), kFull)) << "the first frame is always drawn";
    ASSERT_TRUE(r.draw(run.rt(), kFull));
    EXPECT_FALSE(r.changed(run.rt(), kFull)) << c.what << ": just drawn";
    c.change(run.rt());
    EXPECT_EQ(r.changed(run.rt(), kFull), c.drawnAgain) << c.what;
    // Holds for the cases that change nothing too: the same picture in a smaller area still has to
    // be drawn.
    EXPECT_TRUE(r.changed(run.rt(), {{0, 0, 640, 360}, {}})) << c.what << ": another layout is always new";
  }
}

TEST(OverlayBoxes, AreFillsWithRoundCornersAndAGrowingBarNeedsNoNewRaster) {
  ScriptRegistry registry;
  test::SimRun run({kScene}, registry);
  run.frames(1);
  // With both objects hidden only the black background lies under the overlay. The half-strength
  // blue dim over it gives {0, 0, 128}.
  run.rt().find("badge").setActive(false);
  run.rt().find("label").setActive(false);
  Target target;
  ASSERT_TRUE(target.ok());
  Renderer& r = target.renderer();
  // The test ad's dim reaches far past the view; a card of 0.4 corners above it.
  const Color dim{0.0f, 0.0f, 1.0f, 0.5f};
  OverlayItem shade = OverlayItem::box({-40.0f, -24.0f, 40.0f, 24.0f}, dim, 0.0f);
  OverlayItem card = OverlayItem::box({-1.0f, 0.5f, 1.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0.4f);
  size_t rasters = 0;
  // The bar widens by 0.1 units a step. It is 0.1 wide at step 1, less than its height of 0.18,
  // and 0.4 wide at step 4, where the raster count is taken as the baseline.
  for (int step = 1; step <= 40; ++step) {
    float played = static_cast<float>(step) / 40.0f;
    run.rt().overlay() = {shade, card, bar(played)};
    ASSERT_TRUE(r.draw(run.rt(), kFull));
    // Once the bar is wider than tall its corners keep their radius: from
    // then on it grows with no new raster at all.
    if (step == 4) rasters = r.images().rasterCount();
    if (step >= 4) {
      EXPECT_EQ(r.images().rasterCount(), rasters) << "a new raster for the bar at " << played;
    }
    // The bar's right end follows the play, its left end stays put.
    float end = -2.0f + 4.0f * played;
    // The probes sit 0.1 units, or 12 pixels, either side of the end. The limits on played keep
    // the first off the very short bar and stop the second near full length.
    if (played > 0.1f) {
      EXPECT_TRUE(test::near(target.at(test::pixelX(end - 0.1f), test::pixelY(-2.15f)), {255, 153, 51, 255}))
          << "bar filled to " << played;
    }
    if (played < 0.9f) {
      EXPECT_TRUE(test::near(target.at(test::pixelX(end + 0.1f), test::pixelY(-2.15f)), {0, 0, 128, 255}))
          << "dim past the bar's end at " << played;
    }
  }
  struct PixelCase {
    Vec2 world;
    Rgba color;
    const char* what;
  };
  // Read from the last frame, with the bar at full length. The card's top-left corner curves round
  // (-0.6, 1.6) with radius 0.4: (-0.97, 1.97) is 0.52 away and so outside, (-0.8, 1.8) is 0.28
  // away and so inside.
  const PixelCase cases[] = {
      {{-5.2f, 2.9f}, {0, 0, 128, 255}, "the dim, blended once, at the view's corner"},
      {{5.2f, -2.9f}, {0, 0, 128, 255}, "and at the opposite corner"},
      {{0.0f, 1.25f}, {255, 255, 255, 255}, "the card's middle"},
      {{-0.95f, 1.25f}, {255, 255, 255, 255}, "inside its left edge"},
      {{0.0f, 1.97f}, {255, 255, 255, 255}, "inside its top edge, between the corners"},
      {{-0.97f, 1.97f}, {0, 0, 128, 255}, "its top-left corner is rounded off"},
      {{0.97f, 0.53f}, {0, 0, 128, 255}, "and its bottom-right one"},
      {{-0.8f, 1.8f}, {255, 255, 255, 255}, "inside the corner's curve"},
      {{-1.99f, -2.075f}, {0, 0, 128, 255}, "the bar's ends are round"},
      {{-1.99f, -2.15f}, {255, 153, 51, 255}, "and reach its ends in the middle"},
  };
  for (const PixelCase& c : cases) {
    Rgba got = target.at(test::pixelX(c.world.x), test::pixelY(c.world.y));
    EXPECT_TRUE(test::near(got, c.color, 3)) << c.what << ": " << test::describe(got);
  }
}

TEST(SceneImages, EverySpriteAtItsAuthoredSizeInactiveOnesAndFramesIncluded) {
  SceneDesc scene;
  ObjectDesc rack;
  rack.name = "rack";
  rack.active = false;  // arrives later in the level
  rack.scale = {2.0f, 0.5f, 1.0f};
  ObjectDesc tool;
  tool.scale = {-1.5f, 1.0f, 1.0f};  // mirrored
  tool.sprite.emplace();
  tool.sprite->image = "tool.svg";
  tool.sprite->size = {1.0f, 2.0f};
  tool.sprite->frames = {{.name = "used", .image = "tool_used.svg", .size = {1.0f, 1.0f}}};
  ObjectDesc sign;
  sign.rawImage.emplace();
  sign.rawImage->image = "sign.png";
  sign.rawImage->size = {3.0f, 1.0f};
  ObjectDesc empty;  // draws nothing
  // The children are copied here, so they must be filled in before this line.
  rack.children = {tool, sign, empty};
  scene.objects = {rack};

  struct Want {
    std::string image;
    Vec2 size;
  };
  // Sizes multiply by the scales down the tree, without the mirror's sign: tool.svg is 1 x 1.5 x 2
  // = 3 wide and 2 x 1 x 0.5 = 1 high. A frame takes its object's scale but keeps its own size,
  // and the order is also checked.
  const Want want[] = {{"tool.svg", {3.0f, 1.0f}}, {"tool_used.svg", {3.0f, 0.5f}}, {"sign.png", {6.0f, 0.5f}}};
  std::vector<SceneImage> got = sceneImages(scene);
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].image, want[i].image);
    EXPECT_FLOAT_EQ(got[i].size.x, want[i].size.x) << want[i].image;
    EXPECT_FLOAT_EQ(got[i].size.y, want[i].size.y) << want[i].image;
  }
}

TEST(PreparedImages, AreReadyWhenTheSceneFirstDrawsThem) {
  ScriptRegistry registry;
  test::SimRun run({kScene}, registry);
  run.frames(1);
  Target target(ImageCache::Mode::Progressive);
  ASSERT_TRUE(target.ok());
  Renderer& r = target.renderer();
  // What the next scene (here the same one) shows, made in idle time.
  const SceneDesc& next = run.rt().build().scenes[0];
  r.prepareScene(next, kFull);
  // The round limit allows at least two seconds and keeps work that never finishes from hanging
  // the test.
  for (int i = 0; i < 2000 && r.images().busy(); ++i) {
    r.images().update();
    SDL_Delay(1);
  }
  r.images().update();
  size_t made = r.images().rasterCount();
  EXPECT_EQ(made, 1u) << "the badge's one raster";
  ASSERT_TRUE(r.draw(run.rt(), kFull));
  EXPECT_EQ(r.images().rasterCount(), made) << "the first frame needed nothing new";
  EXPECT_FALSE(r.images().drewStandIns()) << "no preview, no stand-in";
  EXPECT_FALSE(r.changed(run.rt(), kFull));
}

}  // namespace
}  // namespace bw
