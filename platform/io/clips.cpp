// Clip lengths from sound recipes: parse the recipe, ask the synthesizer how
// long it renders. Nothing is rendered here.
#include "platform/io/clips.h"

#include "tools/synth/synth.h"

namespace bw {

ClipLengthFn clipLengthFrom(const AssetPaths& paths) {
  return [paths](const std::string& clip, std::string& error) -> std::optional<double> {
    std::filesystem::path file = paths.sound(clip + ".sfx");
    if (!std::filesystem::exists(file)) {
      error = "not found (no recipe " + clip + ".sfx)";
      return std::nullopt;
    }
    synth::Recipe recipe;
    if (!synth::loadRecipeFile(file, recipe, error)) return std::nullopt;
    return synth::recipeSeconds(recipe);
  };
}

}  // namespace bw
