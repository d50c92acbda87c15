// Drag1: the drag of a tool that paints while it is held, level 1's paint
// pipe. The tool slides only sideways along the bus, keeping its height.
// When it is the loaded level's paint tool (Level::paint), then while it is
// held its paint streams, its sound plays and the sequence pipeAction fades
// the level's layer (level 1: the sanded filler, "afterFiller") away 0.01
// every tenth of a second. When the layer is gone the level's action is
// called once (level 1's paintPipe) and the tool is done: it no longer
// follows the finger, so it can leave.
#pragma once

#include "interaction/notification.h"
#include "platform/core/script.h"

namespace bw {

class Drag1 : public Script<Drag1> {
 public:
  static constexpr std::string_view kClassName = "Drag1";
  static constexpr bool kDraggableTool = true;  // the hints' hand presses it
  static auto methods() {
    static const Method<Drag1> table[] = {method("pipeAction", &Drag1::pipeAction)};
    return std::span(table);
  }

  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  Sequence pipeAction();

  Vec3 offset;  // tool position minus the pointer's world point, at press
  Notification ActionDownEvent;
  Notification ActionMoveEvent;
  Notification ActionUpEvent;
  /// Where the pipe stood when pressed; separate from Drag's, in the run's
  /// GameContext too.
  static Vec2& setPosOnUP();
  /// True once the level's action has been called: the tool's work is over.
  bool painted = false;

 private:
  Vec3 heldAt_{};  // where the press found it: it slides at that height
};

}  // namespace bw
