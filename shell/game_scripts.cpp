// The one list of script classes the scene files can use.
#include "shell/game_scripts.h"

#include "ads/ad_scripts.h"
#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "interaction/drag1.h"
#include "levels/level1/scene_01.h"
#include "shell/bg_sound_controller.h"
#include "shell/demo_scene.h"
#include "shell/main_menu.h"

namespace bw {

void registerGameScripts(ScriptRegistry& registry) {
  registry.add<DemoScene>();
  registry.add<MainMenu>();
  registry.add<BgSoundController>();
  registerAttentionEffects(registry);
  registry.add<Drag>();
  registry.add<Drag1>();
  registry.add<CollisionScript>();
  registry.add<Scene_01>();
  registerAdScripts(registry);
}

}  // namespace bw
