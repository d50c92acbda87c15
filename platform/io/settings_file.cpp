#include "platform/io/settings_file.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace bw {

bool loadSettingsFile(const std::filesystem::path& file, Settings& out, std::string& error) {
  std::ifstream in(file);
  if (!in) return true;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    error = "settings " + file.filename().string() + ": bad JSON: " + e.what();
    return false;
  }
  if (!j.is_object()) {
    error = "settings " + file.filename().string() + ": must be a JSON object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (v.is_string()) {
      out.set(it.key(), v.get<std::string>());
    } else if (v.is_boolean()) {
      out.set(it.key(), v.get<bool>() ? "true" : "false");
    } else if (v.is_number()) {
      out.set(it.key(), v.dump());
    } else {
      error = "settings " + file.filename().string() + ": \"" + it.key() + "\" must be a string, number or boolean";
      return false;
    }
  }
  return true;
}

}  // namespace bw
