// libFuzzer driver for the player's user file (the parent's corner's
// switches): the input is the file's text. The text reader must give the
// switches or a message, never both or neither, and only known switches;
// the same bytes on disk, read as the game reads them, must either stay in
// place (taken) or be moved aside as settings.json.bad (refused), and never
// stop the run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "platform/io/user_settings.h"
#include "tools/fuzz/fuzz_world.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("bw-fuzz-user-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::World& w = bw::fuzz::world();  // for its quiet log and its counts
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, bool> switches;
  std::string error;
  bool taken = bw::parseUserSettings(text, switches, error);
  if (taken != error.empty()) std::abort();
  for (const auto& [key, on] : switches)
    if (!bw::userSwitch(key)) std::abort();

  // The same bytes as the file on disk.
  const std::filesystem::path file = folder() / "settings.json";
  std::error_code ec;
  std::filesystem::remove_all(folder() / "settings.json.bad", ec);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
  bw::Settings settings;
  bw::UserSettings(folder()).load(settings);
  bool kept = std::filesystem::exists(file, ec);
  if (kept != taken || kept == std::filesystem::exists(folder() / "settings.json.bad", ec)) std::abort();
  ++(taken ? w.taken : w.refused);
  return 0;
}
