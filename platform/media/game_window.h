// GameWindow: the game's window, its accelerated renderer and its input.
//
// PLATFORM: SDL2 video (X11, Wayland, Windows, macOS, mobile); an accelerated
//   renderer with vsync, or SDL's software renderer where there is none.
// SCREEN: the 16:9 design area is fitted inside whatever shape the window
//   has; the rest shows the scene's background colour. Nothing of the play
//   area is ever cut. F11 toggles fullscreen (desktop resolution).
// INPUT: the mouse and touch, one pointer at a time (see pointer_input.h),
//   delivered to Runtime::pointer in design-area pixels, origin bottom-left.
//   Camera::viewportWidth/Height follow the design area's size on screen.
//   Esc leaves fullscreen (it never quits a child's game).
// LIFECYCLE: the app going to the background or coming back, the window
//   hidden, minimised, shown or restored hold the runtime and let it go
//   (Runtime::hold, Hold::Background).
// SCRIPTS: pushPointer()/pushLifecycle() put events into SDL's own queue at
//   window coordinates, so an input script drives the window as a finger.
// DEPENDENCIES: renderer (drawing), pointer_input (mapping).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/runtime.h"
#include "platform/io/assets.h"
#include "platform/media/pointer_input.h"

struct SDL_Window;
struct SDL_Renderer;

namespace bw {

class Renderer;

struct WindowSettings {
  std::string title = "Bus Workshop";
  int width = kDesignWidth;  // pixels
  int height = kDesignHeight;
};

class GameWindow {
 public:
  GameWindow();
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Start SDL video and open the window, hidden; false with a reason if it cannot.
  bool open(const WindowSettings& settings, const AssetPaths& paths, std::string& error);
  /// Put the window on screen.
  void show();
  /// Handle every pending event: pointer events go to the runtime, F11
  /// toggles fullscreen. Returns false once the player has closed the window.
  bool pumpEvents(Runtime& rt);
  /// Whether this frame would show anything new (Renderer::changed; a
  /// window event such as an expose or a resize counts too). The loop
  /// draws only then: a settled picture (an ad card waiting for its close,
  /// a still scene) costs no drawing and no present.
  bool changed(const Runtime& rt);
  /// This frame's share of the sprites' making (ImageCache::holdJobs): none
  /// when the frame is already long.
  void holdRasterWork(bool hold);
  /// Milliseconds of the sprites' making on this thread since the last call
  /// (a browser's raster jobs; 0 where threads make them).
  double takeRasterMs();
  /// Draw the runtime's frame (not on screen yet); false when the window
  /// keeps its last picture instead (see Renderer::draw).
  bool draw(const Runtime& rt);
  /// Show what draw() drew this frame, if it drew. On the desktop this
  /// waits for the display's vsync (or paces itself to the refresh rate
  /// where vsync is not honoured or nothing was presented); in a browser the
  /// page's animation frames pace the game instead.
  void swap();
  /// The scene that comes after the current one, whose sprites are
  /// rasterised in the frames' idle time before it starts (see
  /// Renderer::prepareScene); nullptr for none.
  void setNextScene(std::function<const SceneDesc*(const Runtime&)> next) { nextScene_ = std::move(next); }
  void toggleFullscreen();
  bool fullscreen() const;
  /// Write what draw() drew (before swap()) as a PNG file.
  bool saveScreenshot(const std::string& file, std::string& error);
  /// Put a mouse event at window point `at` (from the window's top-left)
  /// into SDL's event queue, as a finger or a mouse would.
  void pushPointer(PointerAction action, Vec2 at);
  /// Put the app's going to the background (or coming back) into SDL's queue.
  static void pushLifecycle(bool background);

  /// Open a web address in the system's browser.
  static void openUrl(const std::string& url);
  /// Show why the game cannot start in a message box, for a player who
  /// launched it from an icon and never sees standard error. Not with the
  /// dummy or offscreen video driver asked for (tests, servers).
  static void showError(const std::string& title, const std::string& text);

  /// Where the design area sits in the window, in renderer pixels.
  const PixelRect& designArea() const { return area_; }
  /// The scene's and the banner strip's places in window points (CSS pixels
  /// in a browser), which differ from renderer pixels on high-density screens.
  ScreenLayout layoutInWindowUnits() const;
  /// A point of the design area (pixels, origin bottom-left, as the camera
  /// gives it) in window points from the window's top-left.
  Vec2 windowPointOf(Vec2 designPoint) const;

 private:
  void updateArea(Runtime* rt);
  /// Window points per renderer pixel, across and up (1 where either is unknown).
  Vec2 pointsPerPixel() const;
  Vec2 toTarget(float windowX, float windowY) const;
  void deliver(Runtime& rt, const RawPointer& raw);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  PointerRouter router_;
  ScreenLayout layout_;
  PixelRect area_;   // the scene's part of it
  int outputW_ = 0;  // renderer pixels
  int outputH_ = 0;
  int windowW_ = 0;  // window points (differ on high-density screens)
  int windowH_ = 0;
  bool videoStarted_ = false;
  bool dirty_ = true;        // a window event asks for a fresh picture
  bool presentDue_ = false;  // draw() drew this frame
  bool drawTried_ = false;   // draw() ran this frame (and did the cache's work)
  std::function<const SceneDesc*(const Runtime&)> nextScene_;
  uint64_t lastPresent_ = 0;  // performance counter
  bool buttonHeld_ = false;   // a pushed press not yet let go
};

}  // namespace bw
