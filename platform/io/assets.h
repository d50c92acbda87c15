// Where assets live and what the runtime needs to know about them without
// decoding them: image sizes (for bounds) and clip lengths (for is-playing).
#pragma once

#include <cstdint>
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
//
// Names from a scene (images, clips, scene files) are relative names inside
// their folder: an absolute path, a ".." step or a link that leads outside
// the folder is refused, as is a name too long for the file system. Nothing
// here throws.
struct AssetPaths {
  std::filesystem::path root;
  std::filesystem::path fallback;

  std::filesystem::path scenes() const { return root / "scenes"; }
  /// The file of a sprite or sound, or an empty path when the name is
  /// refused (locate says why; an empty path is never found).
  std::filesystem::path sprite(const std::string& name) const { return resolve("sprites", name); }
  std::filesystem::path sound(const std::string& name) const { return resolve("sounds", name); }
  std::filesystem::path settings() const { return resolve(".", "settings.json"); }
  std::filesystem::path resolve(const char* folder, std::string_view name) const;

  /// Where `name` inside `folder` lives: under root when it is there, else
  /// under the fallback (if any). A refused name gives nothing, with `error`
  /// saying why in words that follow the name ("is an absolute path: ...").
  std::optional<std::filesystem::path> locate(const char* folder, std::string_view name, std::string& error,
                                              bool useFallback = true) const;
  /// A scene file named in build.json. It must lie in scenes/ or, for a
  /// fixture folder that reuses one of the game's scenes by a relative name
  /// ("../../assets/scenes/loading.json"), in the fallback's scenes/; any
  /// other place, an absolute path included, is refused like an asset name.
  std::optional<std::filesystem::path> sceneFile(std::string_view name, std::string& error) const;
};

/// Why `name` cannot name a file inside an asset folder, or empty: it is
/// empty, absolute, has a ".." step or a control character, or is too long
/// (a part over 255 bytes, the whole over 1024).
std::string assetNameProblem(std::string_view name);

/// The file `name` inside `root / folder` ("." for the root itself), by the
/// one rule for links: the root may itself be a link; once it is resolved,
/// the folder and the file must resolve inside it (and the file inside the
/// folder). Gives the path to open, which is the path that was checked;
/// else nothing, with `error` set as for AssetPaths::locate ("leads outside
/// its folder (through a link)", "is in sprites/, which leads outside the
/// asset folder (through a link)").
std::optional<std::filesystem::path> fileInside(const std::filesystem::path& root, const char* folder,
                                                std::string_view name, std::string& error);

/// No image is larger than this on a side (pixels), by its header, so no
/// decode takes more than 64 MB.
inline constexpr int kMaxImageSide = 4096;
/// An SVG sprite is also at most 256 KB of at most 300 elements: drawing it
/// costs the rasteriser time for every shape over the area it covers.
inline constexpr std::uintmax_t kMaxSvgBytes = std::uintmax_t{256} << 10;
inline constexpr std::size_t kMaxSvgElements = 300;

/// Pixel size of an SVG (width/height attributes) or PNG (IHDR) file. The
/// file must be a regular file of at most kMaxAssetFileBytes, and its size
/// at most kMaxImageSide on each side.
std::optional<Vec2> imagePixelSize(const std::filesystem::path& file, std::string& error);
/// The same for a file's bytes.
std::optional<Vec2> imagePixelSizeOf(std::string_view bytes, std::string& error);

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
