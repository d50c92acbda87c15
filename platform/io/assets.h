// Where assets live and what the runtime needs to know about them without
// decoding them: image sizes (for bounds) and clip lengths (for is-playing).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace bw {

// An asset folder holds scenes/, sprites/, sounds/ and settings.json. A test
// fixture folder may hold only the scenes it needs: sprites, sounds and
// settings it lacks come from the fallback folder (the game's own assets).
struct AssetPaths {
  std::filesystem::path root;
  std::filesystem::path fallback;

  std::filesystem::path scenes() const { return root / "scenes"; }
  std::filesystem::path sprite(const std::string& name) const { return resolve("sprites", name); }
  std::filesystem::path sound(const std::string& name) const { return resolve("sounds", name); }
  std::filesystem::path settings() const { return resolve(".", "settings.json"); }

  std::filesystem::path resolve(const char* folder, const std::string& name) const {
    std::filesystem::path p = root / folder / name;
    if (fallback.empty() || std::filesystem::exists(p)) return p;
    return fallback / folder / name;
  }
};

/// Pixel size of an SVG (width/height attributes) or PNG (IHDR) file.
std::optional<Vec2> imagePixelSize(const std::filesystem::path& file, std::string& error);

/// A length attribute of an <svg ...> tag (the text from "<svg" up to its
/// '>') in pixels: `width="120"`, `width='120px'`, spaces allowed around the
/// '=' and inside the quotes. The name must follow whitespace (stroke-width
/// is not width). The first occurrence that reads as a plain or px number
/// counts; others (120%, 3em, unquoted) are passed over. The number is read
/// as strtof reads it, so "1.5.2" is 1.5.
std::optional<float> svgLength(std::string_view tag, std::string_view attr);

/// Length in seconds of a sound clip by name, or nothing (with a reason).
using ClipLengthFn = std::function<std::optional<double>(const std::string& clip, std::string& error)>;

}  // namespace bw
