// Bus Workshop sound synthesizer: renderer and WAV writer. The recipe reader
// it renders from lives in the platform (platform/io/sound_recipe.h).
//
// A recipe is a list of voices. Each voice is a little instrument (waveform,
// envelope, filter, wobble) that plays hits: one long tone, a row of notes,
// or, in a looping clip, a drone that never stops. The reader has already
// turned notes and timings into a flat list of hits in seconds.
//
// Everything that could make a young player flinch is handled here rather
// than left to each recipe: nothing starts or stops instantly (no clicks),
// the mix is normalised to a fixed peak (no clipping, no surprise loudness),
// saw and square waves are band-limited (no harsh aliasing whistles).
#include "platform/io/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>

namespace bw::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kStartFade = 0.002;      // s, one-shots fade in over this
constexpr double kEndFade = 0.010;        // s, one-shots fade out over this
constexpr double kDronePreroll = 0.1;     // s run before a drone's loop so filters settle
constexpr double kDroneCrossfade = 0.05;  // s a drone's end overlaps its start
constexpr double kMaxOscFraction = 0.45;  // of the sample rate; keeps oscillators below Nyquist
constexpr double kInt16Full = 32767.0;    // full scale of a 16-bit sample
// Samples cleared, or levelled, per piece of a RecipeRender: the music's
// mix alone is megabytes, too much to touch in one frame of a slow phone.
constexpr std::size_t kStretch = 16 * 1024;

// -------------------------------------------------------------- rendering --

}  // namespace

// Small, fast, fully deterministic noise source (splitmix64).
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  double next() {  // uniform in [-1, 1)
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  std::uint64_t state_;
};

namespace {

// Rounds off the jump of a saw or square edge over one sample either side;
// without it, high notes fold back as harsh whistling overtones.
double polyBlep(double phase, double step) {
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

double oscillator(Wave wave, double phase, double step, double duty) {
  switch (wave) {
    case Wave::sine:
      return std::sin(kTwoPi * phase);
    case Wave::triangle: {
      // Shifted a quarter cycle so it starts at zero, like the sine.
      double shifted = phase + 0.25;
      if (shifted >= 1.0) shifted -= 1.0;
      return 1.0 - 4.0 * std::abs(shifted - 0.5);
    }
    case Wave::saw:
      return 2.0 * phase - 1.0 - polyBlep(phase, step);
    case Wave::square: {
      double fall = phase + 1.0 - duty;
      if (fall >= 1.0) fall -= 1.0;
      const double raw = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(fall, step);
      return raw - (2.0 * duty - 1.0);  // narrow pulses would otherwise sit off centre
    }
    case Wave::noise:
      break;
  }
  return 0.0;
}

// Level of a hit `t` seconds after it starts, held for `gate` seconds.
// Decay and release fall along a curve, which sounds like a struck toy
// rather than a ramp, and reaches silence smoothly.
double heldLevel(const Envelope& e, double t) {
  if (t < e.attack) return t / e.attack;
  if (t < e.attack + e.decay) {
    const double left = 1.0 - (t - e.attack) / e.decay;
    return e.sustain + (1.0 - e.sustain) * left * left;
  }
  return e.sustain;
}

double envelopeLevel(const Envelope& e, double t, double gate) {
  if (t < 0.0) return 0.0;
  if (t < gate) return heldLevel(e, t);
  const double x = (t - gate) / e.release;
  if (x >= 1.0) return 0.0;
  return heldLevel(e, gate) * (1.0 - x) * (1.0 - x);
}

// Two-pole state-variable filter in the trapezoidal form, which stays
// stable while its frequency sweeps.
class Filter {
 public:
  Filter(FilterKind kind, double q) : kind_(kind), k_(1.0 / q) {}
  void tune(double hz, double sampleRate) {
    const double g = std::tan(std::numbers::pi * std::min(hz, kMaxOscFraction * sampleRate) / sampleRate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  double process(double in) {
    const double v3 = in - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (kind_) {
      case FilterKind::low:
        return v2;
      case FilterKind::band:
        return v1;
      case FilterKind::high:
        break;
    }
    return in - k_ * v1 - v2;
  }

 private:
  FilterKind kind_;
  double k_;
  double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// How one hit is played; drones change a few of these.
struct Performance {
  std::vector<double> freqs;  // Hz
  double gate = 0.0;          // s
  double vibratoRate = 0.0;   // Hz
  double tremoloRate = 0.0;   // Hz
  bool useEnvelope = true;
  double firstTime = 0.0;  // s, time of sample 0 (negative while settling)
  std::size_t count = 0;   // samples
};

// Renders one hit, handing each sample to `sink(index, value)`.
template <class Sink>
void perform(const Voice& v, const Performance& p, int sampleRate, Noise& noise, Sink&& sink) {
  const double rate = sampleRate;
  const bool isNoise = v.wave == Wave::noise;
  const double chordScale = 1.0 / std::sqrt(static_cast<double>(std::max<std::size_t>(p.freqs.size(), 1)));
  const double logGlide = std::log(v.glideRatio);
  const double glideTime = v.glideSeconds > 0.0 ? v.glideSeconds : p.gate;
  // Vibrato swings the frequency linearly around the note, so over whole
  // wobbles the pitch averages out exactly (drones rely on that).
  const double vibratoSwing = std::exp2(v.vibratoDepth / 12.0) - 1.0;
  std::vector<Filter> filters;
  for (const FilterStage& stage : v.filters) {
    filters.emplace_back(stage.kind, stage.q);
    filters.back().tune(stage.from, rate);
  }
  std::vector<double> phases(p.freqs.size(), 0.0);

  for (std::size_t i = 0; i < p.count; ++i) {
    const double t = p.firstTime + static_cast<double>(i) / rate;
    const double tClamped = std::max(t, 0.0);
    const double env = p.useEnvelope ? envelopeLevel(v.envelope, t, p.gate) : 1.0;
    // Once released (or decayed to a zero sustain) and silent, the hit is over.
    if (env <= 0.0 && (t >= p.gate || (v.envelope.sustain <= 0.0 && t >= v.envelope.attack + v.envelope.decay))) {
      break;
    }
    double sample = 0.0;
    if (isNoise) {
      sample = noise.next();
    } else {
      double ratio = 1.0;
      if (logGlide != 0.0 && glideTime > 0.0) ratio = std::exp(logGlide * std::min(tClamped / glideTime, 1.0));
      if (p.vibratoRate > 0.0) ratio *= 1.0 + vibratoSwing * std::sin(kTwoPi * p.vibratoRate * t);
      for (std::size_t k = 0; k < phases.size(); ++k) {
        const double step = std::min(p.freqs[k] * ratio / rate, kMaxOscFraction);
        sample += oscillator(v.wave, phases[k], step, v.duty);
        phases[k] += step;
        if (phases[k] >= 1.0) phases[k] -= 1.0;
      }
      sample *= chordScale;
    }
    for (std::size_t k = 0; k < filters.size(); ++k) {
      const FilterStage& stage = v.filters[k];
      if (stage.from != stage.to && p.gate > 0.0) {
        const double x = std::min(tClamped / p.gate, 1.0);
        filters[k].tune(stage.from * std::pow(stage.to / stage.from, x), rate);
      }
      sample = filters[k].process(sample);
    }
    if (p.tremoloRate > 0.0) {
      sample *= 1.0 - v.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * p.tremoloRate * t));
    }
    sink(i, sample * env * v.volume);
  }
}

// Nudges a rate to a whole number of cycles per loop, so a drone's pitch
// and wobble come back round exactly where they started.
double wholeCyclesPerLoop(double hz, double loopSeconds) {
  if (hz <= 0.0) return 0.0;
  return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

void renderDrone(const Voice& v, int sampleRate, Noise& noise, std::vector<double>& mix) {
  const std::size_t n = mix.size();
  const double loopSeconds = static_cast<double>(n) / sampleRate;
  const auto preroll = static_cast<std::size_t>(std::llround(kDronePreroll * sampleRate));
  const std::size_t fade = std::min(static_cast<std::size_t>(std::llround(kDroneCrossfade * sampleRate)), n / 4);

  Performance p;
  for (const double f : v.hits.front().freqs) p.freqs.push_back(wholeCyclesPerLoop(f, loopSeconds));
  p.gate = loopSeconds;
  p.vibratoRate = wholeCyclesPerLoop(v.vibratoRate, loopSeconds);
  p.tremoloRate = wholeCyclesPerLoop(v.tremoloRate, loopSeconds);
  p.useEnvelope = false;
  p.firstTime = -static_cast<double>(preroll) / sampleRate;
  p.count = preroll + n + fade;

  std::vector<double> take(n + fade, 0.0);
  perform(v, p, sampleRate, noise, [&](std::size_t i, double value) {
    if (i >= preroll) take[i - preroll] = value;
  });
  // The bit rendered past the end is faded over the start. Tones repeat
  // exactly (whole cycles), so a plain crossfade keeps their level; noise
  // never repeats, so it needs equal-power weights to avoid a dip.
  const bool isNoise = v.wave == Wave::noise;
  for (std::size_t i = 0; i < n; ++i) {
    double value = take[i];
    if (i < fade) {
      const double x = static_cast<double>(i) / static_cast<double>(fade);
      const double in = isNoise ? std::sin(x * std::numbers::pi / 2.0) : x;
      const double out = isNoise ? std::cos(x * std::numbers::pi / 2.0) : 1.0 - x;
      value = take[i] * in + take[n + i] * out;
    }
    mix[i] += value;
  }
}

void renderHit(const Voice& v, const Hit& hit, int sampleRate, bool loop, Noise& noise, std::vector<double>& mix) {
  const std::size_t n = mix.size();
  Performance p;
  p.freqs = hit.freqs;
  p.gate = hit.gate;
  p.vibratoRate = v.vibratoRate;
  p.tremoloRate = v.tremoloRate;
  p.count = static_cast<std::size_t>(std::ceil((hit.gate + v.envelope.release) * sampleRate)) + 1;
  const auto first = static_cast<std::size_t>(std::llround(hit.start * sampleRate));
  perform(v, p, sampleRate, noise, [&](std::size_t i, double value) {
    const std::size_t at = first + i;
    if (loop)
      mix[at % n] += value;  // what runs past the end plays over the start
    else if (at < n)
      mix[at] += value;
  });
}

std::uint64_t voiceSeed(std::uint32_t seed, std::size_t voiceIndex) {
  return (static_cast<std::uint64_t>(seed) << 32) ^ (0xD1B54A32D192ED03ULL * (voiceIndex + 1));
}

void putLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void putText(std::vector<char>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

std::size_t recipeSampleCount(const Recipe& recipe, int sampleRate) {
  return static_cast<std::size_t>(std::max(1LL, std::llround(recipeSeconds(recipe) * sampleRate)));
}

RecipeRender::RecipeRender(Recipe recipe, int sampleRate)
    : recipe_(std::move(recipe)), sampleRate_(sampleRate), length_(recipeSampleCount(recipe_, sampleRate)) {}

bool RecipeRender::step(std::size_t pieces) {
  for (; pieces > 0 && stage_ != Stage::Done; --pieces) {
    switch (stage_) {
      case Stage::Clear:
        mix_.reserve(length_);  // once: later calls find the room there
        mix_.resize(std::min(length_, mix_.size() + kStretch), 0.0);
        if (mix_.size() == length_) stage_ = recipe_.voices.empty() ? Stage::Peak : Stage::Voices;
        break;
      case Stage::Voices: {
        // One drone voice or one hit, in recipe order: each voice's noise
        // runs through its hits as in one go.
        const Voice& v = recipe_.voices[voice_];
        if (hit_ == 0) noise_ = std::make_unique<Noise>(voiceSeed(recipe_.seed, voice_));
        if (v.drone) {
          renderDrone(v, sampleRate_, *noise_, mix_);
          hit_ = v.hits.size();
        } else if (hit_ < v.hits.size()) {
          renderHit(v, v.hits[hit_], sampleRate_, recipe_.loop, *noise_, mix_);
          ++hit_;
        }
        if (hit_ >= v.hits.size()) {
          ++voice_;
          hit_ = 0;
        }
        if (voice_ >= recipe_.voices.size()) {
          noise_.reset();
          stage_ = Stage::Peak;
        }
        break;
      }
      case Stage::Peak: {
        const std::size_t end = std::min(length_, at_ + kStretch);
        for (; at_ < end; ++at_) peak_ = std::max(peak_, std::abs(mix_[at_]));
        if (at_ == length_) {
          at_ = 0;
          out_.reserve(length_);
          stage_ = Stage::Level;
        }
        break;
      }
      case Stage::Level:
        levelStretch();
        if (at_ == length_) {
          mix_ = {};
          stage_ = Stage::Done;
        }
        break;
      case Stage::Done:
        break;
    }
  }
  return done();
}

void RecipeRender::levelStretch() {
  const std::size_t n = length_;
  const double scale = peak_ > 1e-12 ? recipe_.gain / peak_ : 0.0;
  // A one-shot may be cut off by its length; never let it click.
  std::size_t fadeIn = 0;
  std::size_t fadeOut = 0;
  if (!recipe_.loop) {
    fadeIn = std::min(n, static_cast<std::size_t>(std::llround(kStartFade * sampleRate_)));
    fadeOut = std::min(n, static_cast<std::size_t>(std::llround(kEndFade * sampleRate_)));
  }
  const std::size_t end = std::min(n, at_ + kStretch);
  for (; at_ < end; ++at_) {
    // Scaled, faded in, faded out, in that order, then rounded.
    double s = mix_[at_] * scale;
    if (at_ < fadeIn) s *= static_cast<double>(at_) / static_cast<double>(fadeIn);
    const std::size_t fromEnd = n - 1 - at_;
    if (fromEnd < fadeOut) s *= static_cast<double>(fromEnd) / static_cast<double>(fadeOut);
    out_.push_back(static_cast<std::int16_t>(std::clamp(std::round(s * kInt16Full), -kInt16Full, kInt16Full)));
  }
}

bool RecipeRender::done() const { return stage_ == Stage::Done; }

std::vector<std::int16_t> RecipeRender::samples() {
  step(std::numeric_limits<std::size_t>::max());
  return std::move(out_);
}

RecipeRender::~RecipeRender() = default;
RecipeRender::RecipeRender(RecipeRender&&) noexcept = default;
RecipeRender& RecipeRender::operator=(RecipeRender&&) noexcept = default;

std::vector<std::int16_t> renderRecipe(const Recipe& recipe, int sampleRate) {
  return RecipeRender(recipe, sampleRate).samples();
}

std::optional<std::vector<char>> wavBytes(std::span<const std::int16_t> samples, int sampleRate, std::string& error) {
  constexpr std::uint32_t kHeaderBytes = 36;  // RIFF header after its size field, without data
  constexpr std::uint32_t kBytesPerSample = 2;
  if (sampleRate <= 0) {
    error = "sample rate must be positive";
    return std::nullopt;
  }
  if (samples.size() > (0xFFFFFFFFu - kHeaderBytes) / kBytesPerSample) {
    error = "too many samples for a WAV file";
    return std::nullopt;
  }
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::vector<char> bytes;
  bytes.reserve(kHeaderBytes + 8 + dataBytes);
  putText(bytes, "RIFF");
  putLittleEndian(bytes, kHeaderBytes + dataBytes, 4);
  putText(bytes, "WAVEfmt ");
  putLittleEndian(bytes, 16, 4);  // fmt chunk size
  putLittleEndian(bytes, 1, 2);   // PCM
  putLittleEndian(bytes, 1, 2);   // mono
  putLittleEndian(bytes, rate, 4);
  putLittleEndian(bytes, rate * kBytesPerSample, 4);  // bytes per second
  putLittleEndian(bytes, kBytesPerSample, 2);         // block align
  putLittleEndian(bytes, 16, 2);                      // bits per sample
  putText(bytes, "data");
  putLittleEndian(bytes, dataBytes, 4);
  for (const std::int16_t s : samples) putLittleEndian(bytes, static_cast<std::uint16_t>(s), 2);
  return bytes;
}

bool writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int sampleRate,
              std::string& error) {
  auto made = wavBytes(samples, sampleRate, error);
  if (!made) {
    error = path.string() + ": " + error;
    return false;
  }
  const std::vector<char>& bytes = *made;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = path.string() + ": cannot create the file";
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) {
    error = path.string() + ": cannot write the file";
    return false;
  }
  return true;
}

}  // namespace bw::synth
