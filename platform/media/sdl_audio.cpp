// MixerAudio: see sdl_audio.h.
#include "platform/media/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/io/clips.h"

namespace bw {
namespace {

constexpr int kOutputChannels = 2;  // stereo
// Milliseconds of clip making per prepareNext(): a slice of the music fits
// in a frame with room to spare, even on a slow phone.
constexpr double kClipSliceMs = 4.0;
// Ids are generation * kMaxChannels + channel; generations wrap well before int overflow.
constexpr uint32_t kGenerations = 1u << 20;

int mixVolume(float v) {
  if (!(v > 0.0f)) return 0;
  return static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

MixerAudio::MixerAudio(std::vector<std::filesystem::path> soundFolders)
    : folders_(std::move(soundFolders)), generation_(kChannels, 1) {}

MixerAudio::~MixerAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) {
      if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open(std::string& error) {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    pending_.clear();
    return false;
  }
  audioStarted_ = true;
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kOutputChannels, kChunkSamples) != 0) {
    error = std::string("no sound: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    pending_.clear();
    return false;
  }
  open_ = true;
  Mix_AllocateChannels(static_cast<int>(generation_.size()));
  std::vector<Pending> waiting = std::move(pending_);
  pending_.clear();
  for (const Pending& p : waiting) {
    if (Mix_Chunk* c = chunk(p.clip)) start(p.id, c, p.volume, p.loop);
  }
  if (paused_) Mix_Pause(-1);
  return true;
}

bool MixerAudio::hasFile(const std::string& clip) const {
  std::error_code ec;
  return std::any_of(folders_.begin(), folders_.end(), [&](const std::filesystem::path& folder) {
    return std::filesystem::is_regular_file(folder / (clip + ".wav"), ec);
  });
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  std::string tried;
  bool found = false;
  for (const auto& folder : folders_) {
    // Through the bounded reader, like every asset: a link out of the
    // folder, a device or a 200 MB file is refused by name.
    std::string bytes;
    std::string error;
    WavRead read = readWavClip(folder, clip, bytes, error);
    if (read == WavRead::Absent) {
      tried += (tried.empty() ? "" : ", ") + folder.string();
      continue;
    }
    found = true;
    if (read == WavRead::Refused) {
      logWarning("sound \"" + clip + "\": " + error);
      break;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) logWarning("sound \"" + clip + "\": " + clip + ".wav: " + Mix_GetError());
    break;
  }
  if (!found && maker_) {
    bool unfinished = false;
    c = made(clip, std::numeric_limits<double>::infinity(), unfinished);
  } else if (!found) {
    logWarning("sound \"" + clip + "\": no " + clip + ".wav (looked in " + tried + ")");
  }
  chunks_.emplace(clip, c);
  return c;
}

Mix_Chunk* MixerAudio::made(const std::string& clip, double budgetMs, bool& unfinished) {
  std::string error;
  std::optional<std::vector<char>> wav = maker_(clip, budgetMs, error);
  unfinished = !wav && error.empty();
  if (unfinished) return nullptr;
  if (!wav) {
    logWarning("sound \"" + clip + "\": " + error);
    return nullptr;
  }
  // The mixer converts the clip to the device's format as it reads it, so
  // the bytes are not needed afterwards.
  SDL_RWops* rw = SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size()));
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!c) logWarning("sound \"" + clip + "\": " + Mix_GetError());
  return c;
}

bool MixerAudio::prepareNext(const std::vector<std::string>& clips) {
  if (!open_) return false;
  for (const std::string& clip : clips) {
    if (chunks_.contains(clip)) continue;
    if (!maker_ || hasFile(clip)) {
      chunk(clip);
      return true;
    }
    bool unfinished = false;
    Mix_Chunk* c = made(clip, kClipSliceMs, unfinished);
    if (!unfinished) chunks_.emplace(clip, c);
    return true;
  }
  return false;
}

int MixerAudio::idFor(int channel) const {
  return static_cast<int>(generation_[static_cast<size_t>(channel)] * kMaxChannels) + channel;
}

bool MixerAudio::current(int id, int& channel) const {
  if (id < 0) return false;
  channel = id % kMaxChannels;
  auto gen = static_cast<uint32_t>(id / kMaxChannels);
  return channel < static_cast<int>(generation_.size()) && generation_[static_cast<size_t>(channel)] == gen;
}

int MixerAudio::claimChannel() {
  int n = static_cast<int>(generation_.size());
  auto busy = [&](int ch) {
    if (open_ && Mix_Playing(ch)) return true;
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id % kMaxChannels == ch; });
  };
  for (int i = 0; i < n; ++i) {
    int ch = (nextChannel_ + i) % n;
    if (!busy(ch)) {
      nextChannel_ = (ch + 1) % n;
      return ch;
    }
  }
  if (n >= kMaxChannels) return -1;
  int grown = std::min(kMaxChannels, n * 2);
  generation_.resize(static_cast<size_t>(grown), 1);
  if (open_) Mix_AllocateChannels(grown);
  nextChannel_ = n + 1;
  return n;
}

void MixerAudio::start(int id, Mix_Chunk* c, float volume, bool loop) {
  int channel = id % kMaxChannels;
  Mix_Volume(channel, mixVolume(volume));
  if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) logWarning(std::string("sound: ") + Mix_GetError());
}

int MixerAudio::play(const std::string& clip, float volume, bool loop) {
  if (open_ && !chunk(clip)) return -1;
  int channel = claimChannel();
  if (channel < 0) {
    logWarning("sound \"" + clip + "\": every mixer channel is busy");
    return -1;
  }
  uint32_t& gen = generation_[static_cast<size_t>(channel)];
  gen = gen + 1 < kGenerations ? gen + 1 : 1;
  int id = idFor(channel);
  if (!open_) {
    pending_.push_back({id, clip, volume, loop});
    return id;
  }
  start(id, chunk(clip), volume, loop);
  return id;
}

void MixerAudio::stop(int id) {
  int channel = 0;
  if (!current(id, channel)) return;
  std::erase_if(pending_, [&](const Pending& p) { return p.id == id; });
  if (open_) Mix_HaltChannel(channel);
}

void MixerAudio::pauseAll(bool paused) {
  paused_ = paused;
  if (!open_) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

bool MixerAudio::sounding(int id) const {
  int channel = 0;
  if (!current(id, channel)) return false;
  if (!open_) return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; });
  return Mix_Playing(channel) != 0;
}

}  // namespace bw
