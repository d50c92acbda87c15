// libFuzzer driver for the settings reader: the input is a settings file.
// The reader must answer every text with settings or a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/io/settings_file.h"
#include "tools/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::World& w = bw::fuzz::world();  // for its quiet log and its counts
  bw::Settings settings;
  std::string error;
  bool taken = bw::parseSettingsText(std::string_view(reinterpret_cast<const char*>(data), size), "settings.json",
                                     settings, error);
  // Either settings or a message, never both or neither.
  if (taken == error.empty()) {
    ++(taken ? w.taken : w.refused);
  } else {
    std::abort();
  }
  return 0;
}
