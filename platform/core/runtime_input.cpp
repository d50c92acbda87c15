// Runtime: pointer events, hit tests, presses, drags, releases and button taps.
#include <cstdint>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/runtime_parts.h"

namespace bw {

// [SECTION] Input

void Runtime::pointer(const PointerEvent& e) {
  // One pointer only: further fingers are ignored.
  if (e.finger != 0) return;
  // Nothing is hit-tested or sent to scripts here; the event waits until processInput takes the
  // queue.
  input_.push_back(e);
}

// Walks the slots and keeps the hit with the highest sorting order; equal orders go to the larger
// sceneOrder, the object created later. Two hits of order 5 with sceneOrder 10 and 12 give the
// second. Returns a null id when nothing is hit.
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
    // A zero scale has no inverse, so the point could not be brought into local space.
    if (s.x == 0.0f || s.y == 0.0f) continue;
    Vec2 l = worldToLocal(id, world);
    if (o->collider->fromSprite) {
      Rect box;
      if (!localRect(*o, box)) continue;
      if (l.x < box.minX || l.x > box.maxX || l.y < box.minY || l.y > box.maxY) continue;
    } else if (!o->collider->covers(l)) {
      continue;  // an authored box or circle, in local units
    }
    int order = o->sprite ? o->sprite->order : (o->text ? o->text->order : (o->rawImage ? o->rawImage->order : 0));
    if (best.isNull() || order > bestOrder || (order == bestOrder && o->sceneOrder > bestScene)) {
      best = id;
      bestOrder = order;
      bestScene = o->sceneOrder;
    }
  }
  return best;
}

bool Runtime::filterPointer(const PointerEvent& e, Vec2 world) const {
  // Topmost layer first: a filter that returns true hides the event from the lower layers and from
  // the scene.
  for (int layer = kOverlayLayers - 1; layer >= 0; --layer) {
    if (pointerFilters_[layer] && pointerFilters_[layer](e, world)) return true;
  }
  return false;
}

void Runtime::processInput() {
  std::vector<PointerEvent> events;
  // The swap leaves input_ empty, so an event queued by a handler waits for the next call and
  // cannot upset this loop.
  events.swap(input_);
  for (const PointerEvent& e : events) {
    pointerScreen_ = e.screen;
    tellObservers([&](FrameObserver& o) { o.pointerSeen(e); });
    Vec3 w = camera_.screenToWorld({e.screen.x, e.screen.y, 0.0f});
    if (filterPointer(e, {w.x, w.y})) continue;
    if (e.action == PointerAction::Down) {
      if (pointerDown_) continue;
      pointerDown_ = true;
      // Holds back pointerDrag in the call that handles the press: the flag is set at the end of
      // this function, so drags start with the next call.
      pressFrameDone_ = false;
      pressed_ = hitTest({w.x, w.y});
      tellObservers([&](FrameObserver& o) { o.pressReached(pressed_); });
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
      // Tested after pointerUp has run, since that handler may have destroyed, hidden or disabled
      // the button. The second hitTest also refuses a release on another object lying above it.
      if (o && !o->destroyPending && o->button && o->button->enabled && activeInHierarchy(was) &&
          hitTest({w.x, w.y}) == was) {
        ButtonComponent button = *o->button;
        // Named in the scene, or the scene script object the load linked.
        ObjectId target = button.target.empty() ? button.handler : find(button.target).id();
        if (target.isNull() || !alive(target)) {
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
