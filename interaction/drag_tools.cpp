// Choosing a tool row's indicators: see drag_tools.h.
#include "interaction/drag_tools.h"

namespace bw {

FixedList<const char*, 3> chooseIndicators(const IndicatorChoice& choice, const GameManager& gm) {
  FixedList<const char*, 3> out;
  for (const IndicatorOption& option : choice)
    if (option.guard.holds(gm)) out.push(option.name);
  return out;
}

}  // namespace bw
