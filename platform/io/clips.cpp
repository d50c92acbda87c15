// Clip lengths from sound recipes: parse the recipe and work out how long it
// plays. Nothing is rendered here.
#include "platform/io/clips.h"

#include "platform/io/sound_recipe.h"

namespace bw {

ClipLengthFn clipLengthFrom(const AssetPaths& paths) {
  return [paths](const std::string& clip, std::string& error) -> std::optional<double> {
    std::filesystem::path file = paths.sound(clip + ".sfx");
    if (!std::filesystem::exists(file)) {
      error = "not found (no recipe " + clip + ".sfx)";
      return std::nullopt;
    }
    sfx::Recipe recipe;
    if (!sfx::loadRecipeFile(file, recipe, error)) return std::nullopt;
    return sfx::recipeSeconds(recipe);
  };
}

}  // namespace bw
