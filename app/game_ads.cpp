// The game program's ad networks: our offline test networks, set from the
// game's settings file, assets/settings.json (the runtime's settings when
// the program has read them into it, else the file itself): "ads" takes the same modes as the simulator's --ads
// ("fill", "fail", "none" or a per-kind list), "adsDelay" the load delay in
// seconds. A full-screen test ad stays until the child taps its close button.
// The networks themselves are set up by RunAds (app/run_ads.h), as the
// simulator's are.
#include "app/game_ads.h"

#include <cmath>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/io/settings_file.h"

namespace bw {
namespace {

constexpr double kMaxLoadDelay = 60.0;  // seconds; a longer setting is surely a typo

}  // namespace

ads::TestNetworkConfig gameAdConfig(const Runtime& runtime) {
  ads::TestNetworkConfig config;
  std::string error;
  Settings fromFile;
  const Settings* chosen = &runtime.settings();
#ifdef BW_ASSETS_DIR
  if (!chosen->has("ads") && !chosen->has("adsDelay")) {
    if (loadSettingsFile(std::filesystem::path(BW_ASSETS_DIR) / "settings.json", fromFile, error)) {
      chosen = &fromFile;
    } else {
      logError(error);
      error.clear();
    }
  }
#endif
  const Settings& settings = *chosen;
  if (settings.has("ads") && !ads::parseAdModes(settings.get("ads"), config, error)) {
    logError("settings.json: \"ads\": " + error + "; every ad fills instead");
  }
  if (settings.has("adsDelay")) {
    double delay = settings.number("adsDelay", std::nan(""));
    if (!std::isfinite(delay) || delay < 0.0 || delay > kMaxLoadDelay) {
      logError("settings.json: \"adsDelay\" must be a number of seconds from 0 to 60; the usual 0.5 is used");
    } else {
      config.loadDelay = delay;
    }
  }
  return config;
}

}  // namespace bw
