// Runtime: scenes and their instantiation, objects, components,
// destruction and the end of the frame.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/runtime_parts.h"

namespace bw {

// [SECTION] Scenes

const std::string& Runtime::sceneName() const {
  // Static, so that a reference can be returned even when the index names no scene.
  static const std::string none;
  if (sceneIndex_ < 0 || sceneIndex_ >= static_cast<int>(build_.scenes.size())) return none;
  return build_.scenes[static_cast<size_t>(sceneIndex_)].name;
}

const std::vector<Path>& Runtime::paths() const {
  static const std::vector<Path> none;
  if (sceneIndex_ < 0 || sceneIndex_ >= static_cast<int>(build_.scenes.size())) return none;
  return build_.scenes[static_cast<size_t>(sceneIndex_)].paths;
}

void Runtime::loadScene(int index) {
  if (index < 0 || index >= static_cast<int>(build_.scenes.size())) {
    logError("no scene with build index " + std::to_string(index));
    return;
  }
  // The load itself waits for endOfFrame, so the running scripts keep their objects until then. A
  // second call in the same frame replaces the first.
  pendingScene_ = index;
}

void Runtime::loadSceneNow(int index) {
  if (index < 0 || index >= static_cast<int>(build_.scenes.size())) {
    logError("no scene with build index " + std::to_string(index));
    return;
  }
  // Everything not kept alive goes, children with their parents.
  frameOrder_ = objects();
  // Only roots are tested, because destroy() marks their children too: keepAlive on a child does
  // not save it from a parent that goes. Kept objects stay in their slots with their old ids.
  for (ObjectId id : frameOrder_) {
    ObjectRecord* o = get(id);
    if (o && o->parent.isNull() && !o->keepAlive) destroy(id);
  }
  // Run the destruction now, as the end of a frame would.
  flushRemovals();
  tweens_.dropDead();

  sceneIndex_ = index;
  const SceneDesc& desc = build_.scenes[static_cast<size_t>(index)];
  camera_.halfHeight = desc.camera.halfHeight;
  camera_.position = desc.camera.position;
  camera_.background = desc.camera.background;

  // Scripts of kept objects may still be waiting in unstarted_. With 2 waiting and 5 added by this
  // scene, fresh takes entries 2 to 6.
  size_t firstNew = unstarted_.size();
  for (const ObjectDesc& od : desc.objects) instantiate(od, {});
  // awake() once every object of the scene exists, so scripts can find others.
  std::vector<ScriptComponent*> fresh(unstarted_.begin() + static_cast<std::ptrdiff_t>(firstNew), unstarted_.end());
  // Loops over a copy, since an awake() that adds a component grows unstarted_. Such a component
  // gets its own awake() from addComponent and must not get it twice here.
  for (ScriptComponent* b : fresh) {
    if (!callable(*b)) continue;
    guarded(b->className(), "awake", [&] { b->awake(); });
  }
  // Comes after awake(), so objects and scripts added there can be chosen as handlers as well.
  resolveButtons();
  sceneJustLoaded_ = true;
}

void Runtime::resolveButtons() {
  // A button without a target talks to the scene script: the first object,
  // in scene order, whose scripts know its message. Linked once here, so a
  // tap never searches by name.
  for (ObjectId id : objects()) {
    ObjectRecord* o = get(id);
    if (!o->button || !o->button->target.empty()) continue;
    // Kept buttons are linked afresh as well, so none goes on pointing at a handler of the scene
    // that went.
    o->button->handler = {};
    for (ObjectId candidate : objects()) {
      for (const auto& s : get(candidate)->scripts) {
        if (s->hasMethod(o->button->message)) {
          o->button->handler = candidate;
          break;
        }
      }
      if (!o->button->handler.isNull()) break;
    }
  }
}

// Depth first, parent before children, so sceneOrder follows the file: A with child B, then C, get
// n, n+1 and n+2. Scripts are only queued in unstarted_ here; loadSceneNow calls awake() when the
// whole tree stands.
void Runtime::instantiate(const ObjectDesc& d, ObjectId parent) {
  ObjectId id = createObject(d.name, parent);
  ObjectRecord& o = *get(id);
  o.tag = d.tag;
  o.activeSelf = d.active;
  o.localPosition = d.position;
  o.localScale = d.scale;
  o.localRotation = d.rotation;
  // Assigns just the AuthoredParts base, which copies all the shared parts at once; a part added
  // to that struct needs no line here.
  static_cast<AuthoredParts&>(o) = d;
  if (d.particles) {
    o.particles.emplace();
    o.particles->settings = *d.particles;
  }
  for (const ScriptDesc& sd : d.scripts) {
    std::unique_ptr<ScriptComponent> b = registry_.make(sd.className);
    if (!b) continue;  // the loader has already refused unknown classes
    for (const auto& [name, value] : sd.fields) b->setField(name, value);
    b->runtime_ = this;
    b->object_ = id;
    b->serial_ = nextSerial_++;
    // A raw pointer beside the owning one: moving the unique_ptr does not move the script, but
    // whoever deletes the script must first erase it from this list.
    unstarted_.push_back(b.get());
    get(id)->scripts.push_back(std::move(b));
  }
  for (const ObjectDesc& child : d.children) instantiate(child, id);
}

// [SECTION] Objects

SceneObject Runtime::find(std::string_view name) {
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    ObjectId best;
    uint64_t bestOrder = UINT64_MAX;
    // Several objects may share a name; the smallest sceneOrder wins, so a kept object comes
    // before a namesake from a newer scene. One marked for destruction is still found until
    // destroyNow.
    for (ObjectId id : it->second) {
      const ObjectRecord* o = get(id);
      if (o && o->sceneOrder < bestOrder) {
        best = id;
        bestOrder = o->sceneOrder;
      }
    }
    if (!best.isNull()) return SceneObject(this, best, {});
  }
  return SceneObject(this, {}, name);
}

SceneObject Runtime::handle(ObjectId id) {
  const ObjectRecord* o = get(id);
  return SceneObject(this, id, o ? std::string_view{} : std::string_view{"?"});
}

ObjectRecord* Runtime::get(ObjectId id) {
  if (id.index < 0 || id.index >= static_cast<int32_t>(slots_.size())) return nullptr;
  Slot& s = slots_[static_cast<size_t>(id.index)];
  // The generation tells a reused slot from the old object: after {4, 1} is destroyed slot 4 has
  // generation 2, and the old id yields null.
  return (s.object && s.generation == id.generation) ? s.object.get() : nullptr;
}

const ObjectRecord* Runtime::get(ObjectId id) const { return const_cast<Runtime*>(this)->get(id); }

bool Runtime::activeInHierarchy(ObjectId id) const {
  const ObjectRecord* o = get(id);
  if (!o || o->destroyPending) return false;
  while (o) {
    if (!o->activeSelf) return false;
    o = get(o->parent);
  }
  return true;
}

ObjectId Runtime::createObject(std::string name, ObjectId parent) {
  int32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<int32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[static_cast<size_t>(index)];
  slot.object = std::make_unique<ObjectRecord>();
  slot.object->name = std::move(name);
  // Slots are reused but this number is not, so it gives the creation order that find, objects and
  // hitTest rely on.
  slot.object->sceneOrder = nextSceneOrder_++;
  ObjectId id{index, slot.generation};
  // A null or stale parent id makes the new object a root.
  if (ObjectRecord* p = get(parent)) {
    slot.object->parent = parent;
    p->children.push_back(id);
  }
  ++liveCount_;
  trackName(id, true);
  orderDirty_ = true;
  return id;
}

// Reads the name from the live record, so a removal must come before the slot is reset.
void Runtime::trackName(ObjectId id, bool add) {
  const ObjectRecord* o = get(id);
  if (!o) return;
  auto& list = byName_[o->name];
  if (add) {
    list.push_back(id);
  } else {
    std::erase(list, id);
    if (list.empty()) byName_.erase(o->name);
  }
}

// Only marks and queues; the record stays until flushRemovals. Children are queued as well, and
// destroyNow returns at once for those already gone with their parent.
void Runtime::destroy(ObjectId id) {
  ObjectRecord* o = get(id);
  if (!o || o->destroyPending) return;
  o->destroyPending = true;
  pendingDestroy_.push_back(id);
  for (ObjectId c : o->children) destroy(c);
}

void Runtime::destroyNow(ObjectId id) {
  ObjectRecord* o = get(id);
  if (!o) return;
  o->destroyPending = true;
  // Children first, so a parent outlives the scripts below it.
  std::vector<ObjectId> children = o->children;
  // Works on a copy because each child erases itself from this object's children list.
  for (ObjectId c : children) destroyNow(c);
  o = get(id);
  // By index, with the size read afresh: an onDestroy may add a script, which can move the
  // vector's storage.
  for (size_t i = 0; i < o->scripts.size(); ++i) {
    ScriptComponent* b = o->scripts[i].get();
    if (!b->removed_) guarded(b->className(), "onDestroy", [&] { b->onDestroy(); });
    dropRunsOf(*b);
    std::erase(unstarted_, b);
    std::erase(pendingRemove_, b);
    b->removed_ = true;
  }
  if (o->sound && o->sound->channel >= 0 && audio_) audio_->stop(o->sound->channel);
  if (o->body2d && physics_) physics_->removeBody(o->body2d->handle);
  if (ObjectRecord* p = get(o->parent)) std::erase(p->children, id);
  if (id == pressed_) pressed_ = {};
  trackName(id, false);
  Slot& slot = slots_[static_cast<size_t>(id.index)];
  slot.object.reset();
  // Makes outstanding ids of this object stale before the slot can be handed out again.
  ++slot.generation;
  freeSlots_.push_back(id.index);
  --liveCount_;
  orderDirty_ = true;
}

// Sorted again only after an object was created or freed. The reference is to order_ itself, so a
// caller that creates or frees objects while looping needs a copy, as loadSceneNow takes.
const std::vector<ObjectId>& Runtime::objects() const {
  if (orderDirty_) {
    auto& order = order_;
    order.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].object) order.push_back({static_cast<int32_t>(i), slots_[i].generation});
    }
    std::sort(order.begin(), order.end(),
              [&](ObjectId a, ObjectId b) { return get(a)->sceneOrder < get(b)->sceneOrder; });
    orderDirty_ = false;
  }
  return order_;
}

// Unlike scripts from a scene file, this one gets awake() at once, before the caller has the
// reference back.
ScriptComponent& Runtime::addComponent(ObjectId id, std::unique_ptr<ScriptComponent> component) {
  ObjectRecord* o = get(id);
  ScriptComponent& b = *component;
  b.runtime_ = this;
  b.object_ = id;
  b.serial_ = nextSerial_++;
  o->scripts.push_back(std::move(component));
  unstarted_.push_back(&b);
  guarded(b.className(), "awake", [&] { b.awake(); });
  return b;
}

void Runtime::removeComponent(ScriptComponent& component) {
  if (component.removed_) return;
  component.removed_ = true;
  pendingRemove_.push_back(&component);
}

// [SECTION] End of frame

void Runtime::flushRemovals() {
  // Removals and destruction may ask for more (an onDestroy that destroys):
  // go round until nothing is left.
  while (!pendingRemove_.empty() || !pendingDestroy_.empty()) {
    // Taken out of the member first, so that removals asked for by an onDestroy collect in a fresh
    // list for the next round.
    auto removes = std::move(pendingRemove_);
    pendingRemove_.clear();
    for (ScriptComponent* b : removes) {
      if (!get(b->object_)) continue;
      // Every removed component hears onDestroy once, even when its object
      // goes in the same frame (destroyNow skips components already removed).
      guarded(b->className(), "onDestroy", [&] { b->onDestroy(); });
      dropRunsOf(*b);
      std::erase(unstarted_, b);
      // Deletes the component, so it has to be the last use of b. The object is looked up again
      // because onDestroy has run since.
      if (ObjectRecord* o = get(b->object_)) std::erase_if(o->scripts, [&](const auto& p) { return p.get() == b; });
    }
    auto destroys = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (ObjectId id : destroys) destroyNow(id);
  }
}

void Runtime::endOfFrame() {
  flushRemovals();
  tweens_.dropDead();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    // Cleared before the load, so a loadScene() called from an awake() there is kept for the next
    // end of frame.
    pendingScene_ = -1;
    loadSceneNow(index);
  }
}

}  // namespace bw
