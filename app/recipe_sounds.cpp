// Recipe sounds: see recipe_sounds.h.
#include "app/recipe_sounds.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "platform/io/sound_recipe.h"
#include "platform/io/sound_synth.h"

namespace bw {

MixerAudio::ClipMaker recipeClipMaker(const AssetPaths& paths) {
  // A clip made in slices is kept here between calls until it is done.
  auto started = std::make_shared<std::map<std::string, synth::RecipeRender>>();
  return [paths, started](const std::string& clip, double budgetMs,
                          std::string& error) -> std::optional<MixerAudio::MadeClip> {
    auto it = started->find(clip);
    if (it == started->end()) {
      auto file = paths.locate("sounds", clip + ".sfx", error);
      if (!file) return std::nullopt;
      sfx::Recipe recipe;
      if (!sfx::loadRecipeFile(*file, recipe, error)) return std::nullopt;
      it = started->emplace(clip, synth::RecipeRender(std::move(recipe), synth::kDefaultSampleRate)).first;
    }
    // A piece at a time (a stretch of clearing or levelling, or one note),
    // until the budget is spent: a long note of the music is a few
    // milliseconds on a slow phone.
    constexpr std::size_t kPiecesPerCheck = 1;
    auto start = std::chrono::steady_clock::now();
    while (!it->second.step(kPiecesPerCheck)) {
      if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
        return std::nullopt;  // no error: not finished yet
    }
    MixerAudio::MadeClip made{it->second.samples(), synth::kDefaultSampleRate};
    started->erase(it);
    return made;
  };
}

std::vector<std::string> recipeClips(const AssetPaths& paths) {
  std::vector<std::string> clips;
  for (const auto& root : {paths.root, paths.fallback}) {
    if (root.empty()) continue;
    std::error_code ec;
    // A missing folder sets `ec`, which ends the loop, so it simply adds no clips.
    for (std::filesystem::directory_iterator it(root / "sounds", ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path& file = it->path();
      if (file.extension() != ".sfx") continue;
      std::string clip = file.stem().string();
      if (std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
    }
  }
  // When just one name is "music" it goes first: bell, music, tap become music, bell, tap.
  std::sort(clips.begin(), clips.end(), [](const std::string& a, const std::string& b) {
    if ((a == "music") != (b == "music")) return a == "music";
    return a < b;
  });
  return clips;
}

}  // namespace bw
