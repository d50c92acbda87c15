// Clip lengths for the runtime's is-playing clock, read from the sound
// recipes themselves (the simulator needs no rendered audio).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/io/assets.h"

namespace bw {

/// A ClipLengthFn that looks clips up as sounds/<clip>.sfx under `paths`.
ClipLengthFn clipLengthFrom(const AssetPaths& paths);

/// A rendered clip (a .wav) is at most 16 MB and plays at most five minutes
/// by its header, so the mixer's copy at the device's rate stays under 60 MB.
inline constexpr std::uintmax_t kMaxWavBytes = std::uintmax_t{16} << 20;
inline constexpr double kMaxWavSeconds = 300.0;

/// Why `bytes` are not a WAV clip the game plays, or empty: not RIFF WAVE,
/// no "fmt " or "data" chunk, an odd format, or over kMaxWavSeconds.
std::string wavProblem(std::string_view bytes);

/// Outcome of looking for `<folder>/<clip>.wav`.
enum class WavRead { Read, Absent, Refused };

/// Read <clip>.wav in the sound folder `folder` (an asset folder's sounds/:
/// it must resolve inside the folder above it, by the asset folder's rule
/// for links), bounded and checked (wavProblem). Absent when there is no
/// such file; Refused with `error` naming the file and why.
WavRead readWavClip(const std::filesystem::path& folder, const std::string& clip, std::string& bytes,
                    std::string& error);

}  // namespace bw
