// The player's own settings: see user_settings.h.
#include "platform/io/user_settings.h"

#include <unistd.h>  // fsync

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.h"
#include "platform/io/assets.h"
#include "platform/io/bounded_file.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off (JavaScript inside)
// The page's local storage, by key. A browser that refuses storage (private
// windows may) reads as empty and writes as a failure.
EM_JS(int, bwStorageSize, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    // Adds one byte for the terminating zero that stringToUTF8 writes, so a stored text of 20
    // bytes reports 21. A negative result is left to mean that there is no value or that storage
    // was refused.
    return v == null ? -1 : lengthBytesUTF8(v) + 1;
  } catch (e) {
    return -1;
  }
});
EM_JS(void, bwStorageCopy, (const char* key, char* out, int size), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    // Writes at most `size` bytes, terminator included, so the caller's buffer must hold the count
    // bwStorageSize gave.
    stringToUTF8(v == null ? "" : v, out, size);
  } catch (e) {
    stringToUTF8("", out, size);
  }
});
EM_JS(int, bwStorageWrite, (const char* key, const char* text), {
  try {
    // setItem throws when the quota is full or storage is refused; the catch turns that into 0 for
    // writeText().
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(void, bwStorageRemove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});
// clang-format on
#endif

namespace bw {
namespace {

using json = nlohmann::json;

// Parsing, lookup and writing all go by this table, and its order is the order of the written
// file. The two names may differ, as touchSounds and touchFeedback do. The unknown-key message in
// parseUserSettings() spells the keys out by hand, so it has to change along with this table.
constexpr UserSwitch kSwitches[] = {
    {.key = "music", .setting = "music"},
    {.key = "sounds", .setting = "sounds"},
    {.key = "hints", .setting = "hints"},
    {.key = "touchSounds", .setting = "touchFeedback"},
};

constexpr const char* kFileName = "settings.json";
constexpr const char* kStorageKey = "bus-workshop/settings.json";
#ifdef __EMSCRIPTEN__
constexpr const char* kStorageBadKey = "bus-workshop/settings.json.bad";
#endif
constexpr int kMaxDepth = 2;  // one flat object; anything deeper is refused before parsing

}  // namespace

std::span<const UserSwitch> userSwitches() { return kSwitches; }

const UserSwitch* userSwitch(std::string_view key) {
  // The result points into the static table, so it stays valid for the whole run.
  for (const UserSwitch& s : kSwitches)
    if (key == s.key) return &s;
  return nullptr;
}

bool parseUserSettings(std::string_view text, std::map<std::string, bool>& out, std::string& error) {
  if (text.size() > kMaxUserFileBytes) {
    error = "is larger than 4 KB, too large for the player's settings";
    return false;
  }
  // Runs ahead of json::parse, so a text made of thousands of brackets is refused before any tree
  // is built for it.
  JsonDepth depth = jsonDepth(text, kMaxDepth);
  if (depth.tooDeepAt != std::string_view::npos) {
    error = "line " + std::to_string(lineOfOffset(text, depth.tooDeepAt)) +
            ": brackets nest too deep: the file is one flat { \"music\": true, ... } object";
    return false;
  }
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1 and uses 0 for no position, so byte 5 becomes offset 4. An
    // error at the end of the input may point past the text, hence the clamp on the next line.
    size_t at = e.byte == 0 ? 0 : e.byte - 1;
    error = "line " + std::to_string(lineOfOffset(text, std::min(at, text.size()))) + ": not JSON";
    return false;
  } catch (const std::exception&) {
    // A number out of range, such as 1e999, throws another exception type than parse_error and
    // carries no byte position, so no line is named.
    error = "cannot be read as JSON (a number too large?)";
    return false;
  }
  if (!j.is_object()) {
    error = "must be one { \"music\": true, ... } object";
    return false;
  }
  // Gathered apart from `out`, so a bad key or value late in the object leaves the caller's map as
  // it was.
  std::map<std::string, bool> read;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!userSwitch(it.key())) {
      error = "unknown key \"" + shortName(it.key()) + "\" (known: music, sounds, hints, touchSounds)";
      return false;
    }
    if (!it.value().is_boolean()) {
      error = "\"" + it.key() + "\" must be true or false";
      return false;
    }
    read[it.key()] = it.value().get<bool>();
  }
  out = std::move(read);
  return true;
}

std::string userSettingsText(const Settings& settings) {
  std::string text = "{\n";
  bool first = true;
  for (const UserSwitch& s : kSwitches) {
    if (!first) text += ",\n";
    first = false;
    // Only the exact text "false" is written as false; another value, or a setting that is absent,
    // becomes true.
    text += std::string("  \"") + s.key + "\": " + (settings.get(s.setting, "true") == "false" ? "false" : "true");
  }
  return text + "\n}\n";
}

std::filesystem::path defaultUserDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "bus-workshop";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "bus-workshop";
  return {};
}

UserSettings::UserSettings(std::filesystem::path dir) : dir_(std::move(dir)) {
#ifdef __EMSCRIPTEN__
  browser_ = dir_.empty();
#endif
  // In the browser with no folder given, and on the desktop without one, file_ stays empty;
  // readText() and writeText() take that as having no file.
  if (!dir_.empty()) file_ = dir_ / kFileName;
}

// Three outcomes: true with `present` false means nothing is stored, true with `present` true
// means `text` was read, and false means something is there but unusable. `present` is set before
// the checks that can fail, because load() uses it to tell a bad file from a missing one.
bool UserSettings::readText(std::string& text, std::string& error, bool& present) {
  present = false;
#ifdef __EMSCRIPTEN__
  if (browser_) {
    int size = bwStorageSize(kStorageKey);
    if (size < 0) return true;
    present = true;
    // The size counts the terminator, so the limit is 4097: a text of exactly 4096 bytes still
    // passes.
    if (static_cast<std::uintmax_t>(size) > kMaxUserFileBytes + 1) {
      error = "is larger than 4 KB, too large for the player's settings";
      return false;
    }
    text.assign(static_cast<size_t>(size), '\0');
    bwStorageCopy(kStorageKey, text.data(), size);
    // Drops the terminator, which the JSON parser would otherwise see as a stray byte after the
    // object.
    text.resize(static_cast<size_t>(size - 1));
    return true;
  }
#endif
  if (file_.empty()) return true;
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone counts as present and
  // goes on to the checks below instead of passing for a missing file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return true;
  present = true;
  // The file must lie in its folder even through a link.
  if (!fileInside(dir_, ".", kFileName, error)) return false;
  if (readBoundedFile(file_, text, error, kMaxUserFileBytes)) return true;
  // Goes by the opening words of readBoundedFile's message, so a change of wording there would let
  // the general text through.
  if (error.starts_with("is larger")) error = "is larger than 4 KB, too large for the player's settings";
  return false;
}

void UserSettings::setAside() {
#ifdef __EMSCRIPTEN__
  if (browser_) {
    int size = bwStorageSize(kStorageKey);
    std::string text(static_cast<size_t>(size > 0 ? size : 1), '\0');
    if (size > 0) bwStorageCopy(kStorageKey, text.data(), size);
    bwStorageWrite(kStorageBadKey, text.c_str());
    bwStorageRemove(kStorageKey);
    return;
  }
#endif
  std::error_code ec;
  std::filesystem::path bad = file_;
  bad += ".bad";
  // An earlier .bad may be a file or a whole folder, and a rename cannot replace a folder that has
  // contents, so the old one goes first. The rename then overwrites `ec`, so only its own failure
  // is logged.
  std::filesystem::remove_all(bad, ec);
  std::filesystem::rename(file_, bad, ec);
  if (ec) logWarning(shownPath(file_) + ": could not be moved aside (" + ec.message() + ")");
}

void UserSettings::load(Settings& settings) {
  std::string text, error;
  bool present = false;
  std::map<std::string, bool> read;
  std::string where = browser_ ? std::string("local storage \"") + kStorageKey + "\"" : shownPath(file_);
  if (readText(text, error, present) && present) {
    if (parseUserSettings(text, read, error)) {
      // Reached only when the whole text parsed, so one bad entry applies none of them.
      // parseUserSettings() refused unknown keys, so userSwitch() cannot return null here.
      for (const auto& [key, on] : read) settings.set(userSwitch(key)->setting, on ? "true" : "false");
      return;
    }
  }
  // A failed read and a failed parse both arrive here, as does a missing file, which is the normal
  // first launch and gets no warning.
  if (!present) return;
  logWarning("player settings " + where + ": " + error +
             "; kept aside as settings.json.bad, starting with the defaults");
  setAside();
}

bool UserSettings::writeText(const std::string& text, std::string& error) {
#ifdef __EMSCRIPTEN__
  if (browser_) {
    if (bwStorageWrite(kStorageKey, text.c_str())) return true;
    error = "the browser refuses to store it";
    return false;
  }
#endif
  if (file_.empty()) {
    error = "no place for it (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    error = "its folder cannot be made (" + ec.message() + ")";
    return false;
  }
  // Kept in the same folder so that the rename stays on one file system, where it replaces the old
  // file in one step.
  std::filesystem::path temp = file_;
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot be written";
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fflush hands the buffered bytes to the system and fsync pushes them to the disk, so the order
  // matters. Each call stands before `&& ok` so that it runs even after an earlier failure;
  // otherwise the file could stay open.
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  // Happens only after a complete write and close, so a failure before this point leaves the
  // previous settings file untouched.
  if (ok) std::filesystem::rename(temp, file_, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot be written";
    return false;
  }
  return true;
}

bool UserSettings::save(const Settings& settings) {
  std::string error;
  if (writeText(userSettingsText(settings), error)) return true;
  // Silences only the repeated warning; later calls still try to write and still return false on
  // failure.
  if (!warned_) {
    warned_ = true;
    std::string where = browser_ ? std::string("local storage \"") + kStorageKey + "\"" : shownPath(file_);
    logWarning("player settings " + where + ": " + error + "; the game goes on with them in memory");
  }
  return false;
}

}  // namespace bw
