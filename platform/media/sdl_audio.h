// MixerAudio: the game's AudioBackend on SDL_mixer.
//
// PLATFORM: SDL2 + SDL_mixer 2.x; WAV clips rendered at build time.
// CHANNELS: one mixer channel per playing source, picked from a generous
//   pool that grows when every channel is busy. The id play() returns carries
//   the channel's generation: stopping a source whose clip ended long ago
//   never silences whoever plays on that channel now.
// STARTUP: the device opens with open(), which the game calls after its first
//   frame is on screen (opening a sound server can take a while). Plays
//   asked for before then are remembered and start when it opens.
// LIMITATIONS: without a sound device the game runs silent; the runtime's
//   is-playing clock does not depend on the device.
// DEPENDENCIES: clips are read lazily, as <clip>.wav from the first of the
//   sound folders that has it (bounded and checked: platform/io/clips.h), and
//   kept for the rest of the run. A clip no
//   folder has comes from the clip maker, if one is set: the web build ships
//   the sound recipes, not their rendered files, and renders them here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/runtime.h"

struct Mix_Chunk;

namespace bw {

class MixerAudio final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;           // mixer channels at start
  static constexpr int kMaxChannels = 1024;      // never more than this
  static constexpr int kSampleRate = 44100;      // Hz
  static constexpr int kChunkSamples = 1024;     // samples per mix (about 23 ms)
  static constexpr uint32_t kLateStartMs = 600;  // a one-shot made later than this is dropped

  /// Clips are <clip>.wav in the first of `soundFolders` (each an asset
  /// folder's sounds/) that has one.
  explicit MixerAudio(std::vector<std::filesystem::path> soundFolders);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  /// A clip made rather than read: mono 16-bit samples at `sampleRate` Hz.
  struct MadeClip {
    std::vector<int16_t> samples;
    int sampleRate = 0;
  };
  /// Makes a clip (nullopt with a reason when it cannot be made). Given a
  /// budget (milliseconds) a maker may stop short: nullopt with no reason
  /// means "not finished, ask again"; without one (infinity) it finishes.
  /// The mixer then converts the samples to the device's format, a slice
  /// per call too.
  using ClipMaker =
      std::function<std::optional<MadeClip>(const std::string& clip, double budgetMs, std::string& error)>;
  void setClipMaker(ClipMaker maker) { maker_ = std::move(maker); }

  /// Get the first clip of `clips` that is not ready yet ready now (read, or
  /// made a slice at a time: a few milliseconds of a long clip per call), so
  /// that making the clips can be spread over frames before they are played.
  /// A clip asked to play before it is made waits for this (it goes first,
  /// a one-shot before a loop) instead of being made in one go; once made, a loop starts however late,
  /// a one-shot only within kLateStartMs of being asked for.
  /// False when every one is ready, or before the device is open.
  bool prepareNext(const std::vector<std::string>& clips);

  /// Open the sound device; false (with a reason) when there is none.
  bool open(std::string& error);
  bool isOpen() const { return open_; }

  /// Start a clip; returns its id, or -1 when the clip cannot be played.
  int play(const std::string& clip, float volume, bool loop) override;
  /// Stop the sound with this id, if it is still the one on its channel.
  void stop(int id) override;
  void pauseAll(bool paused) override;

  /// True while the sound with this id is still playing (or waiting for the device).
  bool sounding(int id) const;
  /// A ready clip's samples in the device's format (empty if it is not
  /// ready or cannot be played): tests.
  std::vector<uint8_t> deviceSamples(const std::string& clip) const;

 private:
  Mix_Chunk* chunk(const std::string& clip);
  int claimChannel();
  int idFor(int channel) const;
  bool current(int id, int& channel) const;
  void start(int id, Mix_Chunk* c, float volume, bool loop);

  struct Pending {
    int id = -1;
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    uint32_t asked = 0;  // SDL_GetTicks() when it was asked for
  };
  // A clip that must be made (no file) and is not ready yet: its plays wait
  // for prepareNext() to make it a slice at a time.
  bool waitsToBeMade(const std::string& clip) const;
  // `clip` has just become ready: its waiting plays start (a one-shot only
  // if it is not stale by then).
  void startWaiting(const std::string& clip);
  Mix_Chunk* made(const std::string& clip, double budgetMs, bool& unfinished);
  // A made clip on its way to the device's format.
  struct Converting;
  std::unordered_map<std::string, std::unique_ptr<Converting>> converting_;
  // The device-format samples of made clips: their chunks point into them.
  std::unordered_map<std::string, std::vector<uint8_t>> madeSamples_;
  bool hasFile(const std::string& clip) const;

  std::vector<std::filesystem::path> folders_;
  ClipMaker maker_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr: missing (warned once)
  std::vector<uint32_t> generation_;                    // per channel
  std::vector<Pending> pending_;
  int nextChannel_ = 0;
  bool open_ = false;
  bool audioStarted_ = false;
  bool paused_ = false;
};

}  // namespace bw
