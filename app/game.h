// Game: the game program's parts (window, sound, physics, ad networks and
// the runtime) and one frame of its loop. The desktop program runs frames in
// a loop of its own; the browser calls frame() from its animation frames.
//
// STARTUP: start() reads the settings, reads and checks the scenes (on a
//   second thread where there are threads) while the window opens, and
//   loads the main menu. The sound device opens after the first frame is on
//   screen, so the menu shows at once.
// LOOP: one frame per display frame. The game's logic runs in fixed steps of
//   1/60 s (FrameLoop), so it plays at one speed on every display; drawing
//   happens at most 60 times a second, never for a display frame without a
//   step, and not at all while the game is in the background.
// TRACE: with --trace, the runtime's trace (the simulator's events, see
//   docs/simulator.md) goes to a file or standard output, one JSON object per
//   line as it happens, stamped with the game's own clock. The web page turns
//   it on with ?trace.
// SCRIPTS: --input plays a simulator input script through SDL's event queue
//   at window coordinates; --seconds, --scene, --screenshot and the on/off
//   options work as in the simulator, on the game's own clock.
// DEPENDENCIES: game_window (drawing, input), sdl_audio (sound), the test ad
//   networks (game_ads), the game's scripts.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/run_ads.h"
#include "care/child_care.h"
#include "game/game_scripts.h"
#include "platform/core/frame_loop.h"
#include "platform/core/runtime.h"
#include "platform/core/trace.h"
#include "platform/io/assets.h"
#include "platform/io/user_settings.h"
#include "platform/media/game_window.h"
#include "platform/media/sdl_audio.h"
#include "platform/physics/box2d_physics.h"

namespace bw {

struct GameOptions {
  std::filesystem::path assets;  // empty: the game's own
  std::string trace;             // file, "-" for standard output, empty for none
  int scene = 0;                 // build index to start on
  double seconds = -1.0;         // quit after this much game time; < 0: when the player closes
  std::string input;             // input script file
  std::vector<ScreenshotRequest> screenshots;
  // On/off settings the command line overrides: parentalGate, touchFeedback, hints.
  std::map<std::string, bool> switches;
  // The player's user file lives here (DIR/settings.json); empty: the usual
  // place ($XDG_CONFIG_HOME/bus-workshop, or the browser's local storage).
  std::filesystem::path userDir;
};

/// Exit codes of the game program.
enum GameExit : int { kGameDone = 0, kGameNoDisplay = 1, kGameBadCommandLine = 2, kGameBadAsset = 3 };

/// Read the command line. Returns an exit code when the program should stop
/// at once (--help, --version: kGameDone; a mistake: kGameBadCommandLine),
/// with the text to show in `message` (for standard output on kGameDone,
/// standard error otherwise).
std::optional<int> parseGameArgs(const std::vector<std::string>& args, GameOptions& out, std::string& message);

class Game {
 public:
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Load, open the window and start the main menu. Returns kGameDone when
  /// the game can run, else the exit code, with the reason on standard error
  /// and in failure().
  int start(const GameOptions& options);
  /// One display frame: input, the logic steps due (ads, the runtime), and
  /// drawing when one is due. False once the player has closed the window or
  /// --seconds have passed.
  bool frame();
  /// Where the last frame's time went, in milliseconds: the logic steps, the
  /// sound making, the sprites' making on the main thread (a browser's
  /// raster jobs), the rest of the drawing, and the present. `held` says
  /// the frame made no sound slice or sprite (a scene's load or start, or a
  /// long frame). The web page keeps these beside each frame's figure, so a
  /// slow frame says what it did.
  struct FrameParts {
    double steps = 0.0;
    double sound = 0.0;
    double sprites = 0.0;
    double draw = 0.0;
    double present = 0.0;
    bool held = false;
  };
  const FrameParts& lastFrameParts() const { return parts_; }
  /// The page hidden or shown again (the browser's visibilitychange, the
  /// "turn your device" picture): the game holds, silent, and comes back
  /// where it stood, with no catch-up.
  void setHidden(bool hidden);
  /// Why start() failed (empty if it did not).
  const std::string& failure() const { return failure_; }
  /// After the last frame: the frame-rate report and the ad networks' goodbye.
  void finish();

  /// Where a finger would aim at the object of this name (the centre of what
  /// it draws, as the simulator's @name), in window points from the window's
  /// top-left; nullopt when no such object is live. For tests and for a
  /// person debugging in a browser.
  std::optional<Vec2> whereInWindow(const std::string& name) const;
  /// Load the scene of this build index at the end of the frame, as a
  /// scene's own call would (tests in a browser).
  void loadScene(int index) {
    if (runtime_) runtime_->loadScene(index);
  }

 private:
  using Clock = std::chrono::steady_clock;

  void afterFirstFrame();
  void traceLayout();
  int fail(int code, const std::string& message);
  void logicStep();
  void takeScreenshots();
  bool screenshotDue() const;

  Clock::time_point started_ = Clock::now();
  double loadedMs_ = 0.0;      // after start(): scenes read and checked
  double windowOpenMs_ = 0.0;  // after start(): window open and shown
  ScriptRegistry registry_;
  GameWindow window_;
  std::unique_ptr<MixerAudio> audio_;
  Box2DPhysics physics_;
  std::unique_ptr<std::ofstream> traceFile_;
  std::unique_ptr<Trace> trace_;
  GameContext context_{gameLevels()};  // this run's; outlives the runtime
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ChildCare> care_;     // on runtime_: made after it, gone before it
  std::unique_ptr<UserSettings> user_;  // the parent's corner's switches, kept between launches
  RunAds ads_;                          // this run's test ad networks; gone before the runtime
  std::optional<ScreenLayout> tracedLayout_;
  std::vector<std::string> clipsToMake_;  // every recipe, made while the menu plays; empty once all are ready
  FrameLoop loop_;
  std::unique_ptr<ScriptPlayer> player_;  // with --input
  std::vector<ScreenshotRequest> shots_;  // still to take, by time
  int64_t stepsRun_ = 0;
  int64_t stepsToRun_ = -1;  // --seconds in steps; < 0: no end
  std::string failure_;
  Clock::time_point last_;
  bool first_ = true;
  FrameParts parts_;
  bool heldLastFrame_ = false;  // the last frame made no sound slice and no sprite (frame())
  bool finished_ = false;
};

}  // namespace bw
