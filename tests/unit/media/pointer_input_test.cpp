// The game window's input mapping: where the 16:9 design area sits in any
// window shape, window pixels to the runtime's design-area points, and the
// one-pointer rule for mouse and touch.
#include "platform/media/pointer_input.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

struct FitCase {
  int width;
  int height;
  PixelRect area;
  const char* why;
};

// The largest 16:9 rectangle, centred, in whole pixels. For 960x720 the height is 960 * 9 / 16 =
// 540, and the 180 rows left over split into two bars of 90. For 1081x1920 the height is 608.06,
// cut to 608, and y is (1920 - 608) / 2 = 656. A window with no width gives an all-zero rectangle,
// with no offset left in y.
const FitCase kFits[] = {
    {1280, 720, {0, 0, 1280, 720}, "the design size"},
    {2560, 1440, {0, 0, 2560, 1440}, "twice the design size"},
    {960, 720, {0, 90, 960, 540}, "4:3 gets bars above and below"},
    {1280, 1024, {0, 152, 1280, 720}, "5:4"},
    {2560, 1080, {320, 0, 1920, 1080}, "21:9 gets bars left and right"},
    {1081, 1920, {0, 656, 1081, 608}, "a phone held upright"},
    {0, 720, {0, 0, 0, 0}, "a minimised window"},
};

TEST(DesignArea, FitsInsideEveryWindowShapeWithoutCutting) {
  for (const FitCase& c : kFits) {
    SCOPED_TRACE(std::string(c.why) + ": " + std::to_string(c.width) + "x" + std::to_string(c.height));
    PixelRect a = fitDesignArea(c.width, c.height);
    EXPECT_EQ(a, c.area);
    EXPECT_LE(a.x + a.w, c.width);
    EXPECT_LE(a.y + a.h, c.height);
  }
}

TEST(DesignArea, WindowPixelsMapToWorldPointsThroughTheCamera) {
  // A window pixel goes to a design-area point (origin bottom-left); with the
  // camera's viewport set to the area's size, the camera finds the world point.
  struct Case {
    int width, height;
    Vec2 target;  // window pixels, origin top-left
    Vec2 world;
  };
  const Case cases[] = {
      {1280, 720, {640, 360}, {0.0f, 0.0f}},
      {1280, 720, {0, 720}, {-5.3333333f, -3.0f}},
      {1280, 720, {1280, 0}, {5.3333333f, 3.0f}},
      {960, 720, {480, 90}, {0.0f, 3.0f}},  // top of the letterboxed area
      {960, 720, {480, 45}, {0.0f, 3.5f}},  // inside the bar above it: past the play area
      {2560, 1080, {320, 540}, {-5.3333333f, 0.0f}},
      {2560, 1440, {1920, 1080}, {2.6666667f, -1.5f}},
  };
  for (const Case& c : cases) {
    PixelRect area = fitDesignArea(c.width, c.height);
    Camera cam;
    // The expected points come from a default camera that shows six units of height: 720 pixels
    // make 120 pixels per unit, so the left edge of a 1280-pixel area is -640 / 120 = -5.3333.
    cam.viewportWidth = static_cast<float>(area.w);
    cam.viewportHeight = static_cast<float>(area.h);
    // Takes off the area's offset and turns y over. For the bar row, y = 45 becomes 90 + 540 - 45
    // = 585, which is 45 pixels past the 540-pixel viewport; at 90 pixels per unit that is 0.5
    // above the top edge at 3.0. The result must therefore not be clamped to the area.
    Vec2 view = targetToViewport(c.target, area);
    Vec3 w = cam.screenToWorld({view.x, view.y, 0.0f});
    EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.width << "x" << c.height;
    EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.width << "x" << c.height;
  }
}

// Sends each world point to a window pixel and back, with and without the banner, so the layout,
// the camera and targetToViewport have to agree on one view rectangle.
TEST(ScreenLayout, TheBannerStripAndTheSceneNeverOverlapAndTapsStillFindTheirWorldPoint) {
  struct Case {
    int width, height;
    const char* why;
  } cases[] = {{1280, 720, "the design size"},
               {1920, 1080, "full HD"},
               {1024, 768, "4:3"},
               {2340, 1080, "a tall phone on its side"},
               {1080, 2340, "a tall phone upright"}};
  // World points a child taps: the middle, near each corner of the stage.
  const Vec2 taps[] = {{0.0f, 0.0f}, {-5.0f, 2.7f}, {5.0f, 2.7f}, {-5.0f, -2.7f}, {5.0f, -2.7f}};
  for (const Case& c : cases) {
    for (bool banner : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (banner ? ", with a banner" : ""));
      ScreenLayout l = layoutScreen(c.width, c.height, banner);
      const PixelRect& v = l.view;
      const PixelRect& b = l.banner;
      EXPECT_GT(v.w, 0);
      EXPECT_LE(v.x + v.w, c.width);
      EXPECT_LE(v.y + v.h, c.height);
      // Sizes are whole pixels, so the ratio cannot always be exact: a view 1080 wide would need a
      // height of 607.5.
      EXPECT_NEAR(v.w * 9.0 / 16.0, v.h, 1.0) << "16:9, within a pixel";
      if (!banner) {
        EXPECT_EQ(b.w, 0);
        // Without a banner the layout must be exactly the plain fit, so the rows of kFits hold for
        // it too.
        EXPECT_EQ(v, fitDesignArea(c.width, c.height));
      } else {
        EXPECT_EQ(b.y, 0);
        EXPECT_EQ(b.w, c.width);
        EXPECT_GT(b.h, 0);
        // Window y grows downwards from the top, so the strip's lower edge may touch the view's
        // first row but not pass it.
        EXPECT_LE(b.y + b.h, v.y) << "the strip ends above the scene";
      }
      // The same camera the window sets: its viewport is the view's size.
      Camera cam;
      cam.viewportWidth = static_cast<float>(v.w);
      cam.viewportHeight = static_cast<float>(v.h);
      for (Vec2 w : taps) {
        Vec2 onScreen = cam.worldToScreen(w);  // viewport pixels, origin bottom-left
        // Undoes the view's offset and y direction by hand instead of through the code under test.
        // The camera counts up from the view's bottom edge, which is window row v.y + v.h; in a
        // plain 1280x720 window the world's origin lands on (640, 360).
        Vec2 target{static_cast<float>(v.x) + onScreen.x, static_cast<float>(v.y + v.h) - onScreen.y};
        Vec3 back = cam.screenToWorld({targetToViewport(target, v).x, targetToViewport(target, v).y, 0.0f});
        EXPECT_NEAR(back.x, w.x, 1e-3f);
        EXPECT_NEAR(back.y, w.y, 1e-3f);
        if (banner) {
          EXPECT_GE(target.y, static_cast<float>(b.y + b.h)) << "never under the banner";
        }
      }
    }
  }
  // The loop above checks only how the rectangles relate, so this pins the strip's actual height
  // at one size.
  EXPECT_EQ(layoutScreen(1280, 720, true).banner, (PixelRect{0, 0, 1280, 62})) << "62 pixels at 720p";
}

using S = PointerSource;
using A = PointerAction;

// One event fed to the router, and whether it must come out again.
struct Step {
  S source;
  int64_t finger;
  A action;
  bool delivered;
};

// The steps share one router and run in order, so what each one expects depends on which pointer
// the earlier steps left held.
struct RouteCase {
  const char* name;
  std::vector<Step> steps;
};

// Only the pointer that pressed first is followed until it lifts. In the row where the first
// finger lifts, finger 2 was refused while finger 1 was down and stays refused afterwards: its
// move is dropped, and it takes a fresh press, here by finger 3, to be accepted. A mouse may move
// with no button held, but a finger must have pressed first.
const RouteCase kRoutes[] = {
    {"a mouse click and drag",
     {{S::Mouse, 0, A::Move, true},
      {S::Mouse, 0, A::Down, true},
      {S::Mouse, 0, A::Move, true},
      {S::Mouse, 0, A::Up, true}}},
    {"mouse events made up from touches are ignored",
     {{S::Touch, 7, A::Down, true},
      {S::TouchMouse, 0, A::Down, false},
      {S::TouchMouse, 0, A::Move, false},
      {S::Touch, 7, A::Move, true},
      {S::TouchMouse, 0, A::Up, false},
      {S::Touch, 7, A::Up, true}}},
    {"a second finger is ignored while the first is down",
     {{S::Touch, 1, A::Down, true},
      {S::Touch, 2, A::Down, false},
      {S::Touch, 2, A::Move, false},
      {S::Touch, 1, A::Move, true},
      {S::Touch, 2, A::Up, false},
      {S::Touch, 1, A::Up, true}}},
    {"after the first finger lifts, the next finger may press",
     {{S::Touch, 1, A::Down, true},
      {S::Touch, 2, A::Down, false},
      {S::Touch, 1, A::Up, true},
      {S::Touch, 2, A::Move, false},
      {S::Touch, 3, A::Down, true},
      {S::Touch, 3, A::Up, true}}},
    {"a finger while the mouse is held is ignored",
     {{S::Mouse, 0, A::Down, true},
      {S::Touch, 1, A::Down, false},
      {S::Touch, 1, A::Up, false},
      {S::Mouse, 0, A::Up, true}}},
    {"the mouse while a finger is down is ignored",
     {{S::Touch, 1, A::Down, true},
      {S::Mouse, 0, A::Move, false},
      {S::Mouse, 0, A::Down, false},
      {S::Mouse, 0, A::Up, false},
      {S::Touch, 1, A::Up, true}}},
    {"a release with nothing held is dropped", {{S::Mouse, 0, A::Up, false}, {S::Touch, 4, A::Up, false}}},
    {"a finger that never pressed does not move the pointer", {{S::Touch, 5, A::Move, false}}},
};

TEST(PointerRouter, OnePointerOnly) {
  const PixelRect area{0, 0, 1280, 720};
  for (const RouteCase& c : kRoutes) {
    SCOPED_TRACE(c.name);
    // A new router for each row, so a pointer left held in one row cannot affect the next.
    PointerRouter router;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      auto e = router.route({s.source, s.finger, s.action, {100.0f, 200.0f}}, area);
      EXPECT_EQ(e.has_value(), s.delivered) << "step " << i;
      if (e) {
        EXPECT_EQ(e->action, s.action) << "step " << i;
        // Delivered events carry finger 0 whatever finger number went in, so the game sees a
        // single pointer.
        EXPECT_EQ(e->finger, 0) << "step " << i;
        // The area fills the window, so x stays 100 and y is turned over: 720 - 200 = 520.
        EXPECT_EQ(e->screen, (Vec2{100.0f, 520.0f})) << "step " << i;
      }
    }
  }
}

TEST(PointerRouter, LosingTheWindowReleasesAHeldPointer) {
  const PixelRect area{0, 90, 960, 540};
  PointerRouter router;
  // With nothing held there is nothing to release, so no event comes out.
  EXPECT_FALSE(router.cancel(area).has_value());
  ASSERT_TRUE(router.route({S::Touch, 9, A::Down, {10.0f, 600.0f}}, area));
  auto up = router.cancel(area);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->action, A::Up);
  // The release has to carry the place where the finger was held, since cancel is given only the
  // area. The area's bottom edge is at 90 + 540 = 630, so window row 600 becomes 30.
  EXPECT_EQ(up->screen, (Vec2{10.0f, 30.0f}));
  // The finger's own release afterwards is not a second one.
  EXPECT_FALSE(router.route({S::Touch, 9, A::Up, {10.0f, 600.0f}}, area).has_value());
}

}  // namespace
}  // namespace bw
