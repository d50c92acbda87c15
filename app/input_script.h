// Input scripts: pointer commands at game times ("at 9.5 tap @playButton"),
// read from a file and played into a game. The simulator plays them into
// its runtime; the window game turns them into events in SDL's own queue,
// at window coordinates, so a script drives the real window as a finger
// would. Both use ScriptPlayer for when each command acts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/backends.h"
#include "platform/core/math.h"
#include "platform/core/runtime.h"

namespace bw {

class ParentalGate;

struct InputTarget {
  bool byName = false;
  std::string name;  // without the @
  Vec2 world;
};

struct InputCommand {
  enum class Kind { Tap, Press, Glide, Release, Move, CloseAd, Load, Call, Gate, Background, Foreground };
  double t = 0.0;
  int line = 0;
  Kind kind = Kind::Tap;
  InputTarget target;
  double duration = 0.0;  // glide
  int scene = 0;          // load
  std::string object;     // call
  std::string method;
  std::string text;
  bool pass = false;  // gate: answer right (pass) or wrong (fail)
};

/// Parse an input script. Errors name the line: `input.txt:4: unknown command "tapp"`.
bool parseInputScript(std::string_view text, std::string_view fileName, std::vector<InputCommand>& out,
                      std::string& error);
/// Read and parse an input script file; errors name the file (and the line).
bool readInputScript(const std::string& file, std::vector<InputCommand>& out, std::string& error);

// Command-line pieces both programs share.
struct ScreenshotRequest {
  double t = 0.0;
  std::string file;
};
/// --screenshot's "T:FILE.png".
bool parseScreenshotRequest(std::string_view text, ScreenshotRequest& out);
/// The setting an on/off option overrides (--parental-gate: "parentalGate",
/// --touch-feedback, --hints), or nullptr for any other option.
const char* switchSetting(std::string_view option);

/// A finite decimal number, all of `s`.
bool parseNumber(std::string_view s, double& out);
/// A whole number, all of `s`.
bool parseWhole(std::string_view s, int64_t& out);

// What a script's commands act through. Unset actions are logged as missing.
struct ScriptActions {
  std::function<void(PointerAction action, Vec2 world)> pointer;
  std::function<bool()> closeAd;  // false: no full-screen ad was shown
  std::function<void(bool background)> lifecycle;
  ParentalGate* gate = nullptr;  // what "gate pass|fail" answers
  // Where a named thing that is no scene object is (the parent's corner's
  // switches), in world units; nullopt when there is none of that name.
  std::function<std::optional<Vec2>(const std::string& name)> namedArea;
};

class ParentsCorner;
/// The `namedArea` of a run with a parent's corner: the middle of the
/// named switch or close mark, in world units, while the corner is up.
std::function<std::optional<Vec2>(const std::string& name)> cornerAreas(const ParentsCorner& corner,
                                                                        const Runtime& runtime);

// Plays commands at their times: feed() runs before the game's first logic
// step of a display frame, with that step's time, so a command at T acts on
// the first display frame whose steps reach T. A tap lets go at the next
// feed; a glide moves the pointer once per feed, along the steps it covers.
class ScriptPlayer {
 public:
  /// `stepsPerSecond`: the game's logic steps per second (a glide lasts its
  /// duration in steps).
  ScriptPlayer(Runtime& runtime, ScriptActions actions, double stepsPerSecond = 60.0)
      : runtime_(runtime), actions_(std::move(actions)), stepsPerSecond_(stepsPerSecond) {}

  /// Queue commands (in time order after those already played).
  void add(std::vector<InputCommand> commands);
  /// Play everything due at `t`; `steps` logic steps have run since the last feed.
  void feed(double t, int steps = 1);
  /// Where the script's pointer is, in world units.
  Vec2 pointerWorld() const { return pointerWorld_; }
  /// Move the pointer (the simulator's monkey shares it).
  void pointerAt(PointerAction action, Vec2 world);
  /// Let go at the next feed, as after a tap.
  void releaseAtNextFeed() { releaseNext_ = true; }
  bool done() const { return next_ >= commands_.size() && !glide_.active && !releaseNext_; }

 private:
  Vec2 targetWorld(const InputTarget& target);
  void play(const InputCommand& c);

  Runtime& runtime_;
  ScriptActions actions_;
  std::vector<InputCommand> commands_;
  size_t next_ = 0;
  bool releaseNext_ = false;
  Vec2 pointerWorld_;
  // A glide in progress: one pointer move per feed.
  struct Glide {
    bool active = false;
    Vec2 from;
    InputTarget to;
    int framesTotal = 0;
    int framesDone = 0;
  } glide_;
  double stepsPerSecond_;
};

}  // namespace bw
