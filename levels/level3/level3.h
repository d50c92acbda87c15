// Level 3, pipe, dents, stains and glass: its whole definition. The stain remover
// sprays the two stains off together: the second has no progress of its
// own. Either new windscreen pane completes the moment it reaches the
// windscreen; both share the indicator "ind6". The glass rules test the area
// first, for whatever tool is held in this level, so "rect2" is looked up on
// every drag frame here.
// The script's moves (scene_03.cpp) end where this file says things wait.
#pragma once

#include "interaction/level.h"
#include "levels/level3/scene_03.h"

namespace bw::level3 {

// [SECTION] Where the level puts things (world units)
inline constexpr float kPipeUp = -2.36f;    // y where the pipe stands while it washes
inline constexpr float kPipeDown = -4.82f;  // y below the stage
inline constexpr float kPanelDown = 1.65f;
inline constexpr float kPanelUp = 3.74f;
inline constexpr float kMachineUp = -2.339483f;
inline constexpr Vec2 kSecondDent{-1.419628f, -2.352142f};
inline constexpr float kMachineDown = -4.89f;
inline constexpr float kRemoverIn = 2.46453f;
inline constexpr float kRemoverOut = 5.62f;
inline constexpr float kCutterIn = -2.282091f;
inline constexpr float kSecondCut = -1.04f;
inline constexpr float kCutterOut = -5.07f;
inline constexpr float kBaseIn = 3.17f;
inline constexpr float kBaseOut = 6.0f;
inline constexpr Vec2 kGlass1Fitted{-5.08f, 1.264724f};  // on the base, local
inline constexpr Vec2 kGlass2Fitted{-3.77f, 1.273195f};

// [SECTION] The tool rows: what a press and a release do beyond the move
inline constexpr ToolRow kTools[] = {
    {.name = "stainRemover",
     .indicator = fixed("ind3"),
     .stopSound = "spraySound",
     .stopParticles = "sprayParticles",
     .releaseOrder = 2},
    {.tag = "glass", .indicator = fixed("ind6"), .releaseOrder = 10},
};

// [SECTION] Tool over target
inline constexpr float kStainStep = 0.008f;  // 113 working frames from alpha 1
inline constexpr float kFadeOutDone = 0.1f;

// A new pane on the windscreen. It was held, so its pulse stands paused
// wherever the press caught it; it settles to its own size before it slides
// into place.
constexpr DragRule fitPane(const char* pane) {
  return {.tool = pane,
          .area = "rect2",
          .completion = {hide("ind6"), removeDrag(), settlePulse()},
          .action = pane,
          .areaFirst = true};
}

inline constexpr DragRule kRules[] = {
    // 1. The remover sprays both stains off.
    {.tool = "stainRemover",
     .area = "rect1",
     .fade = {.progress = {"stain1", -kStainStep},
              .threshold = kFadeOutDone,
              .companions = {{"stain2", -kStainStep}},
              .sound = "spraySound",
              .particles = "sprayParticles"},
     .completion = {hide("ind3"), setLayer("stain1", 0.0f), setLayer("stain2", 0.0f), removeDrag()},
     .action = "stains"},
    // 2-3. The new panes, in the order the level hands them out.
    fitPane("glass1"),
    fitPane("glass2"),
};

// [SECTION] Where the level leaves its visitors once done with them (rest_places.h)
inline constexpr RestPlace kRestPlaces[] = {
    {"pipe", {}, kPipeDown},           {"msgDialouge", {}, kPanelUp},   {"dentMachine", {}, kMachineDown},
    {"stainRemover", kRemoverOut, {}}, {"glassCutter", kCutterOut, {}}, {"glassBase", kBaseOut, {}},
};

// [SECTION] The cutter's two runs along the drawn paths (path_walks.h)
inline constexpr PathWalk kPathWalks[] = {
    {.path = "path1", .walker = "glassCutter", .startX = kCutterIn, .startY = {}, .outline = "glassDamage1"},
    {.path = "path2",
     .walker = "glassCutter",
     .startX = kSecondCut,
     .startY = {},
     .after = "path1",
     .outline = "glassDamage2"},
};

// [SECTION] What a child can press or drag together, and where (live_groups.h)
inline constexpr LiveGroup kMoments[] = {
    {.moment = "the water pipe", .places = {{"pipe", {}, kPipeUp}}, .live = {"pipe"}},
    {.moment = "the first dent", .places = {{"dentMachine", {}, kMachineUp}}, .live = {"btnMachine"}},
    {.moment = "the second dent", .places = {{"dentMachine", kSecondDent.x, kSecondDent.y}}, .live = {"btnMachine"}},
    {.moment = "the stains", .places = {{"stainRemover", kRemoverIn}}, .live = {"stainRemover"}},
    {.moment = "the first cut", .places = {{"glassCutter", kCutterIn}}, .live = {"btnCutter"}},
    {.moment = "the second cut", .places = {{"glassCutter", kSecondCut}}, .live = {"btnCutter"}},
    {.moment = "the first pane", .places = {{"glassBase", kBaseIn}}, .live = {"glass1"}},
    {.moment = "the second pane", .places = {{"glassBase", kBaseIn}}, .live = {"glass2"}},
    {.moment = "the end", .live = {"nextButton"}},
};

inline constexpr Level kLevel{.script = Scene_03::kClassName,
                              .addScript = &addScriptOf<Scene_03>,
                              .rules = kRules,
                              .tools = kTools,
                              .restPlaces = kRestPlaces,
                              .moments = kMoments,
                              .pathWalks = kPathWalks};

}  // namespace bw::level3
