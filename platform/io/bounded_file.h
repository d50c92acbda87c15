// Every file the game reads from its asset folder (scenes, sprites, sound
// recipes, settings) goes through here: the checks use the non-throwing
// std::filesystem calls and the read stops at a size cap, so a name too long
// for the file system, a folder or a device where a file belongs, an
// unreadable file or an endless one (/dev/zero) is a problem in words, never
// an exception and never a read that does not end. Standard library only:
// the sound recipe reader and the synthesizer build on it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/printable.h"

namespace bw {

/// No asset file is larger than this (the biggest sprite is well under 1 MB).
inline constexpr std::uintmax_t kMaxAssetFileBytes = std::uintmax_t{32} << 20;
/// Each kind of file is capped by what it can sensibly hold, well below
/// that: the game's largest scene is 16 KB, its settings a few hundred bytes.
inline constexpr std::uintmax_t kMaxSceneBytes = std::uintmax_t{2} << 20;
inline constexpr std::uintmax_t kMaxBuildTableBytes = std::uintmax_t{64} << 10;
inline constexpr std::uintmax_t kMaxSettingsBytes = std::uintmax_t{16} << 10;
/// JSON values (counted on the text before the tree is built: each costs
/// the JSON library about a hundred bytes) in a scene and in the settings.
inline constexpr std::size_t kMaxSceneJsonValues = 200'000;
inline constexpr std::size_t kMaxSettingsJsonValues = 1'000;

/// What keeps `file` from being read as an asset, in words that follow its
/// name ("not found", "is a folder, not a file", "is larger than 32 MB", ...);
/// empty when it is a regular file of at most `cap` bytes.
std::string fileProblem(const std::filesystem::path& file, std::uintmax_t cap = kMaxAssetFileBytes);

/// Read a whole regular file of at most `cap` bytes into `out`. On failure
/// returns false with `error` set as fileProblem sets it. Never throws
/// (except std::bad_alloc, like any allocation).
bool readBoundedFile(const std::filesystem::path& file, std::string& out, std::string& error,
                     std::uintmax_t cap = kMaxAssetFileBytes);

/// `text` for a message, inside its quotes: a long name is cut to its first
/// 40 characters with its length, so a 300-character name stays readable.
std::string shortName(std::string_view text);

/// The size of a cap in a message: "2 MB", "16 KB" or "1000 bytes".
std::string capWords(std::uintmax_t bytes);

/// A file's place on disk for a message: shown whole (an engineer needs the
/// full path to find the file), cut only past the longest path a system
/// accepts, so a path built from a runaway name still gives a short line.
std::string shownPath(const std::filesystem::path& file);

/// Deepest nesting of [ ] and { } outside strings in JSON text, and where
/// the first bracket past `limit` opens (a byte offset), so a reader can
/// refuse a deep document before the JSON library recurses into it; and
/// how many values it holds at most (each comma or opening bracket outside
/// strings starts one), so a flood of {},{},... is refused before parsing.
struct JsonDepth {
  int deepest = 0;
  std::size_t tooDeepAt = std::string_view::npos;  // npos: within the limit
  std::size_t values = 0;
};
JsonDepth jsonDepth(std::string_view text, int limit);

/// For the JSON library's "number overflow parsing '1e400'" (a number too
/// large for a double): the number and, where it is found in `text`, its
/// line ("1e400", 3); line 0 when not found.
std::pair<std::string, std::size_t> overflowingNumber(std::string_view text, std::string_view libraryMessage);

/// 1-based line of a byte offset in `text`.
std::size_t lineOfOffset(std::string_view text, std::size_t offset);

}  // namespace bw
