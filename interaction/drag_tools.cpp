// The tool table, as data. One row per tool and scene; the press and release
// handlers of Drag apply every matching row in this order.
#include "interaction/drag_tools.h"

#include "state/scenes.h"

namespace bw {
namespace {

using By = IndicatorChoice::By;

IndicatorChoice fixed(const char* name) { return {By::Fixed, {name, nullptr, nullptr}}; }

const ToolRow kRows[] = {
    // Level 1
    {scenes::kLevel1, false, "sandPaper2", fixed("ind1"), "sandPaperSound", nullptr, std::nullopt},
    {scenes::kLevel1,
     false,
     "hammer3",
     {By::CountHammer, {"indRed1", "indRed2", "indRed3"}},
     nullptr,
     nullptr,
     std::nullopt},
    {scenes::kLevel1, false, "tyreTool2", {By::CountTyreTool, {"ind3", "ind4", nullptr}}, nullptr, nullptr, 10},
    {scenes::kLevel1, false, "hammer4", {By::CountTyreTool, {"ind3", "ind4", nullptr}}, nullptr, nullptr, 10},
    {scenes::kLevel1, false, "newTyre1", fixed("ind4"), nullptr, nullptr, 10},
    {scenes::kLevel1, false, "newTyre2", fixed("ind3"), nullptr, nullptr, 10},
    {scenes::kLevel1, false, "brush2", fixed("ind1"), "brushSound", nullptr, std::nullopt},
    // Level 2
    {scenes::kLevel2, true, "lightMudRemover", {By::MudLights, {"ind3", "ind4", nullptr}}, nullptr, "SprayCore1", 2},
    {scenes::kLevel2, false, "bottle2", fixed("ind5"), nullptr, "SprayCore2", 2},
    {scenes::kLevel2, false, "wiper", fixed("ind5"), nullptr, nullptr, 2},
    {scenes::kLevel2, true, "wipers", fixed("ind5"), nullptr, nullptr, 3},
    {scenes::kLevel2, false, "oilTray", fixed("ind7"), nullptr, nullptr, 2},
    {scenes::kLevel2, false, "screwDriver", fixed("ind8"), nullptr, nullptr, 2},
    {scenes::kLevel2, false, "kief", fixed("ind6"), nullptr, nullptr, std::nullopt},
    {scenes::kLevel2, false, "oilGallon", fixed("ind6"), nullptr, nullptr, std::nullopt},
    // Level 3
    {scenes::kLevel3, false, "stainRemover", fixed("ind3"), "spraySound", "sprayParticles", 2},
    {scenes::kLevel3, true, "glass", fixed("ind6"), nullptr, nullptr, 10},
};

}  // namespace

std::vector<const char*> IndicatorChoice::choose(const GameManager& gm) const {
  switch (by) {
    case By::Fixed:
      return {names[0]};
    case By::CountHammer:
      if (gm.countHammer >= 0 && gm.countHammer <= 2) return {names[gm.countHammer]};
      return {};
    case By::CountTyreTool:
      if (gm.countTyreTool == 1) return {names[0]};
      if (gm.countTyreTool == 2) return {names[1]};
      return {};
    case By::MudLights: {
      // Each flag is tested on its own: both set shows both lamps' markers.
      std::vector<const char*> out;
      if (gm.mudLightRight) out.push_back(names[0]);
      if (gm.mudLightLeft) out.push_back(names[1]);
      return out;
    }
  }
  return {};
}

std::span<const ToolRow> toolRows() { return kRows; }

}  // namespace bw
