// The sound synthesizer: renders a parsed recipe to 16-bit mono samples and
// writes those out as a WAV file (or its bytes).
//
// Every sound in the game, and its music, is written as a short text recipe
// (assets/sounds/*.sfx). The desktop build renders them to WAV while the game
// is built (the bw-synth tool, tools/synth); the web build renders each one
// in the game (app/recipe_sounds.h). Both use this part of the platform, so
// the shipped game links no tool. The recipes are read by
// platform/io/sound_recipe.h (parse, length). Standard library only.
//
// The recipe language itself is described in docs/sounds.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/io/sound_recipe.h"

namespace bw::synth {

inline constexpr int kDefaultSampleRate = 44100;  // Hz

// The recipe vocabulary, as the synthesizer speaks it.
using sfx::Envelope;
using sfx::FilterKind;
using sfx::FilterStage;
using sfx::Hit;
using sfx::loadRecipeFile;
using sfx::noteFrequency;
using sfx::parseRecipe;
using sfx::Recipe;
using sfx::recipeSeconds;
using sfx::Voice;
using sfx::Wave;

// Number of samples renderRecipe() returns at this rate.
std::size_t recipeSampleCount(const Recipe& recipe, int sampleRate = kDefaultSampleRate);

// Renders the clip as 16-bit mono samples. Same recipe, same samples.
std::vector<std::int16_t> renderRecipe(const Recipe& recipe, int sampleRate = kDefaultSampleRate);

class Noise;

// The same rendering cut into pieces, for a caller that spreads a long clip
// (the music) over frames. A piece is clearing a stretch of the mix, a drone
// voice or one hit of a voice, or one stretch of the levelling (finding the
// peak, then scaling, fading and rounding to 16 bits). The samples are
// renderRecipe's, however the work is cut.
class RecipeRender {
 public:
  RecipeRender(Recipe recipe, int sampleRate = kDefaultSampleRate);
  ~RecipeRender();
  RecipeRender(RecipeRender&&) noexcept;
  RecipeRender& operator=(RecipeRender&&) noexcept;

  // Does up to `pieces` more pieces; true once the clip is finished.
  bool step(std::size_t pieces);
  bool done() const;
  // The finished clip (doing whatever is left first).
  std::vector<std::int16_t> samples();

 private:
  enum class Stage { Clear, Voices, Peak, Level, Done };
  void levelStretch();

  Recipe recipe_;
  int sampleRate_;
  std::size_t length_;  // samples in the clip
  Stage stage_ = Stage::Clear;
  std::vector<double> mix_;
  std::vector<std::int16_t> out_;
  std::size_t at_ = 0;     // next sample of the clearing, the peak or the levelling
  double peak_ = 0.0;      // loudest sample of the mix so far
  std::size_t voice_ = 0;  // the voice being rendered
  std::size_t hit_ = 0;    // its next hit
  std::unique_ptr<Noise> noise_;
};

// The bytes of a 16-bit mono PCM WAV file of these samples (the web build
// hands them to the mixer without a file); nullopt with `error` set when the
// rate or the length cannot be written.
std::optional<std::vector<char>> wavBytes(std::span<const std::int16_t> samples, int sampleRate, std::string& error);

// Writes 16-bit mono PCM WAV. Returns false and sets `error` on failure.
bool writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int sampleRate,
              std::string& error);

}  // namespace bw::synth
