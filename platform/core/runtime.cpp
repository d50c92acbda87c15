// Runtime: the camera, construction and the frame loop. runtime.h lists
// which file holds the rest; the frame order is there too.
#include "platform/core/runtime.h"

#include <algorithm>
#include <vector>

#include "platform/core/runtime_parts.h"

namespace bw {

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

// [SECTION] Observers

void Runtime::addObserver(FrameObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void Runtime::removeObserver(FrameObserver& observer) { std::erase(observers_, &observer); }

// [SECTION] Frame

void Runtime::hold(Hold why, bool on) {
  if (held(why) == on) return;
  bool before = held();
  holds_ = on ? (holds_ | holdBit(why)) : (holds_ & ~holdBit(why));
  if (trace_) {
    std::string_view op = on ? "background" : "foreground";
    if (why == Hold::Ad) {
      trace_->event("lifecycle", {{"op", op}, {"reason", std::string_view("ad")}});
    } else {
      trace_->event("lifecycle", {{"op", op}});
    }
  }
  if (audio_ && before != held()) audio_->pauseAll(held());
}

void Runtime::frame(double dt) {
  if ((paused_ || held()) && !firstFrame_) {
    // The trace's clock runs on; the game's stands still. A pause (the
    // parent's corner, an ad with the pause option) counts like a hold, so
    // what the trace says while a panel is up comes in time order.
    heldTime_ += dt;
    ++heldFrames_;
    if (trace_) trace_->setClock(clockTime(), clockFrames());
    // Only the filter (an ad on screen) sees input; nothing else moves. A
    // press the scene began before the hold still ends in the scene, so no
    // tool stays held for ever (a release, never a tap).
    std::vector<PointerEvent> events;
    events.swap(input_);
    for (const PointerEvent& e : events) {
      tellObservers([&](FrameObserver& o) { o.pointerSeen(e); });
      Vec3 w = camera_.screenToWorld({e.screen.x, e.screen.y, 0.0f});
      bool taken = filterPointer(e, {w.x, w.y});
      if (!taken && held() && e.action == PointerAction::Up && pointerDown_) endPress();
    }
    return;
  }
  dt_ = firstFrame_ ? 0.0 : dt;
  if (!firstFrame_) {
    ++frame_;
    time_ += dt;
  }
  firstFrame_ = false;
  if (trace_) trace_->setClock(clockTime(), clockFrames());

  tellObservers([&](FrameObserver& o) { o.frameBegins(dt_); });
  startPending();
  processInput();
  updateScripts();
  runScheduler();
  tellObservers([&](FrameObserver& o) { o.scriptsRan(dt_); });
  tweens_.update(dt_, frame_);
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

void Runtime::updateScripts() {
  frameOrder_ = objects();
  for (ObjectId id : frameOrder_) {
    if (!activeInHierarchy(id)) continue;
    forEachScript(id, [&](ScriptComponent& b) {
      if (b.started_) guarded(b.className(), "update", [&] { b.update(); });
    });
  }
}

}  // namespace bw
