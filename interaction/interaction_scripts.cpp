/*
 * Adds the interaction components that levels share to the registry it is given and installs
 * nextMoveHint as its hint source; each level's own script class is added separately, through
 * Level::addScript.
 */
#include "interaction/interaction_scripts.h"

#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "interaction/drag1.h"
#include "interaction/hints.h"

namespace bw {

void registerInteractionScripts(ScriptRegistry& registry) {
  registry.add<ScaleBtnEffect>();
  registry.add<ButtonEffect>();
  registry.add<ArrowEffect>();
  registry.add<DownArrowEffect>();
  registry.add<LeftArrowEffect>();
  registry.add<PlayButtonTween>();
  registry.add<Rotation>();
  registry.add<BlinkEffect>();
  registry.add<Drag>();
  registry.add<Drag1>();
  registry.setHintSource(nextMoveHint);
}

}  // namespace bw
