// Level 2, bumpers, lamps, windscreen and engine oil: its whole definition. One spray bottle
// foams the right head-lamp, then the left; the cloth wipes the right, then
// the left: both tools use both lamp areas, and the GameManager flags alone
// say which lamp is due. The second bottle wets the windscreen and the wiper
// tool wipes it. The rest complete as they reach their spot: a car wiper on
// the windscreen, the oil tray, the screwdriver at the drain hole, and kief
// and the oil gallon at the filler.
// The script's moves (scene_02.cpp) end where this file says things wait.
#pragma once

#include "interaction/level.h"
#include "levels/level2/scene_02.h"

namespace bw::level2 {

// [SECTION] Where the level puts things (world units)
inline constexpr float kToolIn = 1.79f;     // x where the bottles, cloth and wiper tool wait
inline constexpr float kBottleOut = 5.14f;  // x where a used bottle is put away
inline constexpr float kToolOut = 6.0f;     // x where the cloth and wiper tool go
inline constexpr float kRackOut = 7.72f;    // x where the car-wiper rack goes
inline constexpr float kDriverWait = 2.405402f;
inline constexpr Vec2 kDrainHole{-1.465742f, -1.3421f};
inline constexpr Vec2 kUnderHole{-1.223169f, -1.953673f};
inline constexpr Vec2 kFiller{-1.706232f, -0.2366814f};
inline constexpr Vec2 kOverKief{-0.6965573f, 0.5171296f};
inline constexpr float kPartIn = 2.41f;  // x where kief and the gallon wait
inline constexpr float kPartOut = 5.86f;
inline constexpr float kBumperRackIn = 2.84f;  // x where the bumper rack waits
inline constexpr float kBumperRackOut = 6.502f;
inline constexpr float kWiperRackIn = 2.7f;  // x where the car-wiper rack waits
inline constexpr float kTrayIn = 3.176842f;  // x where the oil tray waits
inline constexpr float kDriverOut = 5.04f;
inline constexpr float kTrayOut = -4.0f;
inline constexpr float kPanelUp = 3.75f;
inline constexpr float kGallonTilt = 111.3655f;

// [SECTION] The tool rows: what a press and a release do beyond the move
using GM = GameManager;

// The head-lamp the light tools are due at; both flags set shows both.
inline constexpr IndicatorChoice kLampMarks = {{when(&GM::mudLightRight), "ind3"}, {when(&GM::mudLightLeft), "ind4"}};
inline constexpr ToolRow kTools[] = {
    {.tag = "lightMudRemover", .indicator = kLampMarks, .stopParticles = "SprayCore1", .releaseOrder = 2},
    {.name = "bottle2", .indicator = fixed("ind5"), .stopParticles = "SprayCore2", .releaseOrder = 2},
    {.name = "wiper", .indicator = fixed("ind5"), .releaseOrder = 2},
    {.tag = "wipers", .indicator = fixed("ind5"), .releaseOrder = 3},
    {.name = "oilTray", .indicator = fixed("ind7"), .releaseOrder = 2},
    {.name = "screwDriver", .indicator = fixed("ind8"), .releaseOrder = 2},
    {.name = "kief", .indicator = fixed("ind6")},
    {.name = "oilGallon", .indicator = fixed("ind6")},
};

// [SECTION] Tool over target

inline constexpr float kLampStep = 0.008f;   // foam and mud: 113 working frames
inline constexpr float kWaterStep = 0.003f;  // windscreen water: 300 working frames
inline constexpr float kFadeOutDone = 0.1f;
inline constexpr float kFadeInDone = 0.9f;

// A head-lamp as the light tools see it. The scene names the mud layer and
// the level script names its action after the lamp, so the same text fills
// two roles; each has its own field here.
struct Lamp {
  const char* area = nullptr;       // where the cloth must be
  bool GM::*due = nullptr;          // set while this lamp is the light tools' target
  const char* mud = nullptr;        // the mud layer the cloth wipes away
  const char* indicator = nullptr;  // the mark on the lamp
  const char* foam = nullptr;       // the bottle's foam, wiped off with the mud
  const char* wiped = nullptr;      // the level script's action once it is clean
};
inline constexpr Lamp kRightLamp{.area = "rectLightRight",
                                 .due = &GM::mudLightRight,
                                 .mud = "mudLightRight",
                                 .indicator = "ind3",
                                 .foam = "bubbleLayer1",
                                 .wiped = "mudLightRight"};
inline constexpr Lamp kLeftLamp{.area = "rectLightLeft",
                                .due = &GM::mudLightLeft,
                                .mud = "mudLightLeft",
                                .indicator = "ind4",
                                .foam = "bubbleLayer2",
                                .wiped = "mudLightLeft"};

// The cloth wipes a lamp's mud and foam away.
constexpr DragRule wipeLamp(const Lamp& lamp) {
  return {.tool = "cloth",
          .area = lamp.area,
          .guard = when(lamp.due),
          .fade = {.progress = {lamp.mud, -kLampStep}, .threshold = kFadeOutDone},
          .completion = {setFlag(lamp.due, false), hide(lamp.indicator), setLayer(lamp.mud, 0.0f),
                         setLayer(lamp.foam, 0.0f)},
          .action = lamp.wiped};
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

inline constexpr DragRule kRules[] = {
    // 1-2. The cloth wipes the right lamp, then the left.
    wipeLamp(kRightLamp),
    wipeLamp(kLeftLamp),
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

// [SECTION] Where the level leaves its tools and racks (rest_places.h)
inline constexpr RestPlace kRestPlaces[] = {
    {"bumperBase", kBumperRackOut, {}},
    {"bottle1", kBottleOut, {}},
    {"cloth", kToolOut, {}},
    {"bottle2", kBottleOut, {}},
    {"wiper", kToolOut, {}},
    {"wiperBase", kRackOut, {}},
    {"msgDialouge", {}, kPanelUp},
    {"oilTray", {}, kTrayOut},
    {"screwDriver", kDriverOut, {}},
    {"kief", kPartOut, {}},
    {"oilGallon", kPartOut, {}, kGallonTilt},
};

// [SECTION] What a child can press or drag together, and where (live_groups.h)
inline constexpr LiveGroup kMoments[] = {
    {.moment = "the damaged bumper", .live = {"bumperDamage"}},
    {.moment = "the bumper rack",
     .places = {{"bumperBase", kBumperRackIn}},
     .live = {"buttonBumper1", "buttonBumper2", "buttonBumper3"}},
    {.moment = "the first spray", .places = {{"bottle1", kToolIn}}, .live = {"bottle1"}},
    {.moment = "the cloth", .places = {{"cloth", kToolIn}}, .live = {"cloth"}},
    {.moment = "the second spray", .places = {{"bottle2", kToolIn}}, .live = {"bottle2"}},
    {.moment = "the wiper tool", .places = {{"wiper", kToolIn}}, .live = {"wiper"}},
    {.moment = "the car wipers", .places = {{"wiperBase", kWiperRackIn}}, .live = {"carWiper1", "carWiper2"}},
    {.moment = "the bonnet", .live = {"bonutButton"}},
    {.moment = "the oil tray", .places = {{"oilTray", kTrayIn}}, .live = {"oilTray"}},
    {.moment = "the drain plug",
     .places = {{"oilTray", kUnderHole.x, kUnderHole.y}, {"screwDriver", kDriverWait}},
     .live = {"screwDriver"}},
    {.moment = "the funnel", .places = {{"kief", kPartIn}}, .live = {"kief"}},
    {.moment = "the gallon", .places = {{"kief", kFiller.x, kFiller.y}, {"oilGallon", kPartIn}}, .live = {"oilGallon"}},
    {.moment = "the end", .live = {"nextButton"}},
};

inline constexpr Level kLevel{.script = Scene_02::kClassName,
                              .addScript = &addScriptOf<Scene_02>,
                              .rules = kRules,
                              .tools = kTools,
                              .restPlaces = kRestPlaces,
                              .moments = kMoments};

}  // namespace bw::level2
