// Hints for a child who is stuck: after a while without input, a friendly
// hand shows the next move. The game says what the next move is (a hint
// source, from its rule tables, set on the script registry); the hints
// feature (care/hints.h) times the hint, draws the hand in the runtime's
// overlay and traces it. Nothing in the scene changes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace bw {

// What the hand does: glide from a tool to the middle of its target area and
// back, or tap a button.
struct HintPlan {
  std::string target;  // the area or button it points at (traced)
  std::string object;  // what the child moves or presses: the tool, or the button (traced)
  Vec2 from;           // world units
  Vec2 to;
  bool tap = false;  // tap at `to`; `from` is not used
};

// What a hint source may look at.
class HintScene {
 public:
  virtual ~HintScene() = default;
  virtual int sceneIndex() const = 0;
  virtual SceneObject find(std::string_view name) const = 0;
  /// Active objects carrying a live script that declares itself a tool the
  /// child drags (kDraggableTool), in scene order.
  virtual std::vector<SceneObject> tools() const = 0;
  /// Active objects with an enabled sprite button, in scene order.
  virtual std::vector<SceneObject> enabledButtons() const = 0;
};

/// The next move, or none (then no hint shows).
using HintSource = std::function<std::optional<HintPlan>(const HintScene& scene)>;

}  // namespace bw
