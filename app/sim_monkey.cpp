// Simulator: the monkey (--monkey SEED), random taps and drags.
#include "app/sim.h"

namespace bw {

void Simulator::monkeyStep(double t) {
  if (!options_.monkey || t < monkeyNext_) return;
  if (runtime_->pointerHeld()) {
    pointerAt(PointerAction::Up, pointerWorld_);
    monkeyNext_ = t + monkeyRandom_.range(0.1f, 0.8f);
    return;
  }
  // Mostly aim at things that can be touched; sometimes anywhere on screen.
  std::vector<ObjectId> touchable;
  for (ObjectId id : runtime_->objects()) {
    if (runtime_->get(id)->collider && runtime_->activeInHierarchy(id)) touchable.push_back(id);
  }
  Vec2 at{monkeyRandom_.range(-5.3f, 5.3f), monkeyRandom_.range(-3.0f, 3.0f)};
  if (!touchable.empty() && monkeyRandom_.range(0.0f, 1.0f) < 0.7f) {
    auto i = static_cast<size_t>(monkeyRandom_.range(0.0f, 0.999f) * static_cast<float>(touchable.size()));
    at = runtime_->bounds(touchable[i]).center();
  }
  std::string op = monkeyRandom_.range(0.0f, 1.0f) < 0.6f ? "tap" : "drag";
  trace_->event("input", {{"op", std::string_view(op)}, {"x", double{at.x}}, {"y", double{at.y}}});
  pointerAt(PointerAction::Down, at);
  if (op == "tap") {
    releaseNextFrame_ = true;
    monkeyNext_ = t + monkeyRandom_.range(0.2f, 1.0f);
  } else {
    glide_.active = true;
    glide_.from = at;
    glide_.to.byName = false;
    glide_.to.world = {monkeyRandom_.range(-5.3f, 5.3f), monkeyRandom_.range(-3.0f, 3.0f)};
    glide_.framesDone = 0;
    glide_.framesTotal = static_cast<int>(monkeyRandom_.range(0.3f, 2.0f) * static_cast<float>(options_.fps));
    monkeyNext_ = t + static_cast<double>(glide_.framesTotal) / options_.fps + monkeyRandom_.range(0.0f, 3.0f);
  }
}

}  // namespace bw
