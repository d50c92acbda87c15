// GameObject operations. Each checks that the object (and the component it
// needs) exists, and throws ScriptError otherwise.
#include "platform/core/game_object.h"

#include "platform/core/runtime.h"

namespace bw {
namespace {

// Carries out operations on an object handle, which holds an id and looks the record up afresh at
// each call instead of keeping a pointer. data() does that lookup and throws ScriptError when the
// id no longer leads to an object. Operations on an optional component then pass through need(),
// which throws by way of this function. Plain fields are read and written in the record itself,
// while world transforms, parenting, sound, particle control, bodies and destruction go to the
// runtime by id.
[[noreturn]] void missingComponent(const SceneObject& o, const char* what) {
  throw ScriptError("object \"" + o.name + "\" has no " + what);
}

// The object's component, or ScriptError naming what is missing.
template <class C>
C& need(SceneObject& o, std::optional<C> SceneObject::*component, const char* what) {
  // Bound by reference, because setters such as setColor and setText assign through what this
  // returns.
  std::optional<C>& c = o.*component;
  if (!c) missingComponent(o, what);
  return *c;
}

}  // namespace

// The name is kept only when the lookup failed, for the error text. A failed find of "door" later
// reports "door" not found, while a handle whose object has since been destroyed reports "?".
GameObject::GameObject(Runtime* runtime, ObjectId id, std::string_view lookedUpName)
    : runtime_(runtime), id_(id), missing_(id.isNull() ? std::string(lookedUpName) : std::string()) {}

// Does not go through data(), so a script can ask about a missing object without a ScriptError; a
// null runtime counts as missing.
bool GameObject::exists() const { return runtime_ && runtime_->alive(id_); }

SceneObject& GameObject::data() const {
  SceneObject* o = runtime_ ? runtime_->get(id_) : nullptr;
  if (!o) throw ScriptError("object \"" + (missing_.empty() ? std::string("?") : missing_) + "\" not found");
  return *o;
}

// The reference points into the record, so copy the name before anything that may destroy the
// object.
const std::string& GameObject::name() const { return data().name; }
const std::string& GameObject::tag() const { return data().tag; }

// The object's own flag only: an inactive parent is not considered here.
bool GameObject::activeSelf() const { return data().activeSelf; }
void GameObject::setActive(bool active) const { data().activeSelf = active; }

Vec3 GameObject::position() const {
  // Called for its throw alone; the position itself is worked out by the runtime from the id.
  data();
  return runtime_->worldPosition(id_);
}
void GameObject::setPosition(Vec3 world) const {
  data();
  runtime_->setWorldPosition(id_, world);
}
Vec3 GameObject::localPosition() const { return data().localPosition; }
void GameObject::setLocalPosition(Vec3 local) const { data().localPosition = local; }
Vec3 GameObject::localScale() const { return data().localScale; }
void GameObject::setLocalScale(Vec3 scale) const { data().localScale = scale; }
float GameObject::rotation() const {
  data();
  return runtime_->worldRotation(id_);
}
void GameObject::setRotation(float degrees) const {
  data();
  runtime_->setWorldRotation(id_, degrees);
}
float GameObject::localRotation() const { return data().localRotation; }
void GameObject::setLocalRotation(float degrees) const { data().localRotation = degrees; }
// The sum is not wrapped: 350 degrees turned by 20 is stored as 370.
void GameObject::rotate(float degrees) const { data().localRotation += degrees; }

// Both handles are checked first, so a missing parent throws and leaves the object where it was.
void GameObject::setParent(const GameObject& parent) const {
  data();
  parent.data();
  runtime_->setParent(id_, parent.id_);
}

Color GameObject::color() const { return need(data(), &SceneObject::sprite, "sprite").color; }
void GameObject::setColor(Color c) const { need(data(), &SceneObject::sprite, "sprite").color = c; }
int GameObject::sortingOrder() const { return need(data(), &SceneObject::sprite, "sprite").order; }
void GameObject::setSortingOrder(int order) const { need(data(), &SceneObject::sprite, "sprite").order = order; }
// Any one of sprite, raw image or text is enough to have bounds.
Rect GameObject::bounds() const {
  SceneObject& o = data();
  if (!o.sprite && !o.rawImage && !o.text) missingComponent(o, "renderer");
  return runtime_->bounds(id_);
}

bool GameObject::buttonEnabled() const { return need(data(), &SceneObject::button, "sprite button").enabled; }
void GameObject::setButtonEnabled(bool enabled) const {
  need(data(), &SceneObject::button, "sprite button").enabled = enabled;
}

void GameObject::playSound() const {
  need(data(), &SceneObject::sound, "sound source");
  runtime_->playSound(id_);
}
void GameObject::stopSound() const {
  need(data(), &SceneObject::sound, "sound source");
  runtime_->stopSound(id_);
}
bool GameObject::soundPlaying() const {
  need(data(), &SceneObject::sound, "sound source");
  return runtime_->soundPlaying(id_);
}

void GameObject::playParticles() const {
  need(data(), &SceneObject::particles, "particle effect");
  runtime_->playParticles(id_);
}
void GameObject::stopParticles() const {
  need(data(), &SceneObject::particles, "particle effect");
  runtime_->stopParticles(id_);
}
bool GameObject::particlesPlaying() const {
  return need(data(), &SceneObject::particles, "particle effect").isPlaying();
}

void GameObject::setText(std::string_view text) const {
  need(data(), &SceneObject::text, "text").text = std::string(text);
}

void GameObject::addBody2D() const {
  data();
  runtime_->addBody2D(id_);
}
void GameObject::addBody3D() const {
  data();
  runtime_->addBody3D(id_);
}

void GameObject::destroy() const {
  data();
  runtime_->destroy(id_);
}

void GameObject::keepAlive() const {
  SceneObject& o = data();
  // Only whole trees survive a load: keep the root this object hangs under.
  o.keepAlive = true;
  if (!o.parent.isNull()) runtime_->setParent(id_, {});
}

}  // namespace bw
