// SceneObject operations. Each checks that the object (and the component it
// needs) exists, and throws ScriptError otherwise.
#include "platform/core/scene_object.h"

#include "platform/core/runtime.h"

namespace bw {
namespace {

// Turns calls on an object handle into work on the runtime's record of that object. Values the
// record holds itself, such as the local transform or the sprite's colour, are read and written in
// place through data(). World transforms, parenting, sound, bodies and destruction go to the
// runtime by id, after data() has shown that the object exists. Calls that depend on a component
// add need(), which picks it out of the record. Setters are const because they change the record
// and leave the handle as it was.
[[noreturn]] void missingComponent(const ObjectRecord& o, const char* what) {
  throw ScriptError("object \"" + o.name + "\" has no " + what);
}

// The object's component, or ScriptError naming what is missing.
template <class C, class Holder>
C& need(ObjectRecord& o, std::optional<C> Holder::*component, const char* what) {
  // Holder is deduced on its own because a pointer written as &ObjectRecord::member takes the type
  // of the class that declares the member, which may be a base of ObjectRecord.
  std::optional<C>& c = o.*component;
  if (!c) missingComponent(o, what);
  return *c;
}

}  // namespace

// The name is kept only for a null id, so a handle that did find its object carries no name.
SceneObject::SceneObject(Runtime* runtime, ObjectId id, std::string_view lookedUpName)
    : runtime_(runtime), id_(id), missing_(id.isNull() ? std::string(lookedUpName) : std::string()) {}

bool SceneObject::exists() const { return runtime_ && runtime_->alive(id_); }

// A handle without a runtime counts as a missing object, so a default-constructed one throws here
// instead of dereferencing null.
ObjectRecord& SceneObject::data() const {
  ObjectRecord* o = runtime_ ? runtime_->get(id_) : nullptr;
  // A failed lookup of hammer1 reads `object "hammer1" not found`; a handle whose object was
  // destroyed later has no stored name and reads `object "?" not found`.
  if (!o) throw ScriptError("object \"" + (missing_.empty() ? std::string("?") : missing_) + "\" not found");
  return *o;
}

const std::string& SceneObject::name() const { return data().name; }
const std::string& SceneObject::tag() const { return data().tag; }

bool SceneObject::activeSelf() const { return data().activeSelf; }
void SceneObject::setActive(bool active) const { data().activeSelf = active; }

Vec3 SceneObject::position() const {
  // Called only for its throw: past this line runtime_ is non-null and id_ names an existing
  // object.
  data();
  return runtime_->worldPosition(id_);
}
void SceneObject::setPosition(Vec3 world) const {
  data();
  runtime_->setWorldPosition(id_, world);
}
Vec3 SceneObject::localPosition() const { return data().localPosition; }
void SceneObject::setLocalPosition(Vec3 local) const { data().localPosition = local; }
Vec3 SceneObject::localScale() const { return data().localScale; }
void SceneObject::setLocalScale(Vec3 scale) const { data().localScale = scale; }
float SceneObject::rotation() const {
  data();
  return runtime_->worldRotation(id_);
}
void SceneObject::setRotation(float degrees) const {
  data();
  runtime_->setWorldRotation(id_, degrees);
}
float SceneObject::localRotation() const { return data().localRotation; }
void SceneObject::setLocalRotation(float degrees) const { data().localRotation = degrees; }
// The sum is not wrapped: 350 turned by 20 is stored as 370.
void SceneObject::rotate(float degrees) const { data().localRotation += degrees; }

void SceneObject::setParent(const SceneObject& parent) const {
  data();
  // Checked before anything changes, so a missing parent throws and cannot pass on a null id,
  // which keepAlive() uses to mean no parent.
  parent.data();
  runtime_->setParent(id_, parent.id_);
}

Color SceneObject::color() const { return need(data(), &ObjectRecord::sprite, "sprite").color; }
void SceneObject::setColor(Color c) const { need(data(), &ObjectRecord::sprite, "sprite").color = c; }
int SceneObject::sortingOrder() const { return need(data(), &ObjectRecord::sprite, "sprite").order; }
void SceneObject::setSortingOrder(int order) const { need(data(), &ObjectRecord::sprite, "sprite").order = order; }
void SceneObject::setSpriteFrame(std::string_view frame) const {
  ObjectRecord& o = data();
  SpriteComponent& s = need(o, &ObjectRecord::sprite, "sprite");
  // The first frame with the name wins, and image, size and frame name change together. An unknown
  // name throws with the sprite untouched.
  for (const SpriteFrame& f : s.frames) {
    if (f.name != frame) continue;
    s.image = f.image;
    s.size = f.size;
    s.frame = f.name;
    return;
  }
  throw ScriptError("object \"" + o.name + "\" has no sprite frame \"" + std::string(frame) + "\"");
}

Rect SceneObject::bounds() const {
  ObjectRecord& o = data();
  // Any one of the three is enough, which need() cannot express since it tests a single component.
  if (!o.sprite && !o.rawImage && !o.text) missingComponent(o, "renderer");
  return runtime_->bounds(id_);
}

bool SceneObject::buttonEnabled() const { return need(data(), &ObjectRecord::button, "sprite button").enabled; }
void SceneObject::setButtonEnabled(bool enabled) const {
  need(data(), &ObjectRecord::button, "sprite button").enabled = enabled;
}

void SceneObject::playSound() const {
  need(data(), &ObjectRecord::sound, "sound source");
  runtime_->playSound(id_);
}
void SceneObject::stopSound() const {
  need(data(), &ObjectRecord::sound, "sound source");
  runtime_->stopSound(id_);
}
bool SceneObject::soundPlaying() const {
  need(data(), &ObjectRecord::sound, "sound source");
  return runtime_->soundPlaying(id_);
}

void SceneObject::playParticles() const {
  need(data(), &ObjectRecord::particles, "particle effect");
  runtime_->playParticles(id_);
}
void SceneObject::stopParticles() const {
  need(data(), &ObjectRecord::particles, "particle effect");
  runtime_->stopParticles(id_);
}
bool SceneObject::particlesPlaying() const {
  return need(data(), &ObjectRecord::particles, "particle effect").isPlaying();
}

void SceneObject::setText(std::string_view text) const {
  need(data(), &ObjectRecord::text, "text").text = std::string(text);
}

void SceneObject::setRawImage(std::string_view image) const {
  need(data(), &ObjectRecord::rawImage, "raw image").image = std::string(image);
}

void SceneObject::addBody2D() const {
  data();
  runtime_->addBody2D(id_);
}
void SceneObject::addBody3D() const {
  data();
  runtime_->addBody3D(id_);
}

ScriptComponent& SceneObject::attach(std::unique_ptr<ScriptComponent> component) const {
  // Ownership moves on only after this check; on a throw the unique_ptr still holds the component
  // and frees it.
  data();  // throws when the object is missing
  return runtime_->addComponent(id_, std::move(component));
}

// A view of the record's own list, not a copy, so it must not be held across changes to that list.
std::span<const std::unique_ptr<ScriptComponent>> SceneObject::scripts() const { return data().scripts; }

void SceneObject::detach(ScriptComponent& component) const { runtime_->removeComponent(component); }

// A free function, so that removeComponent<T>() in the header can ask while ScriptComponent is
// only forward-declared there.
bool isRemoved(const ScriptComponent& component) { return component.isRemoved(); }

void SceneObject::destroy() const {
  data();
  runtime_->destroy(id_);
}

void SceneObject::keepAlive() const {
  ObjectRecord& o = data();
  // Only whole trees survive a load: keep the root this object hangs under.
  o.keepAlive = true;
  // The empty id makes this object a root. With A over B over C, B.keepAlive() flags B, takes it
  // out from under A with C still below it, and does not touch A's flag.
  if (!o.parent.isNull()) runtime_->setParent(id_, {});
}

}  // namespace bw
