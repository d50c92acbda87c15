// bw-synth: renders every sound recipe of Bus Workshop to a WAV file.
//
// Run by the build (target bw_sounds) as `bw-synth IN_DIR OUT_DIR`: each
// IN_DIR/NAME.sfx becomes OUT_DIR/NAME.wav. Every recipe is checked before
// anything is written, and all bad ones are reported, each with its file and
// line, so one build shows every mistake at once.
//
// Exit codes: 0 done, 1 files could not be read or written, 2 bad usage,
// 3 a recipe has a mistake.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/io/sound_synth.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitIo = 1;
constexpr int kExitUsage = 2;
constexpr int kExitBadRecipe = 3;
constexpr std::string_view kRecipeExtension = ".sfx";

void printUsage(std::ostream& out) {
  out << "usage: bw-synth [-v] IN_DIR OUT_DIR\n\n";
  out << "Renders every IN_DIR/NAME.sfx sound recipe to OUT_DIR/NAME.wav\n";
  out << "(16-bit mono, " << bw::synth::kDefaultSampleRate << " Hz). The recipe language is in docs/sounds.md.\n\n";
  out << "  -v, --verbose  print each clip's length, and whether it loops\n";
  out << "  -h, --help     show this help\n\n";
  out << "exit codes: 0 done, 1 file error, 2 bad usage, 3 bad recipe\n";
}

struct Clip {
  std::filesystem::path source;
  bw::synth::Recipe recipe;
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool verbose = false;
  std::vector<std::string> dirs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      printUsage(std::cout);
      return kExitOk;
    }
    if (arg == "-v" || arg == "--verbose") {
      verbose = true;
    } else if (arg.starts_with('-')) {
      std::cerr << "bw-synth: unknown option " << arg << "\n";
      printUsage(std::cerr);
      return kExitUsage;
    } else {
      dirs.emplace_back(arg);
    }
  }
  if (dirs.size() != 2) {
    printUsage(std::cerr);
    return kExitUsage;
  }
  const fs::path inDir = dirs[0];
  const fs::path outDir = dirs[1];

  std::error_code ec;
  if (!fs::is_directory(inDir, ec)) {
    std::cerr << "bw-synth: " << inDir.string() << " is not a directory\n";
    return kExitUsage;
  }
  std::vector<fs::path> sources;
  for (fs::directory_iterator it(inDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && it->path().extension() == kRecipeExtension) sources.push_back(it->path());
  }
  if (ec) {
    std::cerr << "bw-synth: cannot list " << inDir.string() << ": " << ec.message() << "\n";
    return kExitIo;
  }
  if (sources.empty()) {
    std::cerr << "bw-synth: no " << kRecipeExtension << " recipes in " << inDir.string() << "\n";
    return kExitUsage;
  }
  std::sort(sources.begin(), sources.end());

  // Check every recipe first, so a mistake leaves the old sounds in place.
  std::vector<Clip> clips;
  bool allGood = true;
  for (const fs::path& source : sources) {
    Clip clip{source, {}};
    std::string error;
    if (!bw::synth::loadRecipeFile(source, clip.recipe, error)) {
      std::cerr << error << "\n";
      allGood = false;
      continue;
    }
    clips.push_back(std::move(clip));
  }
  if (!allGood) return kExitBadRecipe;

  fs::create_directories(outDir, ec);
  if (ec) {
    std::cerr << "bw-synth: cannot create " << outDir.string() << ": " << ec.message() << "\n";
    return kExitIo;
  }
  double totalSeconds = 0.0;
  for (const Clip& clip : clips) {
    const auto samples = bw::synth::renderRecipe(clip.recipe);
    const fs::path target = outDir / clip.source.stem().replace_extension(".wav");
    // Written beside the target and renamed, so a player never sees half a file.
    fs::path partial = target;
    partial += ".part";
    std::string error;
    if (!bw::synth::writeWav(partial, samples, bw::synth::kDefaultSampleRate, error)) {
      std::cerr << "bw-synth: " << error << "\n";
      return kExitIo;
    }
    fs::rename(partial, target, ec);
    if (ec) {
      std::cerr << "bw-synth: cannot write " << target.string() << ": " << ec.message() << "\n";
      return kExitIo;
    }
    const double seconds = bw::synth::recipeSeconds(clip.recipe);
    totalSeconds += seconds;
    if (verbose) {
      std::printf("%-14s %7.3f s%s\n", clip.source.stem().string().c_str(), seconds, clip.recipe.loop ? "  loop" : "");
    }
  }
  std::printf("bw-synth: rendered %zu sound%s (%.1f s of audio) into %s\n", clips.size(), clips.size() == 1 ? "" : "s",
              totalSeconds, outDir.string().c_str());
  return kExitOk;
}
