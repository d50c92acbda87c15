// bus-workshop: the game. A window on the 16:9 workshop, mouse or touch
// input, sound, and the runtime on the display's clock. See --help.
//
// Startup is kept short: the scenes are read and checked, the window opens,
// the first frame is drawn (sprites rasterised only as the first scene shows
// them), and only then does the sound device open.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_ads.h"
#include "game/game_scripts.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "platform/io/settings_file.h"
#include "platform/media/game_window.h"
#include "platform/media/sdl_audio.h"
#include "platform/physics/box2d_physics.h"

#ifndef BW_ASSETS_DIR
#define BW_ASSETS_DIR "assets"
#endif
#ifndef BW_BUILT_ASSETS_DIR
#define BW_BUILT_ASSETS_DIR "assets"
#endif
#ifndef BW_VERSION
#define BW_VERSION "0.1"
#endif

namespace {

constexpr double kMaxFrameSeconds = 0.1;  // a stall (window drag, slow disk) never jumps the game further

using Clock = std::chrono::steady_clock;

const char* usage() {
  return "usage: bus-workshop [--help] [--version] [--assets DIR]\n"
         "\n"
         "Bus Workshop: fix up buses and vans in a friendly workshop.\n"
         "  F11             fullscreen on and off\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "  --assets DIR    (for developers) read scenes from DIR; sprites and sounds\n"
         "                  that DIR lacks come from the game's own assets\n"
         "Exit codes: 0 done, 1 no display, 2 bad command line, 3 bad asset or scene.\n";
}

// Startup times for bench/cold_start.sh, printed when BW_REPORT_STARTUP=1:
// milliseconds from main() to each step, and the wall clock at the first
// present so a script can add the time before main(). At exit, the frame rate.
struct StartupClock {
  Clock::time_point mainEntered = Clock::now();
  double loaded = 0.0;      // ms after main(): scenes read and checked
  double windowOpen = 0.0;  // ms after main(): window open and shown

  double now() const { return std::chrono::duration<double, std::milli>(Clock::now() - mainEntered).count(); }
  void report() const {
    const char* want = std::getenv("BW_REPORT_STARTUP");
    if (!want || std::string(want) != "1") return;
    double presented = now();
    auto epoch =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::fprintf(stderr,
                 "bus-workshop: startup: scenes loaded %.1f ms, window shown %.1f ms, first frame presented %.1f ms "
                 "after main(); presented at %lld us since the epoch\n",
                 loaded, windowOpen, presented, static_cast<long long>(epoch));
  }
  // The frame rate over the whole run, to see that vsync (or pacing) holds.
  void reportFrames(int64_t frames, double seconds) const {
    const char* want = std::getenv("BW_REPORT_STARTUP");
    if (!want || std::string(want) != "1" || seconds <= 0.0) return;
    std::fprintf(stderr, "bus-workshop: %lld frames in %.1f s (%.1f per second)\n", static_cast<long long>(frames),
                 seconds, static_cast<double>(frames) / seconds);
  }
};

}  // namespace

int main(int argc, char** argv) {
  StartupClock startup;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string assets;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << usage();
      return 0;
    }
    if (args[i] == "--version") {
      std::cout << "bus-workshop " BW_VERSION "\n";
      return 0;
    }
    if (args[i] == "--assets" && i + 1 < args.size()) {
      assets = args[++i];
      continue;
    }
    std::cerr << "bus-workshop: "
              << (args[i] == "--assets" ? "option --assets needs a folder"
                                        : "unknown option \"" + args[i] + "\" (see --help)")
              << '\n';
    return 2;
  }

  // Scenes from the chosen folder; sprites and sounds it lacks from ours.
  bw::AssetPaths paths;
  paths.root = assets.empty() ? std::filesystem::path(BW_ASSETS_DIR) : std::filesystem::path(assets);
  if (!assets.empty()) paths.fallback = BW_ASSETS_DIR;
  std::vector<std::filesystem::path> soundFolders;
  if (!assets.empty()) soundFolders.push_back(paths.root / "sounds");
  soundFolders.push_back(std::filesystem::path(BW_BUILT_ASSETS_DIR) / "sounds");

  // The settings are checked first: a bad file is named before any window
  // opens, and the store link and the test ad networks read them later.
  bw::Settings settings;
  std::string settingsError;
  if (!bw::loadSettingsFile(paths.settings(), settings, settingsError)) {
    std::cerr << "bus-workshop: " << settingsError << '\n';
    return 3;
  }

  bw::ScriptRegistry registry;
  bw::registerGameScripts(registry);
  bw::LoadContext ctx;
  ctx.paths = paths;
  ctx.registry = &registry;
  ctx.clipLength = bw::clipLengthFrom(paths);
  // The scenes are read and checked on a second thread while the window
  // opens (both take a while); the window stays hidden until they pass, so a
  // bad scene never flashes a window before its message.
  std::future<bw::BuildTable> loading = std::async(std::launch::async, [&ctx] { return bw::loadBuild(ctx); });

  bw::GameWindow window;
  std::string error;
  bool opened = window.open({}, paths, error);
  bw::BuildTable build;
  try {
    build = loading.get();
  } catch (const bw::LoadError& e) {
    std::cerr << "bus-workshop: " << e.what() << '\n';
    return 3;
  }
  startup.loaded = startup.now();
  if (!opened) {
    std::cerr << "bus-workshop: " << error << '\n';
    return 1;
  }
  window.show();
  startup.windowOpen = startup.now();
  bw::MixerAudio audio(std::move(soundFolders));
  bw::Box2DPhysics physics;
  {
    bw::Runtime runtime(registry);
    runtime.setAudio(&audio);
    runtime.setPhysics(&physics);
    runtime.setUrlOpener([](const std::string& url) { bw::GameWindow::openUrl(url); });
    runtime.setBuild(std::move(build));
    runtime.settings() = settings;
    bw::setupGameAds(runtime);
    runtime.loadSceneNow(0);

    // The game loop: input, ads, one frame of the runtime, draw and wait for
    // the display. dt is the real time between frames, never above 0.1 s.
    Clock::time_point last = Clock::now();
    bool first = true;
    while (window.pumpEvents(runtime)) {
      Clock::time_point now = Clock::now();
      double dt = std::min(kMaxFrameSeconds, std::chrono::duration<double>(now - last).count());
      last = now;
      bw::pumpGameAds(runtime, dt);
      runtime.frame(dt);
      window.present(runtime);
      if (first) {
        first = false;
        startup.report();
        std::string soundError;
        if (!audio.open(soundError)) bw::logWarning(soundError + " (playing silently)");
      }
    }
    startup.reportFrames(runtime.frameCount(), runtime.time());
    bw::shutdownGameAds();
  }
  return 0;
}
