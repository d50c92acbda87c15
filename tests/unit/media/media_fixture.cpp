/*
 * Sets up scene folders for the media tests and compares the pixels they draw. A test calls
 * addFlatSprites on its folder before drawing, then gets a simulator from mediaSimulator already
 * prepared. near and describe then judge and print screenshot pixels.
 */
#include "tests/unit/media/media_fixture.h"

#include <cstdlib>
#include <string>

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
  for (const char* name : {"flat_white.svg", "flat_orange.svg", "flat_marker.svg", "flat_disc.svg"}) {
    // Overwriting lets the same folder be filled twice without copy_file throwing.
    std::filesystem::copy_file(mediaFixtures() / "sprites" / name, folder.path() / "sprites" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

std::unique_ptr<Simulator> mediaSimulator(const std::filesystem::path& folder, const ScriptRegistry& registry,
                                          SimOptions options) {
  // The folder replaces any assets path the caller put in options.
  options.assets = folder.string();
  auto sim = std::make_unique<Simulator>(options, registry, makeSimHooks());
  std::string error;
  // Throwing stops the test with the loader's reason instead of handing back an unprepared
  // simulator.
  if (sim->prepare(error) != 0) throw std::runtime_error("fixture did not load: " + error);
  return sim;
}

// The tolerance is inclusive: at 2, a wanted 128 accepts 126 to 130.
bool near(Rgba got, Rgba want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

std::string describe(Rgba c) {
  // Appended in place: "(" + std::string builds by inserting at the front,
  // which GCC 12 at -O3 takes for an overlapping copy (a false -Wrestrict).
  std::string out = "(";
  const char* sep = "";
  for (int v : {c.r, c.g, c.b, c.a}) {
    out += sep;
    out += std::to_string(v);
    sep = ", ";
  }
  out += ')';
  return out;
}

}  // namespace bw::test
