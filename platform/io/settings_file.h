// Reads assets/settings.json: one flat object of texts, numbers and
// booleans, checked key by key at start-up so a hand-edited file fails at
// once with its key named, never later as a broken link or a crash.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/settings.h"
#include "platform/io/assets.h"

namespace bw {

// One known setting: what it holds and, for some, what its value must be.
struct SettingRule {
  enum class Kind { Text, Number, Boolean };
  const char* key = nullptr;
  Kind kind = Kind::Text;
  bool required = false;
  // For a value that passes the kind but not `valid`: what it must be.
  const char* expects = nullptr;
  bool (*valid)(std::string_view value) = nullptr;
};

/// Every setting the game reads, in the order the messages list them.
std::span<const SettingRule> settingRules();

/// Load and check the settings file. On any problem (the file missing,
/// unreadable, a folder, over 32 MB, not JSON, a wrong type, a bad or
/// missing value) sets `error` to a message naming the file, the line where
/// known and the key, and returns false; `out` is then unchanged. Never
/// throws. An unknown key is logged as a warning (likely a typo) and kept.
bool loadSettingsFile(const std::filesystem::path& file, Settings& out, std::string& error);

/// The settings of an asset folder (settings.json, from the fallback when
/// the folder has none), found by the folder's rule for links; a refusal
/// names the file and why, as loadSettingsFile does.
bool loadAssetSettings(const AssetPaths& paths, Settings& out, std::string& error);

/// The same checks on settings text, as if read from `label`.
bool parseSettingsText(std::string_view text, const std::string& label, Settings& out, std::string& error);

/// A store host: a plain host name (letters, digits, dots and hyphens in
/// labels of 1 to 63 characters) of at most 253 characters.
bool isStoreHost(std::string_view host);
/// A package id like com.busworkshop.kids: two or more dot-separated parts,
/// each a letter followed by letters, digits or underscores; at most 255.
bool isPackageId(std::string_view id);

}  // namespace bw
