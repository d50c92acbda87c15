// The tool table, as data. One row per tool and scene; the press and release
// handlers of Drag apply every matching row in this order.
#include "interaction/drag_tools.h"

#include "state/scenes.h"

namespace bw {
namespace {

using GM = GameManager;
using scenes::kLevel1;
using scenes::kLevel2;
using scenes::kLevel3;

constexpr IndicatorChoice fixed(const char* name) { return {{.name = name}}; }

// The dent the hammer is due at, by the dents done so far.
constexpr IndicatorChoice kDentMarks = {{when(&GM::countHammer, 0), "indRed1"},
                                        {when(&GM::countHammer, 1), "indRed2"},
                                        {when(&GM::countHammer, 2), "indRed3"}};
// The wheel being worked on.
constexpr IndicatorChoice kWheelMarks = {{when(&GM::countTyreTool, 1), "ind3"}, {when(&GM::countTyreTool, 2), "ind4"}};
// The head-lamp the light tools are due at; both flags set shows both.
constexpr IndicatorChoice kLampMarks = {{when(&GM::mudLightRight), "ind3"}, {when(&GM::mudLightLeft), "ind4"}};

constexpr ToolRow kRows[] = {
    // Level 1
    {.scene = kLevel1, .name = "sandPaper2", .indicator = fixed("ind1"), .stopSound = "sandPaperSound"},
    {.scene = kLevel1, .name = "hammer3", .indicator = kDentMarks},
    {.scene = kLevel1, .name = "tyreTool2", .indicator = kWheelMarks, .releaseOrder = 10},
    {.scene = kLevel1, .name = "hammer4", .indicator = kWheelMarks, .releaseOrder = 10},
    {.scene = kLevel1, .name = "newTyre1", .indicator = fixed("ind4"), .releaseOrder = 10},
    {.scene = kLevel1, .name = "newTyre2", .indicator = fixed("ind3"), .releaseOrder = 10},
    {.scene = kLevel1, .name = "brush2", .indicator = fixed("ind1"), .stopSound = "brushSound"},
    // Level 2
    {.scene = kLevel2,
     .tag = "lightMudRemover",
     .indicator = kLampMarks,
     .stopParticles = "SprayCore1",
     .releaseOrder = 2},
    {.scene = kLevel2, .name = "bottle2", .indicator = fixed("ind5"), .stopParticles = "SprayCore2", .releaseOrder = 2},
    {.scene = kLevel2, .name = "wiper", .indicator = fixed("ind5"), .releaseOrder = 2},
    {.scene = kLevel2, .tag = "wipers", .indicator = fixed("ind5"), .releaseOrder = 3},
    {.scene = kLevel2, .name = "oilTray", .indicator = fixed("ind7"), .releaseOrder = 2},
    {.scene = kLevel2, .name = "screwDriver", .indicator = fixed("ind8"), .releaseOrder = 2},
    {.scene = kLevel2, .name = "kief", .indicator = fixed("ind6")},
    {.scene = kLevel2, .name = "oilGallon", .indicator = fixed("ind6")},
    // Level 3
    {.scene = kLevel3,
     .name = "stainRemover",
     .indicator = fixed("ind3"),
     .stopSound = "spraySound",
     .stopParticles = "sprayParticles",
     .releaseOrder = 2},
    {.scene = kLevel3, .tag = "glass", .indicator = fixed("ind6"), .releaseOrder = 10},
};

}  // namespace

FixedList<const char*, 3> chooseIndicators(const IndicatorChoice& choice, const GameManager& gm) {
  FixedList<const char*, 3> out;
  for (const IndicatorOption& option : choice)
    if (option.guard.holds(gm)) out.push(option.name);
  return out;
}

std::span<const ToolRow> toolRows() { return kRows; }

}  // namespace bw
