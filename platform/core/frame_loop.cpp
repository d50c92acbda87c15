// FrameLoop: see frame_loop.h.
#include "platform/core/frame_loop.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace {

// Sums of display frame lengths written as doubles: a step due "now" is
// never lost to rounding.
constexpr double kStepSlack = 1e-9;  // seconds
// A display frame a little early still draws: vsync timings jitter.
constexpr double kDrawSlack = 0.25;  // of a drawing interval

}  // namespace

FrameLoop::FrameLoop(FrameLoopOptions options)
    : options_(options), owed_(options.step), drawCredit_(1.0 / options.maxDrawRate) {}

int FrameLoop::stepsFor(double dt) {
  double frame = std::clamp(dt, 0.0, options_.maxFrame);
  owed_ += frame;
  double interval = 1.0 / options_.maxDrawRate;
  // After a pause in drawing, one drawing comes at once, not a burst.
  drawCredit_ = std::min(2.0 * interval, drawCredit_ + frame);
  auto steps = static_cast<int>(std::floor((owed_ + kStepSlack) / options_.step));
  if (steps <= 0) return 0;
  owed_ = std::max(0.0, owed_ - steps * options_.step);
  steppedSinceDraw_ = true;
  return steps;
}

bool FrameLoop::drawDue() {
  double interval = 1.0 / options_.maxDrawRate;
  if (!steppedSinceDraw_ || drawCredit_ < interval * (1.0 - kDrawSlack)) return false;
  steppedSinceDraw_ = false;
  drawCredit_ = std::min(drawCredit_ - interval, interval);
  return true;
}

}  // namespace bw
