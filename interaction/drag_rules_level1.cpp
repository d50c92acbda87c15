// Level 1's rules (scene index 2; actions on Scene_01). The sandpaper sands
// the scratches on its first use and the filler on its second, told apart by
// countSandPaper; the brush lays the filler in between. The hammer knocks
// out three dents in order. The tyre tool, then the wheel hammer, work on
// wheel 1 and then wheel 2; the new tyres go on in the opposite order.
#include "interaction/drag_rules.h"
#include "state/scenes.h"

namespace bw {
namespace {

using GM = GameManager;

constexpr float kStep = 0.003f;       // alpha per working frame: 300 frames, 5 s at 60 fps
constexpr float kFadeOutDone = 0.1f;  // a fade-out is done at or below this alpha
constexpr float kFadeInDone = 0.9f;   // a fade-in is done at or above this alpha

// A sanding pass: `layer` is sanded away while `revealed` comes up.
constexpr DragRule sanding(int32_t use, const char* layer, const char* revealed, const char* action) {
  return {.tool = "sandPaper2",
          .area = "rect1",
          .guard = when(&GM::countSandPaper, use),
          .fade = {.progress = {layer, -kStep},
                   .threshold = kFadeOutDone,
                   .companions = {{revealed, +kStep}},
                   .sound = "sandPaperSound"},
          .completion = {hide("ind1"), setLayer(layer, 0.0f), setLayer(revealed, 1.0f), removeDrag()},
          .action = action};
}

// A tool that does its work the moment it reaches its spot.
constexpr DragRule onEntry(const char* tool, const char* area, Guard guard, const char* indicator, const char* action) {
  return {.tool = tool,
          .area = area,
          .guard = guard,
          .completion = {hide(indicator), removeDrag(), stopTweens()},
          .action = action};
}

constexpr DragRule kRules[] = {
    // 1-2. First sanding: the scratches go, bare metal comes up. Second:
    // the filler is smoothed away, the sanded filler comes up.
    sanding(1, "scratches", "afterScratches", "scratches"),
    sanding(2, "fillerLayer", "afterFiller", "afterFiller"),
    // 3. The brush lays the filler on.
    {.tool = "brush2",
     .area = "rect1",
     .fade = {.progress = {"fillerLayer", +kStep}, .threshold = kFadeInDone, .sound = "brushSound"},
     .completion = {hide("ind1"), setLayer("fillerLayer", 1.0f), removeDrag()},
     .action = "fillerLayer"},
    // 4-6. Three dents, in order.
    onEntry("hammer3", "rectIndRed1", when(&GM::countHammer, 0), "indRed1", "hammer1"),
    onEntry("hammer3", "rectIndRed2", when(&GM::countHammer, 1), "indRed2", "hammer2"),
    onEntry("hammer3", "rectIndRed3", when(&GM::countHammer, 2), "indRed3", "hammer3"),
    // 7-10. Screws, then wheels: wheel 1 first, wheel 2 next.
    onEntry("tyreTool2", "rectTyre1", when(&GM::countTyreTool, 1), "ind3", "openScrew1"),
    onEntry("tyreTool2", "rectTyre2", when(&GM::countTyreTool, 2), "ind4", "openScrew2"),
    onEntry("hammer4", "rectTyre1", when(&GM::countTyreTool, 1), "ind3", "openTyre1"),
    onEntry("hammer4", "rectTyre2", when(&GM::countTyreTool, 2), "ind4", "openTyre2"),
    // 11-12. New tyres: the first to wheel 2's place, the second to wheel 1's.
    onEntry("newTyre1", "rectTyre2", {}, "ind4", "placeNewTyre1"),
    onEntry("newTyre2", "rectTyre1", {}, "ind3", "placeNewTyre2"),
};

}  // namespace

const RuleSet& level1Rules() {
  static constexpr RuleSet set{scenes::kLevel1, kRules};
  return set;
}

}  // namespace bw
