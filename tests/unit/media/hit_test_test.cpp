// Hit-testing and bounds against what is drawn. One scene holds sprites that
// are turned, scaled, mirrored, pivoted and parented, each tinted its own
// colour. For every point in the table, Runtime::hitTest must name the object
// a child would see there, and the screenshot pixel at that point must have
// that object's colour: what is drawn is what is touched.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/runtime.h"
#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

// Every sprite is the flat white square, sized in world units and tinted.
const char* kScene = R"({
  "name": "Hits",
  "camera": { "halfHeight": 3, "background": [0, 0, 0] },
  "objects": [
    { "name": "wide", "pos": [0, 0],
      "sprite": { "image": "flat_white.svg", "size": [2, 1], "order": 1, "color": [1, 0, 0, 1] }, "collider": "sprite" },
    { "name": "front", "pos": [0.5, 0],
      "sprite": { "image": "flat_white.svg", "size": [0.5, 0.5], "order": 5, "color": [0, 1, 0, 1] }, "collider": "sprite" },
    { "name": "hidden", "pos": [-0.5, 0], "active": false,
      "sprite": { "image": "flat_white.svg", "size": [0.5, 0.5], "order": 9, "color": [1, 1, 1, 1] }, "collider": "sprite" },
    { "name": "hiddenParent", "pos": [0, 2], "active": false, "children": [
      { "name": "hiddenChild",
        "sprite": { "image": "flat_white.svg", "size": [1, 1], "order": 9, "color": [1, 1, 1, 1] }, "collider": "sprite" } ] },
    { "name": "turned", "pos": [1.5, 2], "rot": 30,
      "sprite": { "image": "flat_white.svg", "size": [2, 0.4], "pivot": [0, 0.5], "order": 1, "color": [0, 0, 1, 1] },
      "collider": "sprite" },
    { "name": "grown", "pos": [-3, 0], "scale": [2, 2], "children": [
      { "name": "kid", "pos": [0.5, 0],
        "sprite": { "image": "flat_white.svg", "size": [0.5, 0.5], "order": 1, "color": [1, 1, 0, 1] }, "collider": "sprite" } ] },
    { "name": "mirrored", "pos": [-3, -2], "scale": [-1, 1],
      "sprite": { "image": "flat_white.svg", "size": [1, 0.5], "pivot": [0, 0.5], "order": 1, "color": [1, 0, 1, 1] },
      "collider": "sprite" },
    { "name": "pivoted", "pos": [0, -2],
      "sprite": { "image": "flat_white.svg", "size": [1, 1], "pivot": [0, 0], "order": 1, "color": [0, 1, 1, 1] },
      "collider": "sprite" },
    { "name": "arm", "pos": [3, -2], "rot": 90, "children": [
      { "name": "tip", "pos": [1, 0],
        "sprite": { "image": "flat_white.svg", "size": [0.4, 0.4], "order": 1, "color": [1, 0.5, 0, 1] }, "collider": "sprite" } ] },
    { "name": "boxed", "pos": [4.5, 2],
      "sprite": { "image": "flat_white.svg", "size": [0.4, 0.4], "order": 1, "color": [0.5, 0.5, 1, 1] },
      "collider": { "size": [1.2, 1.2] } }
  ]})";

struct HitCase {
  Vec2 world;
  const char* hit;  // object hitTest must return, or nullptr
  Rgba drawn;       // the pixel a child sees there
  const char* why;
};

constexpr Rgba kBlack{0, 0, 0, 255};

const HitCase kCases[] = {
    {{-0.8f, 0.3f}, "wide", {255, 0, 0, 255}, "inside an upright sprite"},
    {{1.1f, 0.0f}, nullptr, kBlack, "just past its right edge"},
    {{0.5f, 0.1f}, "front", {0, 255, 0, 255}, "the higher sorting order is in front"},
    {{-0.5f, 0.0f}, "wide", {255, 0, 0, 255}, "an inactive sprite in front neither draws nor takes the tap"},
    {{0.0f, 2.0f}, nullptr, kBlack, "a child of an inactive parent is not there"},
    {{2.8f, 2.75f}, "turned", {0, 0, 255, 255}, "along a sprite turned 30 degrees counter-clockwise"},
    {{2.8f, 1.25f}, nullptr, kBlack, "where it would be if it turned clockwise"},
    {{1.3f, 2.0f}, nullptr, kBlack, "behind its pivot (left edge)"},
    {{-2.2f, 0.4f}, "kid", {255, 255, 0, 255}, "a child grows with its parent's scale"},
    {{-2.2f, 0.6f}, nullptr, kBlack, "but no further"},
    {{-3.5f, -2.0f}, "mirrored", {255, 0, 255, 255}, "a negative x scale mirrors it to the left of its pivot"},
    {{-2.5f, -2.0f}, nullptr, kBlack, "nothing to the right of a mirrored pivot"},
    {{0.5f, -1.5f}, "pivoted", {0, 255, 255, 255}, "a bottom-left pivot puts the sprite up and right"},
    {{-0.5f, -2.5f}, nullptr, kBlack, "not down and left"},
    {{3.0f, -1.0f}, "tip", {255, 128, 0, 255}, "a parent's turn carries its child round"},
    {{4.0f, -2.0f}, nullptr, kBlack, "not where the child would be unturned"},
    {{4.5f, 2.0f}, "boxed", {128, 128, 255, 255}, "a box collider over its small sprite"},
    {{4.5f, 2.5f}, "boxed", kBlack, "the collider reaches past the sprite"},
};

class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test::SceneFolder>(std::vector<std::string>{kScene});
    test::addFlatSprites(*folder_);
    sim_ = test::mediaSimulator(folder_->path(), registry_);
    sim_->step();
  }
  Runtime& rt() { return sim_->runtime(); }
  std::string nameOf(ObjectId id) { return id.isNull() ? "(nothing)" : rt().get(id)->name; }

  ScriptRegistry registry_;
  std::unique_ptr<test::SceneFolder> folder_;
  std::unique_ptr<Simulator> sim_;
};

TEST_F(HitTest, EachPointHitsWhatIsDrawnThere) {
  ScreenshotRenderer shots(test::assetPathsFor(folder_->path()));
  Pixels px;
  std::string error;
  ASSERT_TRUE(shots.capture(rt(), px, error)) << error;
  for (const HitCase& c : kCases) {
    SCOPED_TRACE(std::string(c.why) + " at (" + std::to_string(c.world.x) + ", " + std::to_string(c.world.y) + ")");
    EXPECT_EQ(nameOf(rt().hitTest(c.world)), c.hit ? c.hit : "(nothing)");
    Rgba got = px.at(test::pixelX(c.world.x), test::pixelY(c.world.y));
    EXPECT_TRUE(test::near(got, c.drawn)) << "drawn " << test::describe(got) << ", want " << test::describe(c.drawn);
  }
}

TEST_F(HitTest, BoundsBoxTheDrawnQuad) {
  // The corners bounds() reports are where the sprite's pixels stop.
  ScreenshotRenderer shots(test::assetPathsFor(folder_->path()));
  Pixels px;
  std::string error;
  ASSERT_TRUE(shots.capture(rt(), px, error)) << error;
  for (const char* name : {"wide", "pivoted", "mirrored", "kid"}) {
    SCOPED_TRACE(name);
    Rect b = rt().find(name).bounds();
    const float in = 0.03f;   // world units: a few pixels inside the edge
    const float out = 0.03f;  // and outside it
    EXPECT_NE(px.at(test::pixelX(b.minX + in), test::pixelY(b.minY + in)), kBlack);
    EXPECT_NE(px.at(test::pixelX(b.maxX - in), test::pixelY(b.maxY - in)), kBlack);
    EXPECT_EQ(px.at(test::pixelX(b.minX - out), test::pixelY(b.center().y)), kBlack);
    EXPECT_EQ(px.at(test::pixelX(b.maxX + out), test::pixelY(b.center().y)), kBlack);
  }
}

TEST_F(HitTest, TurningAParentTurnsItsChildsQuad) {
  // Turn the arm a further 90 degrees: the tip swings from above it to its left.
  rt().find("arm").setRotation(180.0f);
  std::array<Vec2, 4> q;
  ASSERT_TRUE(rt().drawnQuad(rt().find("tip").id(), q));
  Vec2 centre{(q[0].x + q[2].x) * 0.5f, (q[0].y + q[2].y) * 0.5f};
  EXPECT_NEAR(centre.x, 2.0f, 1e-4f);
  EXPECT_NEAR(centre.y, -2.0f, 1e-4f);
  EXPECT_EQ(nameOf(rt().hitTest({2.0f, -2.0f})), "tip");
  EXPECT_EQ(nameOf(rt().hitTest({3.0f, -1.0f})), "(nothing)");
}

TEST_F(HitTest, AnInactiveButtonNeverReceivesTheTap) {
  // Setting the front sprite inactive hands the point to the one behind it,
  // and setting it active again takes it back.
  rt().find("front").setActive(false);
  EXPECT_EQ(nameOf(rt().hitTest({0.5f, 0.1f})), "wide");
  rt().find("front").setActive(true);
  EXPECT_EQ(nameOf(rt().hitTest({0.5f, 0.1f})), "front");
  rt().find("grown").setActive(false);
  EXPECT_EQ(nameOf(rt().hitTest({-2.2f, 0.4f})), "(nothing)");
}

}  // namespace
}  // namespace bw
