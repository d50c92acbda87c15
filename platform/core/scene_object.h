// SceneObject: a handle to a scene object, as find("name") returns it.
//
// Nothing is cached: a handle is an id plus the slot's generation. The first
// operation on a handle whose object does not exist (never found, or
// destroyed since) throws ScriptError; the runtime catches it at the edge of
// the current handler or sequence step, logs it and stops only that work.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/ids.h"
#include "platform/core/math.h"

namespace bw {

class Runtime;
class ScriptComponent;
struct ObjectRecord;

bool isRemoved(const ScriptComponent& component);

// A failed operation on a scene object: the object is missing, or it lacks
// the component the operation needs. what() reads e.g.
// `object "hammer1" not found` or `object "rect1" has no sprite`.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneObject {
 public:
  SceneObject() = default;
  SceneObject(Runtime* runtime, ObjectId id, std::string_view lookedUpName);

  /// True while the object is alive (not yet destroyed).
  bool exists() const;
  ObjectId id() const { return id_; }
  const std::string& name() const;
  const std::string& tag() const;

  bool activeSelf() const;
  void setActive(bool active) const;

  // Transform. World values go through the parent chain.
  Vec3 position() const;
  void setPosition(Vec3 world) const;
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 local) const;
  Vec3 localScale() const;
  void setLocalScale(Vec3 scale) const;
  /// Scripts set 2D scales: (x, y) with z = 0.
  void setLocalScale(float x, float y) const { setLocalScale(Vec3{x, y, 0.0f}); }
  float rotation() const;  // world angle about z, degrees
  void setRotation(float degrees) const;
  float localRotation() const;
  void setLocalRotation(float degrees) const;
  void rotate(float degrees) const;  // turn about its own z axis
  /// Re-parent, keeping the world position, angle and scale.
  void setParent(const SceneObject& parent) const;

  // Sprite and renderer.
  Color color() const;
  void setColor(Color c) const;
  int sortingOrder() const;
  void setSortingOrder(int order) const;
  Rect bounds() const;  // world axis-aligned box of what is drawn
  /// Show the sprite's authored frame of that name (its picture and size).
  void setSpriteFrame(std::string_view frame) const;

  // Sprite button.
  bool buttonEnabled() const;
  void setButtonEnabled(bool enabled) const;

  // Sound source and particle effect.
  void playSound() const;
  void stopSound() const;
  bool soundPlaying() const;
  void playParticles() const;
  void stopParticles() const;
  bool particlesPlaying() const;

  // UI text.
  void setText(std::string_view text) const;
  /// The picture a raw-image UI element shows (a file under sprites/); empty
  /// shows nothing.
  void setRawImage(std::string_view image) const;

  // Components. Adding is immediate; removing takes effect at the end of the
  // frame (the component still answers until then).
  template <class T>
  T& addComponent() const;
  template <class T>
  T* getComponent() const;
  template <class T>
  void removeComponent() const;

  /// A 2D rigid body: the object falls under gravity from now on.
  void addBody2D() const;
  /// A 3D rigid body: the same fall, by the runtime's own integrator.
  void addBody3D() const;

  /// Destroy at the end of the frame; no more calls reach it meanwhile.
  void destroy() const;
  /// Keep this object (and its children) through scene loads.
  void keepAlive() const;

  /// Throws ScriptError now when the object does not exist (a handler that
  /// must stop before its first real operation calls this).
  void ensure() const { data(); }

  /// The runtime's record of the object; throws ScriptError when it does not
  /// exist. For platform code: game code works through the calls above.
  ObjectRecord& data() const;

 private:
  Runtime* runtime_ = nullptr;
  ObjectId id_;
  std::string missing_;  // the name that was looked up, when nothing was found

  ScriptComponent& attach(std::unique_ptr<ScriptComponent> component) const;
  std::span<const std::unique_ptr<ScriptComponent>> scripts() const;
  void detach(ScriptComponent& component) const;
};

// [SECTION] Template definitions

template <class T>
T& SceneObject::addComponent() const {
  return static_cast<T&>(attach(std::make_unique<T>()));
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& s : scripts()) {
    if (auto* t = dynamic_cast<T*>(s.get())) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::removeComponent() const {
  for (const auto& s : scripts()) {
    if (auto* t = dynamic_cast<T*>(s.get()); t && !isRemoved(*t)) {
      detach(*t);
      return;
    }
  }
}

}  // namespace bw
