// The player's own settings: the four switches of the parent's corner
// (music, sounds, hints, touch sounds), kept between launches in a small
// user file that is never part of the install.
//
// PLATFORM: on the desktop a file, $XDG_CONFIG_HOME/bus-workshop/settings.json
//   (~/.config/bus-workshop/settings.json without XDG_CONFIG_HOME), or
//   DIR/settings.json with --user-dir DIR; in the browser the page origin's
//   local storage (key "bus-workshop/settings.json"), same text.
// FORMAT: one flat object of at most the four keys, each true or false:
//   {"music": true, "sounds": true, "hints": false, "touchSounds": true}
// READING: bounded (4 KB) through bounded_file.h, and the file must lie in
//   its folder once links are followed. A bad file (not JSON, too big, a
//   folder, a link out of its folder, an unknown key, a wrong type) is one
//   warning naming the file and what is wrong; it is moved aside as
//   settings.json.bad and the game starts on the install's settings. A bad
//   user file never stops the game.
// WRITING: atomic: a temporary file beside it, flushed, then renamed over
//   it; a missing folder is created. A place that cannot be written logs
//   one warning (once per run) and the game goes on with what it holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/settings.h"

namespace bw {

/// No user file is larger than this: four switches take under 100 bytes.
inline constexpr std::uintmax_t kMaxUserFileBytes = 4096;

/// One switch: its key in the user file and the game setting it sets.
struct UserSwitch {
  const char* key;      // in the user file and the "setting" trace event
  const char* setting;  // in Settings (the install file's key)
};

/// The four switches, in the order the parent's corner shows them.
std::span<const UserSwitch> userSwitches();

/// The switch stored under `key` in the user file, or null.
const UserSwitch* userSwitch(std::string_view key);

/// Read user-file text: true with `out` holding the switches it names, or
/// false with `error` saying what is wrong (line where known). Never throws
/// (except std::bad_alloc).
bool parseUserSettings(std::string_view text, std::map<std::string, bool>& out, std::string& error);

/// The user file's text for the switches as `settings` holds them now.
std::string userSettingsText(const Settings& settings);

/// Where the user file lives when no folder is given: the bus-workshop
/// folder under $XDG_CONFIG_HOME, else under $HOME/.config; empty when
/// neither is set (the game then keeps its settings in memory).
std::filesystem::path defaultUserDir();

// The user file of one run: read once at start-up, written at each change.
class UserSettings {
 public:
  /// A file in `dir` (desktop), or, with an empty `dir` in the browser,
  /// the page's local storage.
  explicit UserSettings(std::filesystem::path dir);

  /// Lay the stored switches over `settings`. A missing file changes
  /// nothing; a bad one is logged, moved aside and changes nothing.
  void load(Settings& settings);
  /// Store the switches as `settings` holds them. False (after one warning
  /// per run) when the place cannot be written.
  bool save(const Settings& settings);

  const std::filesystem::path& file() const { return file_; }

 private:
  bool readText(std::string& text, std::string& error, bool& present);
  void setAside();
  bool writeText(const std::string& text, std::string& error);

  std::filesystem::path dir_;
  std::filesystem::path file_;
  bool browser_ = false;
  bool warned_ = false;
};

}  // namespace bw
