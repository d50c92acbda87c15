// Clip lengths from sound recipes: parse the recipe and work out how long it
// plays. Nothing is rendered here.
#include "platform/io/clips.h"

#include "platform/io/bounded_file.h"
#include "platform/io/sound_recipe.h"

namespace bw {

ClipLengthFn clipLengthFrom(const AssetPaths& paths) {
  return [paths](const std::string& clip, std::string& error) -> std::optional<double> {
    std::string recipeName = clip + ".sfx";
    auto file = paths.locate("sounds", recipeName, error);
    if (!file) return std::nullopt;
    if (std::string problem = fileProblem(*file); !problem.empty()) {
      error = problem == "not found" ? "not found (no recipe " + shortName(recipeName) + ")"
                                     : "recipe " + shortName(recipeName) + " " + problem;
      return std::nullopt;
    }
    sfx::Recipe recipe;
    if (!sfx::loadRecipeFile(*file, recipe, error)) return std::nullopt;
    return sfx::recipeSeconds(recipe);
  };
}

}  // namespace bw
