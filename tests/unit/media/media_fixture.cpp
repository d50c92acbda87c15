#include "tests/unit/media/media_fixture.h"

#include <cstdlib>

#include "app/sim_setup.h"

namespace bw::test {

std::filesystem::path mediaFixtures() { return fixtures() / "media"; }

AssetPaths assetPathsFor(const std::filesystem::path& folder) {
  AssetPaths p;
  p.root = folder;
  p.fallback = BW_ASSETS_DIR;
  return p;
}

void addFlatSprites(const SceneFolder& folder) {
  std::filesystem::create_directories(folder.path() / "sprites");
  for (const char* name : {"flat_white.svg", "flat_orange.svg", "flat_marker.svg"}) {
    std::filesystem::copy_file(mediaFixtures() / "sprites" / name, folder.path() / "sprites" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

std::unique_ptr<Simulator> mediaSimulator(const std::filesystem::path& folder, const ScriptRegistry& registry,
                                          SimOptions options) {
  options.assets = folder.string();
  auto sim = std::make_unique<Simulator>(options, registry, makeSimHooks());
  std::string error;
  if (sim->prepare(error) != 0) throw std::runtime_error("fixture did not load: " + error);
  return sim;
}

bool near(Rgba got, Rgba want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

std::string describe(Rgba c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

}  // namespace bw::test
