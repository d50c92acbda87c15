// Recipe sounds: see recipe_sounds.h.
#include "app/recipe_sounds.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/io/sound_recipe.h"
#include "platform/io/sound_synth.h"

namespace bw {

MixerAudio::ClipMaker recipeClipMaker(const AssetPaths& paths) {
  return [paths](const std::string& clip, std::string& error) -> std::optional<std::vector<char>> {
    auto file = paths.locate("sounds", clip + ".sfx", error);
    if (!file) return std::nullopt;
    sfx::Recipe recipe;
    if (!sfx::loadRecipeFile(*file, recipe, error)) return std::nullopt;
    std::vector<std::int16_t> samples = synth::renderRecipe(recipe, synth::kDefaultSampleRate);
    return synth::wavBytes(samples, synth::kDefaultSampleRate, error);
  };
}

std::vector<std::string> recipeClips(const AssetPaths& paths) {
  std::vector<std::string> clips;
  for (const auto& root : {paths.root, paths.fallback}) {
    if (root.empty()) continue;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root / "sounds", ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path& file = it->path();
      if (file.extension() != ".sfx") continue;
      std::string clip = file.stem().string();
      if (std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
    }
  }
  std::sort(clips.begin(), clips.end(), [](const std::string& a, const std::string& b) {
    if ((a == "music") != (b == "music")) return a == "music";
    return a < b;
  });
  return clips;
}

}  // namespace bw
