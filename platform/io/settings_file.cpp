// Settings reader: see settings_file.h. Messages say what is wrong in the
// game's words; the JSON library's own text never reaches a player.
#include "platform/io/settings_file.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/url.h"
#include "platform/io/bounded_file.h"

namespace bw {
namespace {

using json = nlohmann::json;
using Kind = SettingRule::Kind;

constexpr int kMaxDepth = 8;  // the file is one flat object; deeper text is refused unparsed

// One entry per known key, read through ruleFor and again by the check for missing keys. A field
// left out keeps the default from SettingRule, so "ads" is an optional text with no further test.
// An entry that sets valid or required must also set expects, because the messages for a refused
// or missing value append that pointer to a string, and appending a null one is undefined
// behaviour.
constexpr SettingRule kRules[] = {
    {.key = "storeHost",
     .expects = "a plain host name (letters, digits, dots and hyphens) of at most 253 characters, "
                "like \"play.google.com\"",
     .valid = isStoreHost},
    {.key = "packageId",
     .required = true,
     .expects = "the game's package id, like \"com.busworkshop.kids\"",
     .valid = isPackageId},
    {.key = "ads"},
    {.key = "adsDelay", .kind = Kind::Number},
    {.key = "parentalGate", .kind = Kind::Boolean},
    {.key = "touchFeedback", .kind = Kind::Boolean},
    {.key = "hints", .kind = Kind::Boolean},
    {.key = "music", .kind = Kind::Boolean},
    {.key = "sounds", .kind = Kind::Boolean},
};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// Kind grows. The empty text after it is reached only by a value outside the enum.
const char* kindWords(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "a text in double quotes";
    case Kind::Number:
      return "a number";
    case Kind::Boolean:
      return "true or false";
  }
  return "";
}

const char* valueWords(const json& v) {
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return "true or false";
  if (v.is_number()) return "a number";
  if (v.is_null()) return "null";
  if (v.is_array()) return "a list";
  return "an object";
}

// The result points into the static table, so it stays valid for the whole run. Null means the key
// is unknown, which parseSettings accepts with a warning as long as its value is a text, a number
// or a boolean.
const SettingRule* ruleFor(std::string_view key) {
  for (const SettingRule& r : kRules)
    if (key == r.key) return &r;
  return nullptr;
}

// "file:LINE: " where the key's first "key": is found in the text, else "file: ".
std::string where(std::string_view text, const std::string& label, std::string_view key) {
  std::string quotedKey = "\"" + std::string(key) + "\"";
  // A match counts only when a colon follows it, since the same quoted text may also stand as a
  // value. In { "ads": "music", "music": true } the first "music" is followed by a comma, so the
  // search moves on to the second.
  for (size_t at = text.find(quotedKey); at != std::string_view::npos; at = text.find(quotedKey, at + 1)) {
    size_t i = at + quotedKey.size();
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == ':') return label + ":" + std::to_string(lineOfOffset(text, at)) + ": ";
  }
  // A key spelled with escapes in the file arrives here decoded, so its text may not be found and
  // the message then names the file alone.
  return label + ": ";
}

// The JSON library's complaint, in our words: where, and what we saw there.
std::string badJson(std::string_view text, const std::string& label, size_t byte) {
  size_t at = byte == 0 ? 0 : byte - 1;  // the library counts the offending character as read
  if (at >= text.size()) {
    return label + ":" + std::to_string(lineOfOffset(text, text.size())) +
           ": the file ends too early: a closing } or \" is missing";
  }
  // The search for the line's start begins one character before the fault, so a newline that is
  // itself the fault still belongs to the line it ends. For "{\n  x" with the fault at offset 4,
  // the newline is found at 1, the line starts at 2 and the column is 4 - 2 + 1 = 3.
  size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = lineStart == std::string_view::npos || at == 0 ? 0 : lineStart + 1;
  std::string place = label + ":" + std::to_string(lineOfOffset(text, at)) + ":" + std::to_string(at - lineStart + 1);
  auto c = static_cast<unsigned char>(text[at]);
  // Only printable ASCII is shown as it is: a single byte cut from a UTF-8 sequence would not be a
  // readable character.
  std::string seen = c < 0x20 || c >= 0x7f ? "a control or non-ASCII character" : "'" + std::string(1, char(c)) + "'";
  return place + ": unexpected " + seen +
         ": settings are one { \"name\": value, ... } object, with a comma between pairs and none after the last";
}

}  // namespace

std::span<const SettingRule> settingRules() { return kRules; }

bool isStoreHost(std::string_view host) {
  if (host.size() > 253 || !isPlainHost(host)) return false;
  size_t start = 0;
  // The bound is <= so that the part after the last dot is checked too, even when it is empty.
  // "a.com." reaches start == 6 == size, finds a label of length 0 and is refused.
  while (start <= host.size()) {
    size_t dot = host.find('.', start);
    if (dot == std::string_view::npos) dot = host.size();
    size_t length = dot - start;
    if (length == 0 || length > 63) return false;
    start = dot + 1;
  }
  return true;
}

// Splits at the dots as isStoreHost does, so a leading, doubled or trailing dot gives an empty
// part and fails. "com.bus_1" passes with two parts; "com" fails on the count and "com.1bus" on
// its first character.
bool isPackageId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  int parts = 0;
  size_t start = 0;
  while (start <= id.size()) {
    size_t dot = id.find('.', start);
    if (dot == std::string_view::npos) dot = id.size();
    std::string_view part = id.substr(start, dot - start);
    if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
    for (unsigned char c : part)
      if (!std::isalnum(c) && c != '_') return false;
    ++parts;
    start = dot + 1;
  }
  return parts >= 2;
}

namespace {

// Works in stages that each stop at the first problem: limits on the raw text, JSON syntax, the
// outer object, each value, then missing keys. The message is still raw here; parseSettingsText
// makes it printable.
bool parseSettings(std::string_view text, const std::string& label, Settings& out, std::string& error) {
  // These limits are measured on the raw text, before json::parse builds a tree from it.
  JsonDepth depth = jsonDepth(text, kMaxDepth);
  if (depth.values > kMaxSettingsJsonValues) {
    error = label + ": holds over " + std::to_string(kMaxSettingsJsonValues) +
            " JSON values: settings are one flat { \"name\": value, ... } object";
    return false;
  }
  if (depth.tooDeepAt != std::string_view::npos) {
    error = label + ":" + std::to_string(lineOfOffset(text, depth.tooDeepAt)) +
            ": brackets nest too deep: settings are one flat { \"name\": value, ... } object";
    return false;
  }
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    error = badJson(text, label, e.byte);
    return false;
  } catch (const json::out_of_range& e) {
    // A number such as 1e999 is well-formed JSON but does not fit a double, so the library throws
    // out_of_range and not parse_error. A line of 0 means the place is not known and is left out
    // of the message.
    auto [number, line] = overflowingNumber(text, e.what());
    error = label + (line ? ":" + std::to_string(line) : "") + ": the number " + shortName(number) + " is too large";
    return false;
  } catch (const std::exception&) {
    error = label + ": cannot be read as settings";
    return false;
  }
  if (!j.is_object()) {
    error = label + ": settings are one { \"name\": value, ... } object, not " + valueWords(j);
    return false;
  }
  std::vector<std::pair<std::string, std::string>> read;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    const SettingRule* rule = ruleFor(key);
    // Number is also what a null, list or object gets here; the next check refuses those before
    // kind is used.
    Kind kind = v.is_string() ? Kind::Text : v.is_boolean() ? Kind::Boolean : Kind::Number;
    if (!v.is_string() && !v.is_boolean() && !v.is_number()) {
      error = where(text, label, key) + "\"" + shortName(key) + "\" must be " +
              (rule ? kindWords(rule->kind) : "a text, a number or true/false") + ", not " + valueWords(v);
      return false;
    }
    if (rule && kind != rule->kind) {
      error = where(text, label, key) + "\"" + key + "\" must be " + kindWords(rule->kind) + ", not " + valueWords(v);
      return false;
    }
    // Settings are kept as text whatever their JSON type: true becomes "true", and a number is
    // written back by the library, so 1.50 becomes "1.5".
    std::string value = v.is_string()    ? v.get<std::string>()
                        : v.is_boolean() ? (v.get<bool>() ? "true" : "false")
                                         : v.dump();
    if (rule && rule->valid && !rule->valid(value)) {
      error =
          where(text, label, key) + "\"" + key + "\" must be " + rule->expects + ", not \"" + shortName(value) + "\"";
      return false;
    }
    if (!rule) logWarning(where(text, label, key) + "unknown setting \"" + shortName(key) + "\" (kept; is it a typo?)");
    read.emplace_back(key, std::move(value));
  }
  for (const SettingRule& r : kRules) {
    bool given = std::any_of(read.begin(), read.end(), [&](const auto& kv) { return kv.first == r.key; });
    if (r.required && !given) {
      error = label + ": \"" + r.key + "\" is missing: it must be " + r.expects;
      return false;
    }
  }
  // Values reach the caller's settings only now, after each key and the required ones have passed,
  // so a refused text leaves out as it was.
  for (auto& [key, value] : read) out.set(key, std::move(value));
  return true;
}

}  // namespace

bool parseSettingsText(std::string_view text, const std::string& label, Settings& out, std::string& error) {
  bool taken = parseSettings(text, label, out, error);
  error = printable(error);
  return taken;
}

// Messages from reading carry the path as well as the short name; those from parsing carry the
// short name only, as their label.
bool loadSettingsFile(const std::filesystem::path& file, Settings& out, std::string& error) {
  std::string label = shortName(file.filename().string());
  std::string text;
  if (!readBoundedFile(file, text, error, kMaxSettingsBytes)) {
    error = label + " (" + printable(shownPath(file)) + "): " + error;
    return false;
  }
  try {
    return parseSettingsText(text, label, out, error);
  } catch (const std::exception& e) {  // only an allocation can fail here
    error = label + ": cannot be read as settings (" + e.what() + ")";
    return false;
  }
}

bool loadAssetSettings(const AssetPaths& paths, Settings& out, std::string& error) {
  // locate puts its reason in error when it finds no usable file, and that reason is then wrapped
  // with the name and path expected under the root.
  auto file = paths.locate(".", "settings.json", error);
  if (!file) {
    error = "settings.json (" + printable(shownPath(paths.root / "settings.json")) + "): " + error;
    return false;
  }
  return loadSettingsFile(*file, out, error);
}

}  // namespace bw
