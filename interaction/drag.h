// Drag: makes a tool sprite something a child can pick up, carry under the
// finger and put back. One class serves all three levels: its handlers look
// at the tool's name (or tag) and the loaded scene to know which indicator to
// show, what to stop and how to draw it; every drag frame then runs the
// level's tool-over-target rules (drag_rules.h).
#pragma once

#include "interaction/notification.h"
#include "platform/core/script.h"

namespace bw {

class Drag : public Script<Drag> {
 public:
  static constexpr std::string_view kClassName = "Drag";
  static constexpr bool kDraggableTool = true;  // the hints' hand carries it to its target

  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;

  Vec3 offset;                   // tool position minus the pointer's world point, at press
  Notification ActionDownEvent;  // end of every press
  Notification ActionMoveEvent;  // end of every drag frame
  Notification ActionUpEvent;    // end of every release

  /// Where the last pressed tool stood when it was pressed, shared by every
  /// Drag of the run (its GameContext): with one pointer, the release always
  /// puts back the last pressed tool.
  static Vec2& setPosOnUP();
};

/// The pointer's world point at depth 0, through the main camera.
Vec3 pointerWorld(const ScriptComponent& script);

}  // namespace bw
