// The simulator's media hooks: Box2D physics for 2D bodies, and screenshots
// drawn by the game's own renderer through SDL's software renderer (no
// window, no audio device: sounds stay on the runtime's clock).
#include "app/sim_media.h"

#include <memory>

#include "platform/media/screenshot.h"
#include "platform/physics/box2d_physics.h"

#ifndef BW_ASSETS_DIR
#define BW_ASSETS_DIR "assets"
#endif

namespace bw {

SimHooks makeMediaSimHooks() {
  // Shared by the hooks' copies; it lives until the simulator lets go of its
  // hooks, after its runtime is gone.
  struct State {
    AssetPaths paths;
    std::unique_ptr<Box2DPhysics> physics;
    std::unique_ptr<ScreenshotRenderer> screenshots;
  };
  auto state = std::make_shared<State>();
  SimHooks hooks;
  hooks.setup = [state](Runtime& rt, const SimOptions& options) {
    state->paths.root =
        options.assets.empty() ? std::filesystem::path(BW_ASSETS_DIR) : std::filesystem::path(options.assets);
    if (!options.assets.empty()) state->paths.fallback = BW_ASSETS_DIR;
    state->physics = std::make_unique<Box2DPhysics>();
    rt.setPhysics(state->physics.get());
  };
  hooks.screenshot = [state](Runtime& rt, const std::string& file, std::string& error) {
    // Made at the first shot only: a run without screenshots never starts SDL.
    if (!state->screenshots) state->screenshots = std::make_unique<ScreenshotRenderer>(state->paths);
    return state->screenshots->save(rt, file, error);
  };
  hooks.teardown = [state] { state->screenshots.reset(); };
  return hooks;
}

}  // namespace bw
