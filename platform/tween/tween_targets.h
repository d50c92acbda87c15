// What the tween engine needs of the objects it animates. The runtime
// implements it; the engine knows nothing else of the runtime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ids.h"
#include "platform/core/math.h"

namespace bw {

class TweenTargets {
 public:
  /// Whether the object still exists (tweens of gone objects end).
  virtual bool exists(ObjectId id) const = 0;
  /// Position, local to the parent or in the world.
  virtual Vec3 position(ObjectId id, bool local) const = 0;
  virtual void setPosition(ObjectId id, Vec3 p, bool local) = 0;
  /// Rotation about z in degrees, local to the parent or in the world.
  virtual float rotation(ObjectId id, bool local) const = 0;
  virtual void setRotation(ObjectId id, float degrees, bool local) = 0;
  virtual Vec3 localScale(ObjectId id) const = 0;
  virtual void setLocalScale(ObjectId id, Vec3 s) = 0;
  /// Points of the current scene's path with this name, or null.
  virtual const std::vector<Vec3>* pathPoints(std::string_view name) const = 0;
  /// A one-pass tween ended: call `method` on the object that asked for it.
  virtual void sendCompletion(ObjectId caller, const std::string& method) = 0;

 protected:
  ~TweenTargets() = default;
};

}  // namespace bw
