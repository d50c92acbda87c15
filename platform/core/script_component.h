// Script components. Every game script derives from Script<Self>, which gives
// it the runtime calls (awake, start, update, pointer, onDestroy) and one
// table of callable names:
//
//   class Scene_01 : public Script<Scene_01> {
//    public:
//     static constexpr std::string_view kClassName = "Scene_01";
//     static auto methods() {
//       static const Method<Scene_01> table[] = {
//           method("scratches", &Scene_01::scratches),
//           method("showToolsRack", &Scene_01::showToolsRack),  // a Sequence
//       };
//       return std::span(table);
//     }
//     static auto fields() { ... }   // optional: authored settings
//
// Button messages, tween completion calls, delayed and repeating calls and
// sequence starts all go through that table. An unknown name is logged.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/core/hints.h"
#include "platform/core/ids.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/tween/tween.h"

namespace bw {

class Random;
class Runtime;
class Settings;

// An authored field value as the scene file gives it.
using FieldValue = std::variant<bool, int64_t, double, std::string>;

class ScriptComponent {
 public:
  virtual ~ScriptComponent() = default;

  virtual std::string_view className() const = 0;

  // Runtime calls. awake: the object (or this component) was created. start:
  // the scene started, or the frame after this component was added.
  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void pointerDown() {}
  virtual void pointerDrag() {}
  virtual void pointerUp() {}
  virtual void onDestroy() {}

  /// Call a method, or start a sequence, by its table name. False if unknown.
  /// `text` goes to methods that take one (ad placements, reward labels);
  /// methods without one ignore it.
  virtual bool invokeByName(std::string_view name, const std::string& text = {}) = 0;
  virtual bool hasMethod(std::string_view name) const = 0;
  /// The script answers pointer presses, drags or releases (it overrides one
  /// of the pointer calls): a press on its object does something.
  virtual bool takesPointer() const = 0;
  /// A tool the child drags to where it works (the hints' hand shows the
  /// way): a class says so with `static constexpr bool kDraggableTool = true`.
  virtual bool draggableTool() const = 0;
  /// Set an authored field; returns an error text, or empty on success.
  virtual std::string setField(std::string_view name, const FieldValue& value) = 0;

  // [SECTION] Helpers for scripts
  SceneObject sceneObject() const;
  SceneObject find(std::string_view name) const;
  int sceneIndex() const;
  void loadScene(int buildIndex) const;

  /// Call `method` by name on the first script of `target` that knows it
  /// (only scripts of class `scriptClass`, when given); an unknown name is
  /// logged. Throws ScriptError when the target is missing.
  void sendMessage(const SceneObject& target, std::string_view method, std::string_view scriptClass = {}) const;
  /// Open a web address in the system's browser or store.
  void openUrl(const std::string& url) const;
  const Settings& settings() const;
  Random& random() const;

  /// Track one pointer only (false), or every finger (true).
  void setMultiTouch(bool enabled) const;
  /// The pointer's current position on screen, pixels from the bottom-left.
  Vec2 pointerScreen() const;
  /// A screen point (pixels, with a depth) to world units through the camera.
  Vec3 screenToWorld(Vec3 screen) const;

  /// Start a sequence of this script by name; it runs to its first wait now.
  void startSequence(std::string_view name);
  /// End every run of this script's sequence `name`.
  void stopSequence(std::string_view name);
  /// Call method `name` once after `delay` seconds.
  void invoke(std::string_view name, float delay);
  /// Call method `name` after `firstDelay`, then every `period` seconds.
  void invokeRepeating(std::string_view name, float firstDelay, float period);

  /// Animate `target`. A completion call named in the options goes to this
  /// script's object.
  void tween(const SceneObject& target, const TweenRequest& request);
  void pauseTweens(const SceneObject& target);
  void resumeTweens(const SceneObject& target);
  void stopTweens(const SceneObject& target);

  bool isRemoved() const { return removed_; }

 protected:
  // Used by Script<T> to hand a freshly made coroutine to the runtime.
  void runSequence(std::string_view name, Sequence seq);

 private:
  friend class Runtime;
  Runtime* runtime_ = nullptr;
  ObjectId object_;
  uint64_t serial_ = 0;  // unique for the process; ties scheduled work to this component
  bool started_ = false;
  bool removed_ = false;  // removal requested; takes effect at the end of the frame
};

template <class T>
struct Method {
  std::string_view name;
  void (T::*call)() = nullptr;
  Sequence (T::*sequence)() = nullptr;
  void (T::*withText)(const std::string&) = nullptr;
};

template <class T>
constexpr Method<T> method(std::string_view name, void (T::*fn)()) {
  return {name, fn, nullptr, nullptr};
}
template <class T>
constexpr Method<T> method(std::string_view name, Sequence (T::*fn)()) {
  return {name, nullptr, fn, nullptr};
}
template <class T>
constexpr Method<T> method(std::string_view name, void (T::*fn)(const std::string&)) {
  return {name, nullptr, nullptr, fn};
}

template <class T>
struct Field {
  std::string_view name;
  std::variant<bool T::*, int32_t T::*, float T::*, std::string T::*> member;
};

template <class T>
constexpr Field<T> field(std::string_view name, bool T::*m) {
  return {name, m};
}
template <class T>
constexpr Field<T> field(std::string_view name, int32_t T::*m) {
  return {name, m};
}
template <class T>
constexpr Field<T> field(std::string_view name, float T::*m) {
  return {name, m};
}
template <class T>
constexpr Field<T> field(std::string_view name, std::string T::*m) {
  return {name, m};
}

template <class T>
class Script : public ScriptComponent {
 public:
  std::string_view className() const override { return T::kClassName; }

  bool takesPointer() const override {
    // A class that declares a pointer call has its own member there; one
    // that does not sees the base class's empty one.
    using Base = void (ScriptComponent::*)();
    return !std::is_same_v<decltype(&T::pointerDown), Base> || !std::is_same_v<decltype(&T::pointerDrag), Base> ||
           !std::is_same_v<decltype(&T::pointerUp), Base>;
  }

  bool draggableTool() const override {
    if constexpr (requires { T::kDraggableTool; }) {
      return T::kDraggableTool;
    } else {
      return false;
    }
  }

  bool invokeByName(std::string_view name, const std::string& text = {}) override {
    if constexpr (requires { T::methods(); }) {
      for (const Method<T>& m : T::methods()) {
        if (m.name != name) continue;
        T* self = static_cast<T*>(this);
        if (m.call) {
          (self->*m.call)();
        } else if (m.withText) {
          (self->*m.withText)(text);
        } else {
          runSequence(m.name, (self->*m.sequence)());
        }
        return true;
      }
    }
    return false;
  }

  bool hasMethod(std::string_view name) const override {
    if constexpr (requires { T::methods(); }) {
      for (const Method<T>& m : T::methods())
        if (m.name == name) return true;
    }
    return false;
  }

  std::string setField(std::string_view name, const FieldValue& value) override {
    if constexpr (requires { T::fields(); }) {
      for (const Field<T>& f : T::fields()) {
        if (f.name != name) continue;
        return std::visit([&](auto member) { return assign(static_cast<T*>(this)->*member, value); }, f.member);
      }
    }
    return "unknown field \"" + std::string(name) + "\"";
  }

 private:
  static std::string assign(bool& out, const FieldValue& v) {
    if (auto* b = std::get_if<bool>(&v)) {
      out = *b;
      return {};
    }
    return "expects true or false";
  }
  static std::string assign(int32_t& out, const FieldValue& v) {
    if (auto* i = std::get_if<int64_t>(&v); i && *i >= INT32_MIN && *i <= INT32_MAX) {
      out = static_cast<int32_t>(*i);
      return {};
    }
    return "expects a whole number";
  }
  static std::string assign(float& out, const FieldValue& v) {
    if (auto* d = std::get_if<double>(&v)) {
      out = static_cast<float>(*d);
      return {};
    }
    if (auto* i = std::get_if<int64_t>(&v)) {
      out = static_cast<float>(*i);
      return {};
    }
    return "expects a number";
  }
  static std::string assign(std::string& out, const FieldValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) {
      out = *s;
      return {};
    }
    return "expects a string";
  }
};

// A scene object a script looks up by name, and what it needs it to carry.
// The scene checker holds every authored scene to these.
// A Path is a drawn path of the scene by that name, not an object.
enum class Needs { Object, Sprite, Button, Sound, Particles, Text, RawImage, Path };
struct Lookup {
  std::string_view name;
  Needs needs = Needs::Object;
  std::string_view frame{};  // a named frame the object's sprite must carry
};

// Makes script components by class name, for the scene loader and for
// scripts that attach components at run time.
class ScriptRegistry {
 public:
  using Factory = std::function<std::unique_ptr<ScriptComponent>()>;
  using Lookups = std::span<const Lookup> (*)();

  template <class T>
  void add() {
    Entry e;
    e.make = [] { return std::make_unique<T>(); };
    if constexpr (requires { T::lookups(); }) e.lookups = [] { return std::span<const Lookup>(T::lookups()); };
    factories_[std::string(T::kClassName)] = std::move(e);
  }
  std::unique_ptr<ScriptComponent> make(std::string_view className) const;
  bool has(std::string_view className) const { return factories_.find(className) != factories_.end(); }
  /// The names a script class looks up (empty when it declares none).
  std::span<const Lookup> lookups(std::string_view className) const;
  /// Where the runtime's hints learn the next move (the game's rule tables).
  void setHintSource(HintSource source) { hintSource_ = std::move(source); }
  const HintSource& hintSource() const { return hintSource_; }

 private:
  struct Entry {
    Factory make;
    Lookups lookups = nullptr;
  };
  HintSource hintSource_;
  std::map<std::string, Entry, std::less<>> factories_;
};

}  // namespace bw
