// The game window's events (with SDL's dummy video driver): the app or the
// window going out of sight holds the game and coming back lets it go; Esc
// only ever leaves fullscreen; a script's finger arrives through SDL's own
// queue where the window point says.
#include "platform/media/game_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/runtime.h"

namespace bw {
namespace {

// Feeds events into SDL's queue, lets the game window pump them into a runtime, and checks what
// the runtime or the window then reports. The fixture opens and shows a real window and empties
// the queue first, so a test sees only the events it pushes. Pointer input also needs a runtime
// frame after the pump before its result is read.
AssetPaths gameAssets() {
  AssetPaths paths;
  paths.root = BW_ASSETS_DIR;
  return paths;
}

// SDL copies the event into its queue, so a local one is enough. Fields not set here stay zero.
void pushWindowEvent(SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(what);
  SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.open({}, gameAssets(), error)) << error;
    window.show();
    rt.setTrace(&trace);
    // Opening and showing the window queue events of their own. They are pumped here and their
    // trace lines dropped, or the line count and indexes in the lifecycle test would be off.
    window.pumpEvents(rt);
    trace.clear();
  }
  ScriptRegistry registry;
  Runtime rt{registry};
  Trace trace;
  GameWindow window;
};

TEST_F(Window, OutOfSightHoldsTheGameAndBackInSightLetsItGo) {
  struct Case {
    const char* what;
    std::function<void()> push;
    bool held;
  } cases[] = {
      {"the app goes to the background", [] { GameWindow::pushLifecycle(true); }, true},
      {"the app comes back", [] { GameWindow::pushLifecycle(false); }, false},
      {"minimised", [] { pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); }, true},
      {"restored", [] { pushWindowEvent(SDL_WINDOWEVENT_RESTORED); }, false},
      {"hidden", [] { pushWindowEvent(SDL_WINDOWEVENT_HIDDEN); }, true},
      {"shown", [] { pushWindowEvent(SDL_WINDOWEVENT_SHOWN); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.push();
    EXPECT_TRUE(window.pumpEvents(rt));
    EXPECT_EQ(rt.held(Runtime::Hold::Background), c.held);
  }
  // One line per case. The last two come from hidden and shown, which proves that window events
  // are traced as the same lifecycle steps as the app's own.
  ASSERT_EQ(trace.lines().size(), 6u);
  EXPECT_NE(trace.lines()[4].find(R"("ev":"lifecycle","op":"background")"), std::string::npos);
  EXPECT_NE(trace.lines()[5].find(R"("ev":"lifecycle","op":"foreground")"), std::string::npos);
}

TEST_F(Window, EscLeavesFullscreenAndNeverQuits) {
  struct Case {
    bool fullscreenBefore;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullscreenBefore);
    // Toggles only when needed: the first case ends windowed, which is already the start of the
    // second.
    if (window.fullscreen() != c.fullscreenBefore) window.toggleFullscreen();
    ASSERT_EQ(window.fullscreen(), c.fullscreenBefore);
    pushKey(SDLK_ESCAPE);
    EXPECT_TRUE(window.pumpEvents(rt)) << "the game goes on";
    EXPECT_FALSE(window.fullscreen());
  }
}

TEST_F(Window, AScriptsFingerArrivesWhereItsWindowPointSays) {
  rt.frame(1.0 / 60);
  const Vec2 design{300.0f, 200.0f};  // design-area pixels, origin bottom-left
  // The design point is turned into a window point here and back again on arrival, so the runtime
  // should report the point it started from, within a pixel.
  window.pushPointer(PointerAction::Down, window.windowPointOf(design));
  EXPECT_TRUE(window.pumpEvents(rt));
  rt.frame(1.0 / 60);
  EXPECT_TRUE(rt.pointerHeld());
  EXPECT_NEAR(rt.pointerScreen().x, design.x, 1.0f);
  EXPECT_NEAR(rt.pointerScreen().y, design.y, 1.0f);
  window.pushPointer(PointerAction::Up, window.windowPointOf(design));
  window.pumpEvents(rt);
  rt.frame(1.0 / 60);
  EXPECT_FALSE(rt.pointerHeld());
}

}  // namespace
}  // namespace bw
