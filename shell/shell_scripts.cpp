/*
 * Adds the scene flow's script classes to the caller's registry, one call per class, so that scene
 * files can name them.
 */
#include "shell/shell_scripts.h"

#include "shell/bg_sound_controller.h"
#include "shell/chosen_bumper.h"
#include "shell/demo_scene.h"
#include "shell/end.h"
#include "shell/game_loading.h"
#include "shell/main_menu.h"

namespace bw {

void registerShellScripts(ScriptRegistry& registry) {
  registry.add<DemoScene>();
  registry.add<MainMenu>();
  registry.add<BgSoundController>();
  registry.add<GameLoading>();
  registry.add<End>();
  registry.add<ChosenBumper>();
}

}  // namespace bw
