// MixerAudio: see sdl_audio.h.
#include "platform/media/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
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
// The silence pushed through the resampler after a made clip (see made()),
// in the clip's samples; room is kept for it at up to this many bytes a
// sample in the device's format (8 channels of 32 bits).
constexpr size_t kTailSamples = 4096;
constexpr size_t kMaxDeviceFrameBytes = 8 * 4;
// Ids are generation * kMaxChannels + channel; generations wrap well before int overflow.
constexpr uint32_t kGenerations = 1u << 20;

int mixVolume(float v) {
  // Written as a negated test so that NaN also ends up silent. Above zero the volume is capped at
  // 1 and scaled to the mixer's range of 128: 0.5 gives 64.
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
      if (c) Mix_FreeChunk(c);  // a made clip's samples are freed with madeSamples_
    }
    converting_.clear();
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
    // A clip still to be made waits for prepareNext(): the first frame
    // would otherwise make the whole music (half a second on a slow phone).
    if (waitsToBeMade(p.clip)) {
      // Late counts from now: it could not have sounded before.
      pending_.push_back(p);
      pending_.back().asked = SDL_GetTicks();
    } else if (Mix_Chunk* c = chunk(p.clip)) {
      start(p.id, c, p.volume, p.loop);
    }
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

struct MixerAudio::Converting {
  SDL_AudioStream* stream = nullptr;
  std::vector<int16_t> samples;  // as made
  int sampleRate = 0;            // of the samples
  int deviceRate = 0;            // and of the device, with its channels and format
  int deviceChannels = 0;
  Uint16 deviceFormat = 0;
  size_t fed = 0;            // samples given to the stream so far
  std::vector<uint8_t> out;  // in the device's format
  // The clip's length in the device's format.
  size_t deviceBytes() const {
    if (sampleRate <= 0) return 0;
    auto frames = static_cast<size_t>(
        std::ceil(static_cast<double>(samples.size()) * deviceRate / static_cast<double>(sampleRate)));
    return frames * static_cast<size_t>(deviceChannels) * (SDL_AUDIO_BITSIZE(deviceFormat) / 8);
  }
  ~Converting() {
    if (stream) SDL_FreeAudioStream(stream);
  }
};

Mix_Chunk* MixerAudio::made(const std::string& clip, double budgetMs, bool& unfinished) {
  unfinished = false;
  auto started = std::chrono::steady_clock::now();
  auto it = converting_.find(clip);
  if (it == converting_.end()) {
    std::string error;
    std::optional<MadeClip> sound = maker_(clip, budgetMs, error);
    unfinished = !sound && error.empty();
    if (unfinished) return nullptr;
    if (!sound) {
      logWarning("sound \"" + clip + "\": " + error);
      return nullptr;
    }
    auto c = std::make_unique<Converting>();
    if (Mix_QuerySpec(&c->deviceRate, &c->deviceFormat, &c->deviceChannels) != 0)
      c->stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, sound->sampleRate, c->deviceFormat,
                                     static_cast<Uint8>(c->deviceChannels), c->deviceRate);
    if (!c->stream) {
      logWarning("sound \"" + clip + "\": cannot convert it for the device: " + SDL_GetError());
      return nullptr;
    }
    c->samples = std::move(sound->samples);
    c->sampleRate = sound->sampleRate;
    // Room for the whole clip at once (plus the resampler's tail), so no
    // slice copies what came before it as the buffer grows.
    c->out.reserve(c->deviceBytes() + kTailSamples * kMaxDeviceFrameBytes);
    it = converting_.emplace(clip, std::move(c)).first;
  }
  // To the device's format a slice at a time (the music is 22 s), as the
  // mixer would convert a WAV file in one go.
  constexpr size_t kSliceSamples = 4 * 1024;
  Converting& c = *it->second;
  auto drain = [&] {
    int ready = SDL_AudioStreamAvailable(c.stream);
    if (ready <= 0) return;
    size_t at = c.out.size();
    c.out.resize(at + static_cast<size_t>(ready));
    int got = SDL_AudioStreamGet(c.stream, c.out.data() + at, ready);
    c.out.resize(at + static_cast<size_t>(std::max(0, got)));
  };
  while (c.fed < c.samples.size()) {
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() >= budgetMs) {
      unfinished = true;
      return nullptr;
    }
    size_t n = std::min(kSliceSamples, c.samples.size() - c.fed);
    if (SDL_AudioStreamPut(c.stream, c.samples.data() + c.fed, static_cast<int>(n * sizeof(int16_t))) != 0) break;
    c.fed += n;
    drain();
  }
  // The stream's resampler holds back its last few milliseconds even when
  // flushed: a little silence pushes them through, and the clip is cut to
  // its own length again.
  std::vector<int16_t> silence(kTailSamples, 0);
  SDL_AudioStreamPut(c.stream, silence.data(), static_cast<int>(silence.size() * sizeof(int16_t)));
  SDL_AudioStreamFlush(c.stream);
  drain();
  if (c.sampleRate > 0 && c.out.size() > c.deviceBytes()) c.out.resize(c.deviceBytes());
  std::vector<uint8_t>& kept = madeSamples_[clip];
  kept = std::move(c.out);
  converting_.erase(it);
  // The chunk points into `kept`, which lives as long as the mixer.
  Mix_Chunk* chunk = kept.empty() ? nullptr : Mix_QuickLoad_RAW(kept.data(), static_cast<Uint32>(kept.size()));
  if (!chunk) logWarning("sound \"" + clip + "\": " + Mix_GetError());
  return chunk;
}

std::vector<uint8_t> MixerAudio::deviceSamples(const std::string& clip) const {
  auto it = chunks_.find(clip);
  if (it == chunks_.end() || !it->second) return {};
  return {it->second->abuf, it->second->abuf + it->second->alen};
}

bool MixerAudio::prepareNext(const std::vector<std::string>& clips) {
  if (!open_) return false;
  auto next = [&](const std::string& clip) {
    if (!maker_ || hasFile(clip)) {
      chunk(clip);
    } else {
      bool unfinished = false;
      Mix_Chunk* c = made(clip, kClipSliceMs, unfinished);
      if (unfinished) return;
      chunks_.emplace(clip, c);
    }
    startWaiting(clip);
  };
  // A clip someone is waiting to hear goes first: a one-shot before a loop
  // (the menu's horn, a second long, before its 22 s of music), so it is
  // not too late to play.
  for (bool loops : {false, true}) {
    for (const Pending& p : pending_) {
      if (p.loop == loops && !chunks_.contains(p.clip)) {
        std::string clip = p.clip;
        next(clip);
        return true;
      }
    }
  }
  for (const std::string& clip : clips) {
    if (chunks_.contains(clip)) continue;
    next(clip);
    return true;
  }
  return false;
}

bool MixerAudio::waitsToBeMade(const std::string& clip) const {
  return maker_ && !chunks_.contains(clip) && !hasFile(clip);
}

void MixerAudio::startWaiting(const std::string& clip) {
  auto it = chunks_.find(clip);
  Mix_Chunk* c = it == chunks_.end() ? nullptr : it->second;
  uint32_t now = SDL_GetTicks();
  std::vector<Pending> ready;
  std::erase_if(pending_, [&](const Pending& p) {
    if (p.clip != clip) return false;
    ready.push_back(p);
    return true;
  });
  for (const Pending& p : ready) {
    if (!c || (!p.loop && now - p.asked > kLateStartMs)) continue;  // never made, or too late to mean anything
    start(p.id, c, p.volume, p.loop);
    if (paused_) Mix_Pause(p.id % kMaxChannels);
  }
}

// Channel 5 in generation 3 becomes 3 * 1024 + 5 = 3077. With generations below 2^20, ids stay
// below 2^30 and fit an int.
int MixerAudio::idFor(int channel) const {
  return static_cast<int>(generation_[static_cast<size_t>(channel)] * kMaxChannels) + channel;
}

// Reverses idFor(): 3077 splits into channel 5 and generation 3, and matches only while channel 5
// is still in generation 3. `channel` is not set for a negative id.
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
    // A waiting play holds its channel although nothing sounds on it yet; otherwise two queued
    // plays could share one.
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id % kMaxChannels == ch; });
  };
  // The search resumes after the last channel handed out, so a channel that has just ended is not
  // reused at once while others are free.
  for (int i = 0; i < n; ++i) {
    int ch = (nextChannel_ + i) % n;
    if (!busy(ch)) {
      nextChannel_ = (ch + 1) % n;
      return ch;
    }
  }
  if (n >= kMaxChannels) return -1;
  // With all n channels busy the pool doubles, up to kMaxChannels, and the first new channel,
  // number n, is the one returned.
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
  bool later = open_ && waitsToBeMade(clip);
  if (open_ && !later && !chunk(clip)) return -1;
  int channel = claimChannel();
  if (channel < 0) {
    logWarning("sound \"" + clip + "\": every mixer channel is busy");
    return -1;
  }
  uint32_t& gen = generation_[static_cast<size_t>(channel)];
  gen = gen + 1 < kGenerations ? gen + 1 : 1;
  int id = idFor(channel);
  if (!open_ || later) {
    pending_.push_back({id, clip, volume, loop, SDL_GetTicks()});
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
  if (std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; })) return true;
  return open_ && Mix_Playing(channel) != 0;
}

}  // namespace bw
