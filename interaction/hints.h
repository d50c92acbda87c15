// The next move, for the hand that shows an idle child what to do: a live
// tool (one carrying its Drag) whose rule of this level can work now glides
// to the middle of that rule's target area; otherwise the pulsing button
// nearest the middle of the stage (the main thing to press) is tapped.
#pragma once

#include <optional>

#include "platform/core/script.h"

namespace bw {

std::optional<HintPlan> nextMoveHint(const HintScene& scene);

}  // namespace bw
