// The headless simulator: the game's runtime on a fixed clock, driven by a
// scripted pointer, writing a JSON-lines trace. Tests, benchmarks and bug
// reports use it; bus-workshop-sim is a thin main() around it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_script.h"
#include "care/child_care.h"
#include "game/game_scripts.h"
#include "platform/core/frame_loop.h"
#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/core/script_component.h"
#include "platform/core/trace.h"
#include "platform/io/scene_loader.h"
#include "platform/io/user_settings.h"
#include "platform/media/pointer_input.h"

namespace bw {

// --remove NAME@T: the object NAME goes at time T. At 0 the scene the run
// starts on is loaded without it; later it is destroyed at the end of the
// first frame at or after T, wherever it is.
struct Removal {
  std::string name;
  double t = 0.0;
};

struct SimOptions {
  int scene = 0;
  double seconds = 60.0;  // simulated seconds
  int fps = 60;           // logic steps per simulated second
  int displayHz = 0;      // the display's refresh rate; 0: one display frame per step
  uint64_t seed = 1;
  std::string input;  // input script file
  std::string trace;  // file, "-" for stdout, empty for none
  std::vector<double> dumpAt;
  std::vector<ScreenshotRequest> screenshots;
  int untilScene = -1;
  std::optional<uint64_t> monkey;
  std::string ads = "fill";  // fill | fail | none | per kind list
  double adsDelay = 0.5;     // seconds
  std::string assets;        // asset folder; empty: the built-in one
  // On/off settings the command line overrides: parentalGate, touchFeedback,
  // hints, music, sounds. They override the user file too.
  std::map<std::string, bool> switches;
  // The player's user file lives here (DIR/settings.json); empty: none, and
  // the parent's corner keeps its switches in memory.
  std::string userDir;
  // Scenes already read and checked (from the asset folder): prepare() uses
  // them instead of reading the build again. Tests and the fuzz driver run
  // many short simulations on one build.
  std::shared_ptr<const BuildTable> build;
  std::vector<Removal> removals;
  // The levels the run plays, in order; empty: the game's own. The run's
  // game context holds them (a test level joins this way).
  std::span<const Level* const> levels;
};

/// Parse the command line. Returns false with `error` set (exit 2), or true;
/// `help` tells that --help or --version was asked for (text in `error`).
bool parseSimArgs(const std::vector<std::string>& args, SimOptions& out, std::string& error, bool& help);
std::string simUsage();

// Things the simulator can do only when the media and ad layers are linked in.
struct SimHooks {
  std::function<void(Runtime&, const SimOptions&)> setup;  // after the runtime exists
  std::function<void(Runtime&)> beforeFrame;               // e.g. deliver ad events
  std::function<bool(Runtime&, const std::string& file, std::string& error)> screenshot;
  std::function<bool(Runtime&)> closeAd;  // input command close-ad
  std::function<void()> teardown;
};

class Simulator {
 public:
  Simulator(SimOptions options, const ScriptRegistry& registry, SimHooks hooks = {});
  ~Simulator();

  /// Load assets and the first scene. Returns 0, or 3 with `error` set.
  int prepare(std::string& error);
  /// Run the whole simulation. Returns the exit code.
  int run(std::string& error);
  /// Run one display frame: its input, then its logic steps (one, unless
  /// --display-hz differs from --fps). Tests step frame by frame after prepare().
  void step();

  Runtime& runtime() { return *runtime_; }
  /// This run's game context: its levels and what its scripts remember.
  GameContext& game() { return *context_; }
  /// Touch sounds, hints and the parental gate, installed on the runtime.
  ChildCare& care() { return *care_; }
  Trace& trace() { return *trace_; }
  double time() const;
  /// Logic steps run (the runtime's frames, held ones included).
  int64_t framesRun() const { return framesRun_; }
  /// Display frames run, and how many of them drew (and would present).
  int64_t displayFrames() const { return displayFrames_; }
  int64_t draws() const { return draws_; }
  /// Simulated time of the frame step() runs next.
  double nextFrameTime() const { return static_cast<double>(framesRun_) / options_.fps; }
  /// Queue commands as if they came from an input script.
  void addInput(std::vector<InputCommand> commands);

 private:
  void logicStep(bool feed, int stepsSinceFeed);
  ScriptActions scriptActions();
  int displayHz() const { return options_.displayHz > 0 ? options_.displayHz : options_.fps; }
  void pointerAt(PointerAction action, Vec2 world) { player_.pointerAt(action, world); }
  void monkeyStep(double t);
  void applyRemovals(double t);
  void traceLayout();

  SimOptions options_;
  const ScriptRegistry& registry_;
  SimHooks hooks_;
  std::unique_ptr<std::ostream> traceFile_;
  std::unique_ptr<Trace> trace_;
  std::unique_ptr<GameContext> context_;  // made before the runtime, gone after it
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ChildCare> care_;     // on runtime_: made after it, gone before it
  std::unique_ptr<UserSettings> user_;  // with --user-dir
  ScriptPlayer player_;
  FrameLoop loop_;
  std::vector<double> dumps_;
  std::vector<ScreenshotRequest> shots_;
  std::vector<Removal> removals_;  // still to come, by time
  int64_t framesRun_ = 0;
  int64_t displayFrames_ = 0;
  int64_t draws_ = 0;
  bool untilReached_ = false;
  std::optional<ScreenLayout> layout_;  // last traced
  // The monkey: a child at the screen. It taps a pressable button, or picks
  // up a live tool and carries it, wobbling, mostly to a target area of the
  // level's rules, and holds it there a while (sim_monkey.cpp).
  struct MonkeyDrag {
    bool active = false;
    Vec2 from;   // where the finger went down
    Vec2 to;     // where it heads for (the tool's point then in the area)
    Vec2 reach;  // half the room around `to` it may wobble in while held
    int glideFrames = 0;
    int holdFrames = 0;
    int frame = 0;
    float wobble = 0.0f;  // world units across the path at its widest
    float phase = 0.0f;
  } monkeyDrag_;
  void monkeyMove();
  bool monkeyAnswers(double t);
  void monkeyTap(Vec2 at, std::string_view what, double t);
  void monkeyCarry(ObjectId tool, double t);
  Random monkeyRandom_;
  double monkeyNext_ = 0.5;
};

}  // namespace bw
