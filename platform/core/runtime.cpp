// Runtime: objects, scene loading, the frame loop, calls by name, sequences
// and the scheduler, pointer input. See runtime.h for the frame order.
#include "platform/core/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/log.h"

namespace bw {
namespace {

// Waits and delays are compared with a little slack so that 0.3 s written as
// a float still lands on frame 18 at 60 frames per second.
constexpr double kTimeSlack = 1e-6;  // seconds
constexpr float kGravity = -9.81f;   // world units per second^2, 3D bodies

struct Xform {
  Vec3 pos;
  float rot = 0.0f;
  Vec3 scale{1.0f, 1.0f, 1.0f};
};

Vec2 rotate(Vec2 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degToRad(degrees);
  float c = std::cos(r);
  float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float safeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

}  // namespace

// [SECTION] Camera

Vec3 Camera::screenToWorld(Vec3 screen) const {
  float ppu = pixelsPerUnit();
  return {position.x + (screen.x - viewportWidth * 0.5f) / ppu, position.y + (screen.y - viewportHeight * 0.5f) / ppu,
          screen.z};
}

Vec2 Camera::worldToScreen(Vec2 world) const {
  float ppu = pixelsPerUnit();
  return {(world.x - position.x) * ppu + viewportWidth * 0.5f, (world.y - position.y) * ppu + viewportHeight * 0.5f};
}

// [SECTION] Construction

Runtime::Runtime(const ScriptRegistry& registry) : registry_(registry) {
  slots_.reserve(512);
  scheduled_.reserve(256);
  dueScratch_.reserve(256);
  runs_.reserve(64);
}

Runtime::~Runtime() {
  // Sequences first: their frames may refer to scripts.
  for (auto& run : runs_) {
    if (run->handle) run->handle.destroy();
  }
  runs_.clear();
  scheduled_.clear();
  // Every script hears onDestroy once, as at a scene load, so class-wide
  // instances (the music, the ad controller) let go of this runtime.
  for (auto& slot : slots_) {
    if (!slot.object) continue;
    for (auto& s : slot.object->scripts) {
      if (s->removed_) continue;
      s->removed_ = true;
      guarded(s->className(), "onDestroy", [&] { s->onDestroy(); });
    }
  }
  slots_.clear();
}

// [SECTION] Scenes

const std::string& Runtime::sceneName() const {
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
  pendingScene_ = index;
}

void Runtime::loadSceneNow(int index) {
  if (index < 0 || index >= static_cast<int>(build_.scenes.size())) {
    logError("no scene with build index " + std::to_string(index));
    return;
  }
  // Everything not kept alive goes, children with their parents.
  frameOrder_ = objects();
  for (ObjectId id : frameOrder_) {
    ObjectRecord* o = get(id);
    if (o && o->parent.isNull() && !o->keepAlive) destroy(id);
  }
  // Run the destruction now, as the end of a frame would.
  flushRemovals();
  tweens_.dropDead(*this);

  sceneIndex_ = index;
  const SceneDesc& desc = build_.scenes[static_cast<size_t>(index)];
  camera_.halfHeight = desc.camera.halfHeight;
  camera_.position = desc.camera.position;
  camera_.background = desc.camera.background;

  size_t firstNew = unstarted_.size();
  for (const ObjectDesc& od : desc.objects) instantiate(od, {});
  // awake() once every object of the scene exists, so scripts can find others.
  std::vector<ScriptComponent*> fresh(unstarted_.begin() + static_cast<std::ptrdiff_t>(firstNew), unstarted_.end());
  for (ScriptComponent* b : fresh) {
    if (!callable(*b)) continue;
    guarded(b->className(), "awake", [&] { b->awake(); });
  }
  sceneJustLoaded_ = true;
}

void Runtime::instantiate(const ObjectDesc& d, ObjectId parent) {
  ObjectId id = createObject(d.name, parent);
  ObjectRecord& o = *get(id);
  o.tag = d.tag;
  o.activeSelf = d.active;
  o.localPosition = d.position;
  o.localScale = d.scale;
  o.localRotation = d.rotation;
  o.sprite = d.sprite;
  o.button = d.button;
  o.collider = d.collider;
  o.sound = d.sound;
  if (d.particles) {
    o.particles.emplace();
    o.particles->settings = *d.particles;
  }
  o.text = d.text;
  o.rawImage = d.rawImage;
  for (const ScriptDesc& sd : d.scripts) {
    std::unique_ptr<ScriptComponent> b = registry_.make(sd.className);
    if (!b) continue;  // the loader has already refused unknown classes
    for (const auto& [name, value] : sd.fields) b->setField(name, value);
    b->runtime_ = this;
    b->object_ = id;
    b->serial_ = nextSerial_++;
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
  slot.object->sceneOrder = nextSceneOrder_++;
  ObjectId id{index, slot.generation};
  if (ObjectRecord* p = get(parent)) {
    slot.object->parent = parent;
    p->children.push_back(id);
  }
  ++liveCount_;
  trackName(id, true);
  orderDirty_ = true;
  return id;
}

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
  for (ObjectId c : children) destroyNow(c);
  o = get(id);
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
  ++slot.generation;
  freeSlots_.push_back(id.index);
  --liveCount_;
  orderDirty_ = true;
}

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

namespace {
Xform worldXform(const Runtime& rt, ObjectId id) {
  const ObjectRecord* o = rt.get(id);
  if (!o) return {};
  if (o->parent.isNull() || !rt.get(o->parent)) return {o->localPosition, o->localRotation, o->localScale};
  Xform p = worldXform(rt, o->parent);
  Vec2 v = rotate({o->localPosition.x * p.scale.x, o->localPosition.y * p.scale.y}, p.rot);
  return {{p.pos.x + v.x, p.pos.y + v.y, p.pos.z + o->localPosition.z},
          p.rot + o->localRotation,
          {p.scale.x * o->localScale.x, p.scale.y * o->localScale.y, p.scale.z * o->localScale.z}};
}
}  // namespace

Vec3 Runtime::worldPosition(ObjectId id) const { return worldXform(*this, id).pos; }
float Runtime::worldRotation(ObjectId id) const { return worldXform(*this, id).rot; }
Vec3 Runtime::worldScale(ObjectId id) const { return worldXform(*this, id).scale; }

void Runtime::setWorldPosition(ObjectId id, Vec3 p) {
  ObjectRecord* o = get(id);
  if (!o) return;
  if (o->parent.isNull() || !get(o->parent)) {
    o->localPosition = p;
    return;
  }
  Xform par = worldXform(*this, o->parent);
  Vec2 d = rotate({p.x - par.pos.x, p.y - par.pos.y}, -par.rot);
  o->localPosition = {safeDiv(d.x, par.scale.x), safeDiv(d.y, par.scale.y), p.z - par.pos.z};
}

void Runtime::setWorldRotation(ObjectId id, float degrees) {
  ObjectRecord* o = get(id);
  if (!o) return;
  float parentRot = o->parent.isNull() ? 0.0f : worldXform(*this, o->parent).rot;
  o->localRotation = degrees - parentRot;
}

void Runtime::setParent(ObjectId child, ObjectId parent) {
  ObjectRecord* c = get(child);
  if (!c) return;
  // Refuse cycles: a parent cannot hang below its own child.
  for (ObjectId p = parent; !p.isNull(); p = get(p) ? get(p)->parent : ObjectId{}) {
    if (p == child) return;
  }
  Xform w = worldXform(*this, child);
  if (ObjectRecord* old = get(c->parent)) std::erase(old->children, child);
  c->parent = {};
  if (ObjectRecord* p = get(parent)) {
    c->parent = parent;
    p->children.push_back(child);
    Xform par = worldXform(*this, parent);
    c->localScale = {safeDiv(w.scale.x, par.scale.x), safeDiv(w.scale.y, par.scale.y), safeDiv(w.scale.z, par.scale.z)};
  } else {
    c->localScale = w.scale;
  }
  setWorldPosition(child, w.pos);
  setWorldRotation(child, w.rot);
}

Vec2 Runtime::localToWorld(ObjectId id, Vec2 local) const {
  Xform w = worldXform(*this, id);
  Vec2 v = rotate({local.x * w.scale.x, local.y * w.scale.y}, w.rot);
  return {w.pos.x + v.x, w.pos.y + v.y};
}

Vec2 Runtime::worldToLocal(ObjectId id, Vec2 world) const {
  Xform w = worldXform(*this, id);
  Vec2 d = rotate({world.x - w.pos.x, world.y - w.pos.y}, -w.rot);
  return {safeDiv(d.x, w.scale.x), safeDiv(d.y, w.scale.y)};
}

namespace {
// The object's drawn rectangle in its own space, or false if it draws nothing.
bool localRect(const ObjectRecord& o, Rect& r, DrawnPart part = DrawnPart::Primary) {
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
  bool any = part == DrawnPart::Primary;
  if (o.sprite && (any || part == DrawnPart::Sprite)) {
    size = o.sprite->size;
    pivot = o.sprite->pivot;
  } else if (o.rawImage && (any || part == DrawnPart::RawImage)) {
    size = o.rawImage->size;
  } else if (o.text && (any || part == DrawnPart::Text)) {
    size = {o.text->size * 0.6f * static_cast<float>(std::max<size_t>(1, o.text->text.size())), o.text->size * 1.3f};
  } else {
    return false;
  }
  r = {-pivot.x * size.x, -pivot.y * size.y, (1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y};
  return true;
}
}  // namespace

bool Runtime::drawnQuad(ObjectId id, std::array<Vec2, 4>& corners, DrawnPart part) const {
  const ObjectRecord* o = get(id);
  Rect local;
  if (!o || !localRect(*o, local, part)) return false;
  Xform w = worldXform(*this, id);
  auto toWorld = [&](float x, float y) {
    Vec2 v = rotate({x * w.scale.x, y * w.scale.y}, w.rot);
    return Vec2{w.pos.x + v.x, w.pos.y + v.y};
  };
  corners = {toWorld(local.minX, local.minY), toWorld(local.maxX, local.minY), toWorld(local.maxX, local.maxY),
             toWorld(local.minX, local.maxY)};
  return true;
}

Rect Runtime::bounds(ObjectId id) const {
  std::array<Vec2, 4> corners;
  if (!drawnQuad(id, corners)) {
    Vec3 p = worldPosition(id);
    return {p.x, p.y, p.x, p.y};
  }
  return Rect::around(corners);
}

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

// [SECTION] Sound, particles, bodies

void Runtime::playSound(ObjectId id) {
  ObjectRecord* o = get(id);
  SoundComponent& s = *o->sound;
  if (s.channel >= 0 && audio_) audio_->stop(s.channel);
  s.channel = audio_ ? audio_->play(s.clip, s.volume, s.loop) : -1;
  s.playing = true;
  s.startedAt = time_;
  if (trace_) trace_->sound(o->name, "play");
}

void Runtime::stopSound(ObjectId id) {
  ObjectRecord* o = get(id);
  SoundComponent& s = *o->sound;
  if (s.channel >= 0 && audio_) audio_->stop(s.channel);
  s.channel = -1;
  s.playing = false;
  if (trace_) trace_->sound(o->name, "stop");
}

bool Runtime::soundPlaying(ObjectId id) const {
  const ObjectRecord* o = get(id);
  const SoundComponent& s = *o->sound;
  if (!s.playing) return false;
  return s.loop || time_ < s.startedAt + s.duration - kTimeSlack;
}

void Runtime::playParticles(ObjectId id) {
  ObjectRecord* o = get(id);
  ParticleComponent& p = *o->particles;
  p.emitting = true;
  p.startedAt = time_;
  p.emitCarry = static_cast<float>(p.settings.burst);  // the burst comes out on the next particle step
  if (trace_) trace_->particles(o->name, "play");
}

void Runtime::stopParticles(ObjectId id) {
  ObjectRecord* o = get(id);
  o->particles->emitting = false;
  o->particles->emitCarry = 0.0f;
  if (trace_) trace_->particles(o->name, "stop");
}

void Runtime::addBody2D(ObjectId id) {
  ObjectRecord* o = get(id);
  if (o->body2d) return;
  o->body2d.emplace();
  Vec3 p = worldPosition(id);
  o->body2d->handle = physics_ ? physics_->addBody({p.x, p.y}, worldRotation(id)) : -1;
  if (!physics_) {
    // Without a physics backend the body still falls, by the 3D integrator.
    o->body2d.reset();
    addBody3D(id);
  }
}

void Runtime::addBody3D(ObjectId id) {
  ObjectRecord* o = get(id);
  if (!o->body3d) o->body3d.emplace();
}

// [SECTION] Frame

void Runtime::frame(double dt) {
  if (paused_ && !firstFrame_) {
    // Only the filter (an ad on screen) sees input; nothing else moves.
    std::vector<PointerEvent> events;
    events.swap(input_);
    for (const PointerEvent& e : events) {
      Vec3 w = camera_.screenToWorld({e.screen.x, e.screen.y, 0.0f});
      if (pointerFilter_) pointerFilter_(e, {w.x, w.y});
    }
    return;
  }
  dt_ = firstFrame_ ? 0.0 : dt;
  if (!firstFrame_) {
    ++frame_;
    time_ += dt;
  }
  firstFrame_ = false;
  if (trace_) trace_->setClock(time_, frame_);

  startPending();
  processInput();
  updateScripts();
  runScheduler();
  tweens_.update(*this, dt_, frame_);
  stepPhysics(static_cast<float>(dt_));
  stepParticles(static_cast<float>(dt_));
  endOfFrame();
}

void Runtime::startPending() {
  bool sceneStart = sceneJustLoaded_;
  sceneJustLoaded_ = false;
  if (sceneStart) {
    if (trace_) trace_->scene(sceneIndex_, sceneName());
    frameOrder_ = objects();
    for (ObjectId id : frameOrder_) {
      ObjectRecord* o = get(id);
      if (!o || o->destroyPending || !activeInHierarchy(id)) continue;
      if (o->sound && o->sound->playOnStart && !o->sound->playing) playSound(id);
      if (o->particles && o->particles->settings.playOnStart && !o->particles->emitting) playParticles(id);
    }
  }
  std::vector<ScriptComponent*> batch;
  batch.swap(unstarted_);
  for (ScriptComponent* b : batch) {
    if (b->started_ || b->removed_ || !callable(*b)) continue;
    b->started_ = true;
    guarded(b->className(), "start", [&] { b->start(); });
  }
  if (sceneStart && sceneStarted_) sceneStarted_(sceneIndex_);
}

bool Runtime::callable(const ScriptComponent& b) const {
  const ObjectRecord* o = get(b.object_);
  return o && !o->destroyPending;
}

template <class F>
void Runtime::forEachScript(ObjectId id, F&& fn) {
  ObjectRecord* o = get(id);
  if (!o) return;
  size_t n = o->scripts.size();
  for (size_t i = 0; i < n; ++i) {
    o = get(id);
    if (!o || o->destroyPending || i >= o->scripts.size()) return;
    fn(*o->scripts[i]);
  }
}

void Runtime::updateScripts() {
  frameOrder_ = objects();
  for (ObjectId id : frameOrder_) {
    if (!activeInHierarchy(id)) continue;
    forEachScript(id, [&](ScriptComponent& b) {
      if (b.started_) guarded(b.className(), "update", [&] { b.update(); });
    });
  }
}

void Runtime::stepPhysics(float dt) {
  if (dt <= 0.0f) return;
  if (physics_) physics_->step(dt);
  for (size_t i = 0; i < slots_.size(); ++i) {
    ObjectRecord* o = slots_[i].object.get();
    if (!o) continue;
    ObjectId id{static_cast<int32_t>(i), slots_[i].generation};
    if (o->body2d && physics_ && o->body2d->handle >= 0) {
      Vec2 p = physics_->position(o->body2d->handle);
      setWorldPosition(id, {p.x, p.y, worldPosition(id).z});
    }
    if (o->body3d) {
      o->body3d->velocity.y += kGravity * dt;
      Vec3 p = worldPosition(id);
      setWorldPosition(id, p + o->body3d->velocity * dt);
    }
  }
}

void Runtime::stepParticles(float dt) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    ObjectRecord* o = slots_[i].object.get();
    if (!o || !o->particles) continue;
    ObjectId id{static_cast<int32_t>(i), slots_[i].generation};
    ParticleComponent& pc = *o->particles;
    const ParticleSettings& s = pc.settings;
    // Age and move what is alive.
    for (Particle& p : pc.particles) {
      p.age += dt;
      p.vel.y += s.gravity * -dt;
      p.pos.x += p.vel.x * dt;
      p.pos.y += p.vel.y * dt;
      p.rot += p.spin * dt;
    }
    std::erase_if(pc.particles, [](const Particle& p) { return p.age >= p.life; });
    if (!pc.emitting) continue;
    // Emit: the burst is owed at play; a rate adds particles per second.
    if (s.rate > 0.0f) pc.emitCarry += s.rate * dt;
    Vec3 origin = worldPosition(id);
    while (pc.emitCarry >= 1.0f) {
      pc.emitCarry -= 1.0f;
      Particle p;
      p.pos = {origin.x + random_.range(-0.5f, 0.5f) * s.area.x, origin.y + random_.range(-0.5f, 0.5f) * s.area.y};
      float dir = degToRad(s.direction + random_.range(-0.5f, 0.5f) * s.spread);
      float speed = s.speed + random_.range(-1.0f, 1.0f) * s.speedJitter;
      p.vel = {std::cos(dir) * speed, std::sin(dir) * speed};
      p.life = std::max(0.05f, s.lifetime + random_.range(-1.0f, 1.0f) * s.lifetimeJitter);
      p.rot = random_.range(0.0f, 360.0f);
      p.spin = s.spin * (random_.range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
      p.color = s.colors.empty()
                    ? Color{}
                    : s.colors[std::min(s.colors.size() - 1, static_cast<size_t>(random_.range(0.0f, 1.0f) *
                                                                                 static_cast<float>(s.colors.size())))];
      pc.particles.push_back(p);
    }
    // A burst emitter stops emitting after its burst; a rate emitter after its
    // duration unless it loops. Either stays "playing" while particles live.
    bool rateDone = s.rate <= 0.0f || (!s.loop && s.duration > 0.0f && time_ - pc.startedAt >= s.duration);
    if (rateDone && pc.particles.empty()) pc.emitting = false;
    if (rateDone && s.rate > 0.0f) pc.emitCarry = 0.0f;
    if (s.rate <= 0.0f && pc.emitCarry < 1.0f && pc.particles.empty()) pc.emitting = false;
  }
}

void Runtime::flushRemovals() {
  // Removals and destruction may ask for more (an onDestroy that destroys):
  // go round until nothing is left.
  while (!pendingRemove_.empty() || !pendingDestroy_.empty()) {
    auto removes = std::move(pendingRemove_);
    pendingRemove_.clear();
    for (ScriptComponent* b : removes) {
      if (!get(b->object_)) continue;
      // Every removed component hears onDestroy once, even when its object
      // goes in the same frame (destroyNow skips components already removed).
      guarded(b->className(), "onDestroy", [&] { b->onDestroy(); });
      dropRunsOf(*b);
      std::erase(unstarted_, b);
      if (ObjectRecord* o = get(b->object_)) std::erase_if(o->scripts, [&](const auto& p) { return p.get() == b; });
    }
    auto destroys = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (ObjectId id : destroys) destroyNow(id);
  }
}

void Runtime::endOfFrame() {
  flushRemovals();
  tweens_.dropDead(*this);
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    loadSceneNow(index);
  }
}

// [SECTION] Calls by name

bool Runtime::sendMessage(ObjectId target, std::string_view method, std::string_view scriptClass,
                          const std::string& text) {
  ObjectRecord* o = get(target);
  if (!o || o->destroyPending) return false;
  std::string objName = o->name;
  size_t n = o->scripts.size();
  bool classSeen = false;
  for (size_t i = 0; i < n; ++i) {
    o = get(target);
    if (!o || i >= o->scripts.size()) return false;
    ScriptComponent& b = *o->scripts[i];
    if (!scriptClass.empty() && b.className() != scriptClass) continue;
    classSeen = true;
    if (!b.hasMethod(method)) continue;
    if (trace_) trace_->call(objName, method);
    std::string cls(b.className());
    guarded(cls, method, [&] { b.invokeByName(method, text); });
    return true;
  }
  if (!scriptClass.empty() && !classSeen) {
    logError("object \"" + objName + "\" has no script " + std::string(scriptClass));
  } else {
    logError("no method \"" + std::string(method) + "\" on object \"" + objName + "\"");
  }
  return false;
}

void Runtime::openUrl(const std::string& url) {
  if (trace_) trace_->url(url);
  if (urlOpener_) urlOpener_(url);
}

void Runtime::reportError(std::string_view what, std::string_view script, std::string_view handler) {
  logError(std::string(what) + " in " + std::string(script) + "." + std::string(handler));
}

// [SECTION] Sequences and scheduler

void Runtime::runSequence(ScriptComponent& owner, std::string_view name, Sequence seq) {
  auto run = std::make_unique<SequenceRun>();
  run->owner = &owner;
  run->ownerSerial = owner.serial_;
  run->name = std::string(name);
  run->handle = seq.release();
  SequenceRun* r = run.get();
  runs_.push_back(std::move(run));
  if (trace_) {
    if (const ObjectRecord* o = get(owner.object_)) trace_->sequence(o->name, r->name, "start");
  }
  resumeRun(r);
}

void Runtime::resumeRun(SequenceRun* run) {
  run->running = true;
  run->handle.resume();
  run->running = false;
  auto& promise = run->handle.promise();
  if (promise.error) {
    std::exception_ptr error = std::exchange(promise.error, nullptr);
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reportError(e.what(), run->owner->className(), run->name);
    }
    finishRun(run, "stop");
    return;
  }
  if (run->handle.done()) {
    finishRun(run, "end");
    return;
  }
  if (run->stopped) {
    finishRun(run, "stop");
    return;
  }
  Scheduled s;
  s.due = time_ + static_cast<double>(promise.waitSeconds);
  s.order = nextOrder_++;
  s.createdFrame = frame_;
  s.ownerSerial = run->ownerSerial;
  s.owner = run->owner;
  s.run = run;
  scheduled_.push_back(std::move(s));
}

void Runtime::finishRun(SequenceRun* run, const char* op) {
  if (trace_) {
    if (const ObjectRecord* o = get(run->owner->object_)) trace_->sequence(o->name, run->name, op);
  }
  for (Scheduled& s : scheduled_) {
    if (s.run == run) s.dead = true;
  }
  if (run->handle) run->handle.destroy();
  run->handle = {};
  auto it = std::find_if(runs_.begin(), runs_.end(), [&](const auto& p) { return p.get() == run; });
  if (it != runs_.end()) runs_.erase(it);
}

void Runtime::stopSequences(ScriptComponent& owner, std::string_view name) {
  std::vector<SequenceRun*> victims;
  for (auto& r : runs_) {
    if (r->owner == &owner && r->name == name && !r->stopped) victims.push_back(r.get());
  }
  for (SequenceRun* r : victims) {
    if (r->running) {
      r->stopped = true;  // ends when it next waits or returns
    } else {
      finishRun(r, "stop");
    }
  }
}

int Runtime::runningSequences(const ScriptComponent& owner, std::string_view name) const {
  int n = 0;
  for (const auto& r : runs_) {
    if (r->owner == &owner && r->name == name && !r->stopped) ++n;
  }
  return n;
}

void Runtime::dropRunsOf(const ScriptComponent& owner) {
  std::vector<SequenceRun*> victims;
  for (auto& r : runs_) {
    if (r->owner == &owner) victims.push_back(r.get());
  }
  for (SequenceRun* r : victims) {
    if (r->running) {
      r->stopped = true;
    } else {
      finishRun(r, "stop");
    }
  }
  for (Scheduled& s : scheduled_) {
    if (s.owner == &owner && s.ownerSerial == owner.serial_) s.dead = true;
  }
}

void Runtime::invoke(ScriptComponent& owner, std::string_view method, double delay, double period) {
  if (!owner.hasMethod(method)) {
    const ObjectRecord* o = get(owner.object_);
    logError("no method \"" + std::string(method) + "\" on object \"" + (o ? o->name : std::string("?")) + "\"");
    return;
  }
  Scheduled s;
  s.due = time_ + delay;
  s.order = nextOrder_++;
  s.createdFrame = frame_;
  s.ownerSerial = owner.serial_;
  s.owner = &owner;
  s.method = std::string(method);
  s.period = period;
  scheduled_.push_back(std::move(s));
}

void Runtime::runScheduler() {
  dueScratch_.clear();
  for (size_t i = 0; i < scheduled_.size(); ++i) {
    const Scheduled& s = scheduled_[i];
    if (!s.dead && s.createdFrame < frame_ && s.due <= time_ + kTimeSlack) dueScratch_.push_back(i);
  }
  std::sort(dueScratch_.begin(), dueScratch_.end(), [&](size_t a, size_t b) {
    const Scheduled& x = scheduled_[a];
    const Scheduled& y = scheduled_[b];
    return x.due != y.due ? x.due < y.due : x.order < y.order;
  });
  for (size_t idx : dueScratch_) {
    // Entries may be added while we run, so re-index each time.
    if (scheduled_[idx].dead) continue;
    ScriptComponent* owner = scheduled_[idx].owner;
    if (SequenceRun* run = scheduled_[idx].run) {
      scheduled_[idx].dead = true;
      if (!callable(*owner)) continue;
      resumeRun(run);
      continue;
    }
    std::string method = scheduled_[idx].method;
    if (scheduled_[idx].period > 0.0) {
      scheduled_[idx].due += scheduled_[idx].period;
    } else {
      scheduled_[idx].dead = true;
    }
    if (!callable(*owner)) continue;
    if (trace_) trace_->call(get(owner->object_)->name, method);
    guarded(owner->className(), method, [&] { owner->invokeByName(method); });
  }
  std::erase_if(scheduled_, [](const Scheduled& s) { return s.dead; });
}

// [SECTION] Input

void Runtime::pointer(const PointerEvent& e) {
  // One pointer only: further fingers are ignored.
  if (e.finger != 0) return;
  input_.push_back(e);
}

ObjectId Runtime::hitTest(Vec2 world) const {
  ObjectId best;
  int bestOrder = INT32_MIN;
  uint64_t bestScene = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const ObjectRecord* o = slots_[i].object.get();
    if (!o || !o->collider) continue;
    ObjectId id{static_cast<int32_t>(i), slots_[i].generation};
    if (!activeInHierarchy(id)) continue;
    Vec3 s = worldScale(id);
    if (s.x == 0.0f || s.y == 0.0f) continue;
    Rect box;
    if (o->collider->fromSprite) {
      if (!localRect(*o, box)) continue;
    } else {
      const ColliderComponent& c = *o->collider;
      box = {c.offset.x - c.size.x * 0.5f, c.offset.y - c.size.y * 0.5f, c.offset.x + c.size.x * 0.5f,
             c.offset.y + c.size.y * 0.5f};
    }
    Vec2 l = worldToLocal(id, world);
    if (l.x < box.minX || l.x > box.maxX || l.y < box.minY || l.y > box.maxY) continue;
    int order = o->sprite ? o->sprite->order : (o->text ? o->text->order : (o->rawImage ? o->rawImage->order : 0));
    if (best.isNull() || order > bestOrder || (order == bestOrder && o->sceneOrder > bestScene)) {
      best = id;
      bestOrder = order;
      bestScene = o->sceneOrder;
    }
  }
  return best;
}

void Runtime::processInput() {
  std::vector<PointerEvent> events;
  events.swap(input_);
  for (const PointerEvent& e : events) {
    pointerScreen_ = e.screen;
    Vec3 w = camera_.screenToWorld({e.screen.x, e.screen.y, 0.0f});
    if (pointerFilter_ && pointerFilter_(e, {w.x, w.y})) continue;
    if (e.action == PointerAction::Down) {
      if (pointerDown_) continue;
      pointerDown_ = true;
      pressFrameDone_ = false;
      pressed_ = hitTest({w.x, w.y});
      forEachScript(pressed_, [&](ScriptComponent& b) {
        if (b.started_) guarded(b.className(), "pointerDown", [&] { b.pointerDown(); });
      });
    } else if (e.action == PointerAction::Up) {
      if (!pointerDown_) continue;
      pointerDown_ = false;
      ObjectId was = pressed_;
      pressed_ = {};
      forEachScript(was, [&](ScriptComponent& b) {
        if (b.started_) guarded(b.className(), "pointerUp", [&] { b.pointerUp(); });
      });
      // A tap: pressed and released on the same enabled button.
      ObjectRecord* o = get(was);
      if (o && !o->destroyPending && o->button && o->button->enabled && activeInHierarchy(was) &&
          hitTest({w.x, w.y}) == was) {
        ButtonComponent button = *o->button;
        ObjectId target;
        if (!button.target.empty()) {
          target = find(button.target).id();
        } else {
          // The scene script: the first object whose scripts know the message.
          for (ObjectId id : objects()) {
            const ObjectRecord* so = get(id);
            for (const auto& s : so->scripts) {
              if (s->hasMethod(button.message)) {
                target = id;
                break;
              }
            }
            if (!target.isNull()) break;
          }
        }
        if (target.isNull()) {
          logError("button \"" + o->name + "\": nobody handles \"" + button.message + "\"");
        } else {
          sendMessage(target, button.message);
        }
      }
    }
  }
  if (pointerDown_) {
    if (pressFrameDone_) {
      forEachScript(pressed_, [&](ScriptComponent& b) {
        if (b.started_) guarded(b.className(), "pointerDrag", [&] { b.pointerDrag(); });
      });
    }
    pressFrameDone_ = true;
  }
}

}  // namespace bw

namespace bw {

// [SECTION] Dump

std::string Runtime::dumpJson() const {
  std::string out = "\"objects\":[";
  bool first = true;
  auto num = [&](double v) { Trace::appendNumber(out, v); };
  auto vec3 = [&](const Vec3& v) {
    out += '[';
    num(v.x);
    out += ',';
    num(v.y);
    out += ',';
    num(v.z);
    out += ']';
  };
  for (ObjectId id : objects()) {
    const ObjectRecord* o = get(id);
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    Trace::appendString(out, o->name);
    out += ",\"parent\":";
    if (const ObjectRecord* p = get(o->parent)) {
      Trace::appendString(out, p->name);
    } else {
      out += "null";
    }
    out += ",\"active\":";
    out += o->activeSelf ? "true" : "false";
    out += ",\"pos\":";
    vec3(worldPosition(id));
    out += ",\"local\":";
    vec3(o->localPosition);
    out += ",\"scale\":";
    vec3(o->localScale);
    out += ",\"rot\":";
    num(worldRotation(id));
    if (o->sprite) {
      const Color& c = o->sprite->color;
      out += ",\"color\":[";
      num(c.r);
      out += ',';
      num(c.g);
      out += ',';
      num(c.b);
      out += ',';
      num(c.a);
      out += "],\"order\":" + std::to_string(o->sprite->order);
    }
    out += ",\"tag\":";
    Trace::appendString(out, o->tag);
    if (o->sprite || o->rawImage || o->text) {
      Rect r = bounds(id);
      out += ",\"bounds\":[";
      num(r.minX);
      out += ',';
      num(r.minY);
      out += ',';
      num(r.maxX);
      out += ',';
      num(r.maxY);
      out += ']';
    }
    if (o->button) {
      out += ",\"button\":{\"message\":";
      Trace::appendString(out, o->button->message);
      out += ",\"enabled\":";
      out += o->button->enabled ? "true}" : "false}";
    }
    if (o->sound) {
      out += ",\"sound\":{\"playing\":";
      out += soundPlaying(id) ? "true}" : "false}";
    }
    if (o->particles) {
      out += ",\"particles\":{\"playing\":";
      out += o->particles->isPlaying() ? "true}" : "false}";
    }
    if (o->text) {
      out += ",\"text\":";
      Trace::appendString(out, o->text->text);
    }
    if (o->rawImage) {
      out += ",\"image\":";
      Trace::appendString(out, o->rawImage->image);
    }
    out += ",\"components\":[";
    bool firstC = true;
    for (const auto& s : o->scripts) {
      if (s->isRemoved()) continue;
      if (!firstC) out += ',';
      firstC = false;
      Trace::appendString(out, s->className());
    }
    out += "]}";
  }
  out += ']';
  return out;
}

}  // namespace bw
