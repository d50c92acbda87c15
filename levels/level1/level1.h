// Level 1, body and wheel repair: its whole definition. The sandpaper sands
// the scratches on its first use and the filler on its second, told apart by
// countSandPaper; the brush lays the filler in between. The hammer knocks
// out three dents in order. The tyre tool, then the wheel hammer, work on
// wheel 1 and then wheel 2; the new tyres go on in the opposite order. The
// script's moves (scene_01.cpp) end where this file says things wait.
#pragma once

#include "interaction/level.h"
#include "levels/level1/scene_01.h"

namespace bw::level1 {

// [SECTION] Where the level puts things (world units). Tween names (T1..T16,
// W1..W19) follow the level's animation sheet.
inline constexpr float kRackIn = -2.38f;          // toolRack x when shown
inline constexpr float kRackOut = -7.24f;         // toolRack x when put away
inline constexpr float kSandPaperIn = 4.1f;       // T5: where the sandpaper waits, beside the bus's nose
inline constexpr float kSandPaperAside = 5.48f;   // T6: between its two uses
inline constexpr float kSandPaperOut = 6.0f;      // T7: done
inline constexpr float kHammerIn = 4.15f;         // T8, T9: where the hammers wait, beside the bus's nose
inline constexpr float kTrayIn = -2.686896f;      // T12: the filler tray with the brush
inline constexpr float kTrayOut = -3.78f;         // T14
inline constexpr float kPipeIn = -1.802666f;      // T15: the paint pipe
inline constexpr float kPipeOut = -6.82f;         // T16
inline constexpr float kMessageUp = 3.69f;        // T2: the message panel leaves
inline constexpr float kJackUp = 0.34f;           // W13, local: the bus is up
inline constexpr float kJackDown = -0.58f;        // W15, local: as authored
inline constexpr float kWrenchIn = 4.15f;         // W2: where the wheel wrench waits, beside the hammers' spot
inline constexpr float kWrenchOut = 6.0f;         // W10
inline constexpr float kWheelHammerOutX = -6.0f;  // W12
inline constexpr float kNewTyreIn = 3.480028f;    // W16, W18: where a new tyre waits

struct Dent {
  Vec2 at;     // T10: where the hammer strikes
  Vec2 leave;  // T11: where it waits afterwards
};
inline constexpr Vec2 kWrenchAside{4.15f, -0.45f};       // W9: wheel 1's screw is off: back to its spot
inline constexpr Vec2 kWheelHammerAside{4.15f, -0.45f};  // W11: wheel 1 is off: back to its spot
// The bus rides the jack up by W13's rise.
inline constexpr float kBusRise = kJackUp - kJackDown;
inline constexpr Dent kDents[3] = {
    {{-0.04f, -0.3f}, {4.15f, -0.7f}},  // turned over, its head is up: a little lower
    {{-1.4825f, -0.54f}, {4.15f, -0.7f}},
    {{-2.643f, -0.15f}, {6.29f, 0.77f}},
};

// [SECTION] Tool over target (the rules, in table order)
using GM = GameManager;

inline constexpr float kStep = 0.003f;       // alpha per working frame: 300 frames, 5 s at 60 fps
inline constexpr float kFadeOutDone = 0.1f;  // a fade-out is done at or below this alpha
inline constexpr float kFadeInDone = 0.9f;   // a fade-in is done at or above this alpha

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

inline constexpr DragRule kRules[] = {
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

// [SECTION] The tool rows: what a press and a release do beyond the move
// The dent the hammer is due at, by the dents done so far.
inline constexpr IndicatorChoice kDentMarks = {{when(&GM::countHammer, 0), "indRed1"},
                                               {when(&GM::countHammer, 1), "indRed2"},
                                               {when(&GM::countHammer, 2), "indRed3"}};
// The wheel being worked on.
inline constexpr IndicatorChoice kWheelMarks = {{when(&GM::countTyreTool, 1), "ind3"},
                                                {when(&GM::countTyreTool, 2), "ind4"}};
inline constexpr ToolRow kTools[] = {
    {.name = "sandPaper2", .indicator = fixed("ind1"), .stopSound = "sandPaperSound"},
    {.name = "hammer3", .indicator = kDentMarks},
    {.name = "tyreTool2", .indicator = kWheelMarks, .releaseOrder = 10},
    {.name = "hammer4", .indicator = kWheelMarks, .releaseOrder = 10},
    {.name = "newTyre1", .indicator = fixed("ind4"), .releaseOrder = 10},
    {.name = "newTyre2", .indicator = fixed("ind3"), .releaseOrder = 10},
    {.name = "brush2", .indicator = fixed("ind1"), .stopSound = "brushSound"},
};

// [SECTION] Where the level leaves its tools and the rack (rest_places.h)
inline constexpr RestPlace kRestPlaces[] = {
    {"toolRack", kRackOut, {}},           // T4
    {"msgDialouge", {}, kMessageUp},      // T2
    {"sandPaper2", kSandPaperAside, {}},  // T6, behind the door post
    {"sandPaper2", kSandPaperOut, {}},    // T7
    {"hammer3", kDents[2].leave.x, {}},   // T11 after the last dent
    {"tray2", {}, kTrayOut},              // T14
    {"paintPipe", {}, kPipeOut},          // T16
    {"tyreTool2", kWrenchOut, {}},        // W10
    {"hammer4", kWheelHammerOutX, {}},    // W12
};

// [SECTION] What a child can press or drag together, and where (live_groups.h)
inline constexpr LivePlace kBusUp{.object = "bus", .dy = kBusRise};
inline constexpr LiveGroup kMoments[] = {
    {.moment = "the rack",
     .places = {{"toolRack", kRackIn}},
     .live = {"sandPaper", "hammer1", "hammer2", "tray", "brush", "paintGun", "tyreTool", "tape"}},
    {.moment = "sanding", .places = {{"sandPaper2", kSandPaperIn}}, .live = {"sandPaper2"}},
    {.moment = "the first dent", .places = {{"hammer3", kHammerIn}}, .live = {"hammer3"}},
    // After a dent the hammer waits turned over (its last blow).
    {.moment = "the next dents",
     .places = {{.object = "hammer3", .x = kDents[0].leave.x, .y = kDents[0].leave.y, .flipped = true}},
     .live = {"hammer3"}},
    {.moment = "the filler", .places = {{"tray2", {}, kTrayIn}}, .live = {"brush2"}},
    {.moment = "painting", .places = {{"paintPipe", {}, kPipeIn}}, .live = {"paintPipe"}},
    {.moment = "the first pump", .live = {"lifterHandle"}},
    {.moment = "the first screw", .places = {kBusUp, {"tyreTool2", kWrenchIn}}, .live = {"tyreTool2"}},
    {.moment = "the second screw",
     .places = {kBusUp, {"tyreTool2", kWrenchAside.x, kWrenchAside.y}},
     .live = {"tyreTool2"}},
    {.moment = "the first wheel", .places = {kBusUp, {"hammer4", kHammerIn}}, .live = {"hammer4"}},
    {.moment = "the second wheel",
     .places = {kBusUp, {"hammer4", kWheelHammerAside.x, kWheelHammerAside.y}},
     .live = {"hammer4"}},
    {.moment = "the first new tyre", .places = {kBusUp, {"newTyre1", kNewTyreIn}}, .live = {"newTyre1"}},
    {.moment = "the second new tyre", .places = {kBusUp, {"newTyre2", kNewTyreIn}}, .live = {"newTyre2"}},
    {.moment = "the second pump", .places = {kBusUp}, .live = {"lifterHandle"}},
    // The bus is down: the handle stays turned over, the next button shows.
    {.moment = "the end", .places = {{.object = "lifterHandle", .flipped = true}}, .live = {"nextButton"}},
};

// [SECTION] The paint pipe (Drag1) paints the sanded filler over
inline constexpr PaintTool kPaintPipe{.tool = "paintPipe",
                                      .layer = "afterFiller",
                                      .particles = "yellow_paint",
                                      .sound = "paintSound",
                                      .painted = "paintPipe"};

inline constexpr Level kLevel{.script = Scene_01::kClassName,
                              .addScript = &addScriptOf<Scene_01>,
                              .rules = kRules,
                              .tools = kTools,
                              .restPlaces = kRestPlaces,
                              .moments = kMoments,
                              .paint = &kPaintPipe};

}  // namespace bw::level1
