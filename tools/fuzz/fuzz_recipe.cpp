// libFuzzer driver for the sound recipe reader: the input is a .sfx recipe,
// as the loader reads one for each clip's length. The reader must answer
// every text with a recipe (whose length is finite and at most ten minutes)
// or a message naming a line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/io/sound_recipe.h"
#include "tools/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::World& w = bw::fuzz::world();  // for its quiet log and its counts
  bw::sfx::Recipe recipe;
  std::string error;
  bool taken =
      bw::sfx::parseRecipe(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sfx", recipe, error);
  if (taken) {
    double seconds = bw::sfx::recipeSeconds(recipe);
    if (!error.empty() || !std::isfinite(seconds) || seconds < 0.0 || seconds > 600.0) std::abort();
    ++w.taken;
  } else {
    if (error.rfind("fuzz.sfx:", 0) != 0) std::abort();
    ++w.refused;
  }
  return 0;
}
