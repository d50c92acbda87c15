// The parent's corner: a full-screen panel for grown-ups, reached from the
// menu's small parent's button through the parental gate. It holds one
// switch each for the background music, every other sound, the idle hints'
// hand and the touch sounds, a short word on privacy, and a close mark. A
// switch shows its state at a glance (a green pill with the knob right and
// "On", a grey one with the knob left and "Off") and acts at once: the music
// stops the moment it is switched off. The game stands paused behind it.
//
// PLATFORM: any; plain C++ on the runtime's public face. It draws in the
//   Parents overlay layer (camera space, laid out for a camera half-height
//   of 3 and scaled to the scene's) and takes every pointer event through
//   that layer's filter while it is up.
// SETTINGS: writes "music", "sounds", "hints" and "touchFeedback" (the
//   runtime's sound playing, IdleHints and TouchFeedback read them at each
//   use); after each change it hands the settings to its saver (the
//   player's user file, platform/io/user_settings.h).
// TRACE: {"ev":"parents","op":"shown"|"closed"};
//   {"ev":"setting","key":"music","value":false} for each switch flipped
//   (key as in the user file: music, sounds, hints, touchSounds), with the
//   music's own "sound" stop or play in the same frame.
// INPUT: the switches and the close mark have names for input scripts and
//   tests: toggleMusic, toggleSounds, toggleHints, toggleTouchSounds and
//   closeParents (area() gives where each is).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/backends.h"
#include "platform/core/math.h"

namespace bw {

class Runtime;
class Settings;

class ParentsCorner final : public FrameObserver {
 public:
  static constexpr int kSwitches = 4;
  static constexpr std::string_view kCloseName = "closeParents";

  explicit ParentsCorner(Runtime& runtime);
  ~ParentsCorner() override;
  ParentsCorner(const ParentsCorner&) = delete;
  ParentsCorner& operator=(const ParentsCorner&) = delete;

  /// Bring the panel up over the paused game (the gate has been passed).
  void open();
  /// Take it down; the game goes on where it stood.
  void close();
  bool shown() const { return shown_; }

  /// Flip the switch of this name (toggleMusic, ...) as a tap on it would;
  /// false for a name that is no switch.
  bool toggle(std::string_view name);
  /// Whether the switch stored under `key` (music, sounds, hints,
  /// touchSounds) is on now.
  bool isOn(std::string_view key) const;
  /// Where the switch or close mark of this name can be tapped (camera
  /// space), while the panel is up.
  std::optional<Rect> area(std::string_view name) const;
  /// The tappable names, close mark last.
  static std::string_view name(int index);

  /// Called with the settings after every change, to keep them.
  void setSaver(std::function<void(const Settings&)> saver) { saver_ = std::move(saver); }

 private:
  void apply(const char* setting, bool on);
  void draw();
  bool filter(const PointerEvent& e, Vec2 world);
  int hit(Vec2 cameraPoint) const;
  Rect rowArea(int index) const;
  Rect closeArea() const;
  float scale() const;  // camera half-height / 3

  Runtime& runtime_;
  std::function<void(const Settings&)> saver_;
  bool shown_ = false;
  bool pausedHere_ = false;  // the panel paused the game (not an ad before it)
  int pressed_ = -1;         // what the press began on: a switch, kSwitches the close mark, -1 nothing
};

}  // namespace bw
