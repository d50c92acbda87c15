// The recipe reader's edges: reading a recipe file (bounded, like every
// asset read), note names and the clip length of a parsed recipe.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/io/bounded_file.h"
#include "platform/io/sound_recipe.h"

namespace bw::sfx {

bool loadRecipeFile(const std::filesystem::path& path, Recipe& out, std::string& error) {
  std::string text;
  if (!readBoundedFile(path, text, error, kMaxRecipeBytes)) {
    error = path.string() + ": the recipe " + error;
    return false;
  }
  return parseRecipe(text, path.string(), out, error);
}

bool noteFrequency(std::string_view name, double& hz) {
  // Semitones of C D E F G A B above C.
  static constexpr std::array<int, 7> kOffsets = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  constexpr int kA4Midi = 69;
  constexpr double kA4Hz = 440.0;  // Hz
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = kOffsets[static_cast<std::size_t>(name[0] - 'A')];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
  const int octave = name[i] - '0';
  const int midi = (octave + 1) * 12 + semitone;
  hz = kA4Hz * std::exp2((midi - kA4Midi) / 12.0);
  return true;
}

double recipeSeconds(const Recipe& recipe) {
  if (recipe.length > 0.0) return recipe.length;
  double end = 0.0;
  for (const Voice& v : recipe.voices) {
    for (const Hit& h : v.hits) end = std::max(end, h.start + h.gate + v.envelope.release);
  }
  return end;
}

}  // namespace bw::sfx
