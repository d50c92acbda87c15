// The level lookup and the names a level's tools use: see level.h.
#include "interaction/level.h"

#include "state/game_context.h"

namespace bw {

const Level* levelAt(int sceneIndex) { return GameContext::current().levelAt(sceneIndex); }

// Appends without removing duplicates: on level 1, sandPaper2 comes once from its tool row and
// once from each of its two sanding rules.
std::vector<Lookup> dragLookups(const Level& level) {
  std::vector<Lookup> out;
  for (const ToolRow& row : level.tools) {
    // A row matched by tag has no name to look up, but its indicators, sound and particles are
    // still listed.
    if (row.name) out.push_back({row.name, Needs::Sprite});
    // Guards are ignored, since any option may be shown at some point in play: hammer3 gives
    // indRed1, indRed2 and indRed3.
    for (const IndicatorOption& option : row.indicator) out.push_back({option.name, Needs::Sprite});
    if (row.stopSound) out.push_back({row.stopSound, Needs::Sound});
    if (row.stopParticles) out.push_back({row.stopParticles, Needs::Particles});
  }
  if (!level.rules.empty()) {
    out.push_back({level.script, Needs::Object});
    for (const DragRule& r : level.rules) {
      out.push_back({r.tool, Needs::Sprite});
      out.push_back({r.area, Needs::Sprite});
      if (r.fade.progress.name) out.push_back({r.fade.progress.name, Needs::Sprite});
      for (const FadeLayer& c : r.fade.companions) out.push_back({c.name, Needs::Sprite});
      if (r.fade.sound) out.push_back({r.fade.sound, Needs::Sound});
      if (r.fade.particles) out.push_back({r.fade.particles, Needs::Particles});
      for (const RuleStep& s : r.completion)
        if (s.name) out.push_back({s.name, Needs::Sprite});
    }
  }
  // The painted field is left out because it names an action of the level's script, not something
  // in the scene.
  if (const PaintTool* paint = level.paint) {
    out.push_back({level.script, Needs::Object});
    out.push_back({paint->tool, Needs::Sprite});
    out.push_back({paint->layer, Needs::Sprite});
    out.push_back({paint->particles, Needs::Particles});
    out.push_back({paint->sound, Needs::Sound});
  }
  // A level with only a paint tool does not ask for these two sounds.
  if (!level.tools.empty() || !level.rules.empty()) {
    out.push_back({"pick", Needs::Sound});
    out.push_back({"drop", Needs::Sound});
  }
  return out;
}

}  // namespace bw
