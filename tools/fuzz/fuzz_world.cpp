/*
 * Builds the one shared state on the first world() call: scripts are registered, then the asset
 * paths and clip lengths set, then the build loaded with them. drawFrame compares its paths with
 * that state's to choose between a kept renderer and a one-off.
 */
#include "tools/fuzz/fuzz_world.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "game/game_scripts.h"
#include "platform/core/log.h"
#include "platform/io/clips.h"
#include "platform/media/screenshot.h"

namespace bw::fuzz {

World& world() {
  static World* w = [] {
    auto* made = new World;
    registerGameScripts(made->registry);
    made->ctx.paths.root = BW_ASSETS_DIR;
    // Points into the same World, so the object must stay at this address; a copy would still
    // refer to this registry.
    made->ctx.registry = &made->registry;
    made->ctx.clipLength = clipLengthFrom(made->ctx.paths);
    try {
      made->build = std::make_shared<const BuildTable>(loadBuild(made->ctx));
    } catch (const LoadError& e) {
      std::cerr << "fuzz: the game's own scenes do not load: " << e.what() << '\n';
      std::abort();
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Scripts log every object a mangled scene lacks; none of it is a finding.
    setLogSink([](LogLevel, std::string_view) {});
    if (const char* stats = std::getenv("BW_FUZZ_STATS"); stats && std::string_view(stats) == "1") {
      // Reads the counts at exit, which works because the World is never deleted.
      std::atexit([] {
        std::cerr << "fuzz: " << world().taken << " inputs taken and run, " << world().refused
                  << " refused with a message\n";
      });
    }
    return made;
  }();
  return *w;
}

void drawFrame(const Runtime& rt, const AssetPaths& paths) {
  static ScreenshotRenderer* own = nullptr;
  std::string error;
  Pixels out;
  // Both paths must match: the folder driver passes its scratch root with this root as fallback,
  // so it gets the one-off renderer.
  if (paths.root == world().ctx.paths.root && paths.fallback == world().ctx.paths.fallback) {
    if (!own) own = new ScreenshotRenderer(paths);
    own->capture(rt, out, error);
    return;
  }
  ScreenshotRenderer other(paths);
  other.capture(rt, out, error);
}

}  // namespace bw::fuzz
