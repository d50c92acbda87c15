// Level 2's rules (scene index 3; actions on Scene_02). One spray bottle
// foams the right head-lamp, then the left; the cloth wipes the right, then
// the left: both tools use both lamp areas, and the GameManager flags alone
// say which lamp is due. The second bottle wets the windscreen and the wiper
// tool wipes it. The rest complete as they reach their spot: a car wiper on
// the windscreen, the oil tray, the screwdriver at the drain hole, and kief
// and the oil gallon at the filler.
#include "interaction/drag_rules.h"
#include "state/scenes.h"

namespace bw {
namespace {

using GM = GameManager;

constexpr float kLampStep = 0.008f;   // foam and mud: 113 working frames
constexpr float kWaterStep = 0.003f;  // windscreen water: 300 working frames
constexpr float kFadeOutDone = 0.1f;
constexpr float kFadeInDone = 0.9f;

// The cloth wipes a lamp's mud and foam away.
constexpr DragRule wipeLamp(const char* area, bool GM::*due, const char* mud, const char* indicator, const char* foam,
                            const char* action) {
  return {.tool = "cloth",
          .area = area,
          .guard = when(due),
          .fade = {.progress = {mud, -kLampStep}, .threshold = kFadeOutDone},
          .completion = {setFlag(due, false), hide(indicator), setLayer(mud, 0.0f), setLayer(foam, 0.0f)},
          .action = action};
}

// A tool that does its work the moment it reaches its spot.
constexpr DragRule onEntry(const char* tool, const char* area, const char* indicator, const char* action) {
  return {.tool = tool, .area = area, .completion = {removeDrag(), hide(indicator)}, .action = action};
}

// A car wiper on the windscreen: once one is fitted, the other can no
// longer be picked up, so the bonnet steps run once.
constexpr DragRule fitWiper(const char* tool, const char* other, const char* action) {
  return {.tool = tool,
          .area = "rectMirror",
          .completion = {removeDrag(), hide("ind5"), removeDragOf(other)},
          .action = action};
}

constexpr DragRule kRules[] = {
    // 1-2. The cloth wipes the right lamp, then the left.
    wipeLamp("rectLightRight", &GM::mudLightRight, "mudLightRight", "ind3", "bubbleLayer1", "mudLightRight"),
    wipeLamp("rectLightLeft", &GM::mudLightLeft, "mudLightLeft", "ind4", "bubbleLayer2", "mudLightLeft"),
    // 3. The bottle foams the right lamp and hands over to the left one.
    {.tool = "bottle1",
     .area = "rectLightRight",
     .guard = when(&GM::mudLightRight),
     .fade = {.progress = {"bubbleLayer1", +kLampStep},
              .threshold = kFadeInDone,
              .sound = "spraySound",
              .particles = "SprayCore1"},
     .completion = {setFlag(&GM::mudLightRight, false), setFlag(&GM::mudLightLeft, true), hide("ind3"), show("ind4"),
                    setLayer("bubbleLayer1", 1.0f)}},
    // 4. The bottle foams the left lamp and is done.
    {.tool = "bottle1",
     .area = "rectLightLeft",
     .guard = when(&GM::mudLightLeft),
     .fade = {.progress = {"bubbleLayer2", +kLampStep},
              .threshold = kFadeInDone,
              .sound = "spraySound",
              .particles = "SprayCore1"},
     .completion = {setFlag(&GM::mudLightLeft, false), removeDrag(), hide("ind4"), setLayer("bubbleLayer2", 1.0f)},
     .action = "bottle1"},
    // 5. The second bottle wets the windscreen.
    {.tool = "bottle2",
     .area = "rectMirror",
     .fade = {.progress = {"mirrorWaterLayer", +kWaterStep},
              .threshold = kFadeInDone,
              .sound = "spraySound",
              .particles = "SprayCore2"},
     .completion = {hide("ind5"), setLayer("mirrorWaterLayer", 1.0f), removeDrag()},
     .action = "bottle2"},
    // 6. The wiper tool wipes the dirt and the water off.
    {.tool = "wiper",
     .area = "rectMirror",
     .fade = {.progress = {"mirrorDustLayer", -kLampStep},
              .threshold = kFadeOutDone,
              .companions = {{"mirrorWaterLayer", -kLampStep}},
              .sound = "wiperSound"},
     .completion = {hide("ind5"), setLayer("mirrorDustLayer", 0.0f), removeDrag(), setLayer("mirrorWaterLayer", 0.0f)},
     .action = "wiper"},
    // 7-8. Either car wiper on the windscreen.
    fitWiper("carWiper1", "carWiper2", "carWiper1"),
    fitWiper("carWiper2", "carWiper1", "carWiper2"),
    // 9. The oil tray goes under the car, drawn behind it.
    {.tool = "oilTray",
     .area = "rectOilTray",
     .completion = {removeDrag(), setOrder(2), hide("ind7")},
     .action = "oilTray"},
    // 10-12. The screwdriver at the drain hole; kief, then the gallon, at the filler.
    onEntry("screwDriver", "rectOilHole", "ind8", "screwDriver"),
    onEntry("kief", "rectKief", "ind6", "kief"),
    onEntry("oilGallon", "rectKief", "ind6", "oilGallon"),
};

}  // namespace

const RuleSet& level2Rules() {
  static constexpr RuleSet set{scenes::kLevel2, kRules};
  return set;
}

}  // namespace bw
