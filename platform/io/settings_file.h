// Reads assets/settings.json: one flat object of strings, numbers and booleans.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/settings.h"

namespace bw {

/// Load settings; a missing file gives empty settings. A malformed file sets
/// `error` (naming the file) and returns false.
bool loadSettingsFile(const std::filesystem::path& file, Settings& out, std::string& error);

}  // namespace bw
