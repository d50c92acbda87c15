// Drag1: the paint pipe's own drag. The pipe slides only sideways along the
// bus; while it is held, yellow paint streams, the paint sound plays and the
// sequence pipeAction fades the sanded filler ("afterFiller") away 0.01 every
// tenth of a second. When it is gone, level 1's paintPipe is called once and
// the pipe is done: it no longer follows the finger, so it can leave.
#pragma once

#include "interaction/notification.h"
#include "platform/core/script.h"

namespace bw {

class Drag1 : public Script<Drag1> {
 public:
  static constexpr std::string_view kClassName = "Drag1";
  static auto methods() {
    static const Method<Drag1> table[] = {method("pipeAction", &Drag1::pipeAction)};
    return std::span(table);
  }

  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  Sequence pipeAction();

  Vec3 offset;
  Notification ActionDownEvent;
  Notification ActionMoveEvent;
  Notification ActionUpEvent;
  /// Where the pipe stood when pressed; separate from Drag's, in the run's
  /// GameContext too.
  static Vec2& setPosOnUP();
  /// True once paintPipe has been called: the pipe's work is over.
  bool painted = false;

  /// The screen y every pipe world point uses (pixels): only the pointer's x counts.
  static constexpr float kPipeScreenY = -1.802666f;
};

// CollisionScript: a component without behaviour that authored objects may
// carry. Nothing attaches it and nothing reads it.
class CollisionScript : public Script<CollisionScript> {
 public:
  static constexpr std::string_view kClassName = "CollisionScript";
  bool isGerm1Remove = false;
  bool isGerm2Remove = false;
  bool isGerm3Remove = false;
  bool isGerm4Remove = false;
  bool isGerm5Remove = false;
};

}  // namespace bw
