// Sound recipes: the .sfx text each sound of the game is written in
// (docs/sounds.md). This reader parses a recipe into voices and hits in
// seconds and says how long it plays: the runtime asks it for clip lengths
// (is-playing runs on the runtime's own clock), and the synthesizer in
// platform/io/sound_synth.h renders what it reads. Standard library only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bw::sfx {

enum class Wave { sine, square, triangle, saw, noise };

enum class FilterKind { low, high, band };

// One filter in a voice's chain; its frequency sweeps over each hit's gate.
struct FilterStage {
  FilterKind kind = FilterKind::low;
  double from = 1000.0;  // Hz at the start of each hit
  double to = 1000.0;    // Hz at the end of each hit's gate
  double q = 0.707;      // resonance; 0.707 is flat
};

// Loudness shape of every hit a voice plays.
struct Envelope {
  double attack = 0.005;  // s, rise from silence to full
  double decay = 0.0;     // s, fall from full to the sustain level
  double sustain = 1.0;   // 0..1, level held while the hit is held
  double release = 0.02;  // s, fade to silence after the hit ends
};

// One sounding event of a voice: a single note or a chord.
struct Hit {
  double start = 0.0;         // s from the start of the clip
  double gate = 0.0;          // s the hit is held before its release
  std::vector<double> freqs;  // Hz, one per chord tone
};

struct Voice {
  Wave wave = Wave::sine;
  double glideRatio = 1.0;     // pitch at the end of a glide / at its start
  double glideSeconds = -1.0;  // s a glide takes; negative = the whole gate
  Envelope envelope;
  double vibratoRate = 0.0;          // Hz
  double vibratoDepth = 0.0;         // semitones, up and down
  double tremoloRate = 0.0;          // Hz
  double tremoloDepth = 0.0;         // 0..1, how far the level dips
  std::vector<FilterStage> filters;  // applied in order
  double volume = 1.0;               // relative level in the mix
  double duty = 0.5;                 // 0..1, high part of a square wave's cycle
  // A drone plays all the way round a looping clip without starting or
  // stopping; it has exactly one hit that spans the loop.
  bool drone = false;
  std::vector<Hit> hits;
  int line = 0;  // recipe line of the "voice" word
};

struct Recipe {
  double length = 0.0;     // s; 0 = until the last voice falls silent
  bool loop = false;       // the end joins seamlessly onto the start
  double tempo = 60.0;     // beats per minute (60: a beat is a second)
  double gain = 0.8;       // 0..1, peak level after normalising
  std::uint32_t seed = 1;  // noise seed, so renders are repeatable
  std::vector<Voice> voices;
};

// Parses recipe text. On failure returns false and sets `error` to a message
// that starts with "fileName:line: ", e.g. `pick.sfx:4: unknown word "freqq"`.
bool parseRecipe(std::string_view text, std::string_view fileName, Recipe& out, std::string& error);

// A recipe is a short text: a file over this size is refused unread.
inline constexpr std::uintmax_t kMaxRecipeBytes = std::uintmax_t{1} << 20;

// Reads and parses a recipe file; errors name the file as given. Never
// throws: a missing, unreadable or oversized file is an error like a bad line.
bool loadRecipeFile(const std::filesystem::path& path, Recipe& out, std::string& error);

// Frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3".
// Returns false if the text is not a note name.
bool noteFrequency(std::string_view name, double& hz);

// Length of the rendered clip in seconds, worked out from the recipe alone.
// The synthesizer renders llround(recipeSeconds(r) * sampleRate)
// samples, so the two never differ by more than half a sample.
double recipeSeconds(const Recipe& recipe);

}  // namespace bw::sfx
