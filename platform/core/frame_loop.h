// FrameLoop: the game's logic in fixed steps, whatever the display does.
//
// The levels count frames (sanding is 300 of them), so a step is always the
// same length (1/60 s) and the game plays at one speed on a 30 Hz phone, a
// 60 Hz monitor and a 144 Hz tablet. Each display frame adds its length to
// the time owed; whole steps of it run, the rest waits for the next display
// frame. A display frame longer than `maxFrame` (a stall, a window drag)
// counts as that long, so a stall never turns into a burst of catch-up steps.
//
// Drawing: at most once per display frame, only after a step has run since
// the last drawing, and at most `maxDrawRate` times a second. drawDue() is
// the one place that says whether this display frame draws and presents.
//
// Both programs' loops use it: the window's (desktop and browser) with the
// display's measured frame times, the simulator with --display-hz.
#pragma once

namespace bw {

struct FrameLoopOptions {
  double step = 1.0 / 60.0;   // seconds of game logic per step
  double maxFrame = 0.1;      // seconds: a longer display frame counts as this long
  double maxDrawRate = 60.0;  // drawings per second at most
};

class FrameLoop {
 public:
  explicit FrameLoop(FrameLoopOptions options = {});

  /// A display frame `dt` seconds after the last one: how many logic steps
  /// to run now. The first call (dt 0) runs the game's first frame.
  int stepsFor(double dt);
  /// After this display frame's steps: whether to draw and present it.
  bool drawDue();
  double step() const { return options_.step; }

 private:
  FrameLoopOptions options_;
  double owed_;        // seconds of logic not yet stepped
  double drawCredit_;  // seconds of drawing time owed, at most two drawing intervals
  bool steppedSinceDraw_ = false;
};

}  // namespace bw
