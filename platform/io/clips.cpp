// Clip lengths from sound recipes: parse the recipe and work out how long it
// plays. Nothing is rendered here.
#include "platform/io/clips.h"

#include <algorithm>
#include <system_error>

#include "platform/io/bounded_file.h"
#include "platform/io/sound_recipe.h"

namespace bw {

ClipLengthFn clipLengthFrom(const AssetPaths& paths) {
  // The paths are captured by value, so the returned function does not depend on the caller's
  // object staying alive. Nothing is cached: each call looks the recipe up and parses it again.
  return [paths](const std::string& clip, std::string& error) -> std::optional<double> {
    std::string recipeName = clip + ".sfx";
    auto file = paths.locate("sounds", recipeName, error);
    if (!file) return std::nullopt;
    if (std::string problem = fileProblem(*file); !problem.empty()) {
      // Matches the exact words of fileProblem; if they change there, a missing recipe falls into
      // the other wording.
      error = problem == "not found" ? "not found (no recipe " + shortName(recipeName) + ")"
                                     : "recipe " + shortName(recipeName) + " " + problem;
      return std::nullopt;
    }
    sfx::Recipe recipe;
    if (!sfx::loadRecipeFile(*file, recipe, error)) return std::nullopt;
    return sfx::recipeSeconds(recipe);
  };
}

namespace {
// Reads a little-endian number from its highest byte down: 44 AC 00 00 (hex) gives 44100. The cast
// to unsigned char stops bytes above 127 from being sign-extended. The caller must have checked
// that the bytes are there.
uint32_t le(std::string_view b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
}  // namespace

std::string wavProblem(std::string_view b) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return "is not a WAV file (RIFF WAVE)";
  uint32_t bytesPerSecond = 0;
  std::uint64_t dataBytes = 0;
  bool data = false;
  // Chunks: a four-letter id, a little-endian size, the body (padded to even).
  for (std::size_t at = 12; at + 8 <= b.size();) {
    std::string_view id = b.substr(at, 4);
    std::uint64_t size = le(b, at + 4, 4);
    // The fields read below end at offset 23 from the chunk's start (8 bytes of header, 16 of
    // body), hence the 24.
    if (id == "fmt " && size >= 16 && at + 24 <= b.size()) {
      uint32_t channels = le(b, at + 10, 2);
      uint32_t rate = le(b, at + 12, 4);
      uint32_t bits = le(b, at + 22, 2);
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000 || bits < 4 || bits > 32)
        return "has an odd format (" + std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz, " +
               std::to_string(bits) + " bits)";
      // Stereo at 44100 Hz and 16 bits gives 176400. The limits above keep the product within 32
      // bits and the result at 500 or more, so 0 afterwards can only mean that no "fmt " chunk was
      // read.
      bytesPerSecond = channels * rate * bits / 8;
    } else if (id == "data") {
      data = true;
      // The header may claim more than the file holds; only bytes really present count towards the
      // playing time.
      dataBytes = std::min<std::uint64_t>(size, b.size() - (at + 8));
    }
    // An odd body has one pad byte: a size of 5 moves on by 8 + 5 + 1 = 14. Each step is at least
    // 8, so the loop ends.
    at += 8 + size + (size & 1);
  }
  if (bytesPerSecond == 0 || !data) return "is not a WAV file (no \"fmt \" or \"data\" chunk)";
  double seconds = static_cast<double>(dataBytes) / bytesPerSecond;
  // The size cap alone does not bound the time: 16 MB of 8-bit mono at 8000 Hz would play for over
  // 2000 s.
  if (seconds > kMaxWavSeconds) {
    return "plays " + std::to_string(static_cast<long long>(seconds)) + " s: a clip plays at most " +
           std::to_string(static_cast<int>(kMaxWavSeconds)) + " s";
  }
  return {};
}

WavRead readWavClip(const std::filesystem::path& folder, const std::string& clip, std::string& bytes,
                    std::string& error) {
  std::string name = clip + ".wav";
  bytes.clear();
  std::filesystem::path tidy = folder.lexically_normal();
  // A trailing slash leaves an empty last part: "assets/sounds/" becomes "assets/sounds", which
  // then splits into the root "assets" and the folder "sounds" for fileInside.
  if (!tidy.has_filename()) tidy = tidy.parent_path();
  std::string below = tidy.filename().string();
  auto file = fileInside(tidy.parent_path(), below.c_str(), name, error);
  std::error_code ec;
  // symlink_status looks at the entry itself and not at a link's target, so Absent is about the
  // entry being missing.
  if (file && !std::filesystem::exists(std::filesystem::symlink_status(*file, ec))) return WavRead::Absent;
  if (file && readBoundedFile(*file, bytes, error, kMaxWavBytes)) error = wavProblem(bytes);
  if (error.empty()) return WavRead::Read;
  bytes.clear();
  error = shortName(name) + " (" + printable(shownPath(folder / name)) + "): " + error;
  return WavRead::Refused;
}

}  // namespace bw
