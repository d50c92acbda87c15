// Runtime: world transforms through the parent chain, drawn quads and bounds.
#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/core/runtime_parts.h"

namespace bw {
namespace {

// Turns local placement into world placement by walking up the parent chain, and back again for
// the world setters. Nothing is cached: each query recomputes the chain from the local values, so
// a change to a parent shows at once in everything below it. Reparenting, point conversion, drawn
// corners and bounds all build on that one walk. Tweens reach the same values through a thin
// adapter that picks local or world space and tolerates objects that are gone.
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

// An axis scaled to zero cannot be undone; zero keeps infinities and NaN out of the stored
// transforms.
float safeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// The recursion ends because setParent() refuses cycles. An id that is gone gives the identity
// transform.
Xform worldXform(const Runtime& rt, ObjectId id) {
  const ObjectRecord* o = rt.get(id);
  if (!o) return {};
  if (o->parent.isNull() || !rt.get(o->parent)) return {o->localPosition, o->localRotation, o->localScale};
  Xform p = worldXform(rt, o->parent);
  // Scale first, then turn. Under a parent at (10, 0), turned 90 degrees and scaled by 2, local
  // (1, 0) becomes (2, 0), then (0, 2), so world (10, 2). Depth is added without scaling.
  Vec2 v = rotate({o->localPosition.x * p.scale.x, o->localPosition.y * p.scale.y}, p.rot);
  return {{p.pos.x + v.x, p.pos.y + v.y, p.pos.z + o->localPosition.z},
          p.rot + o->localRotation,
          {p.scale.x * o->localScale.x, p.scale.y * o->localScale.y, p.scale.z * o->localScale.z}};
}

}  // namespace

// [SECTION] Transforms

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
  // Undoes worldXform() in reverse order: move, turn back, then divide by the scale. World (10, 2)
  // under that same parent gives (0, 2), then (2, 0), then local (1, 0).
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
  // Read before the link changes, since the object is to keep its world placement under the new
  // parent.
  Xform w = worldXform(*this, child);
  if (ObjectRecord* old = get(c->parent)) std::erase(old->children, child);
  // With a null or dead parent the object stays a root. The order of objects() is not affected, as
  // it depends on creation and not on parents.
  c->parent = {};
  if (ObjectRecord* p = get(parent)) {
    c->parent = parent;
    p->children.push_back(child);
    Xform par = worldXform(*this, parent);
    c->localScale = {safeDiv(w.scale.x, par.scale.x), safeDiv(w.scale.y, par.scale.y), safeDiv(w.scale.z, par.scale.z)};
  } else {
    c->localScale = w.scale;
  }
  // Both setters work against the current parent, so they must come after the new link is in
  // place.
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
  // On an axis with zero scale every world point maps to 0, which is why hitTest() skips such
  // objects beforehand.
  return {safeDiv(d.x, w.scale.x), safeDiv(d.y, w.scale.y)};
}

// [SECTION] Drawn quads and bounds

// The object's drawn rectangle in its own space, or false if it draws nothing.
bool localRect(const ObjectRecord& o, Rect& r, DrawnPart part) {
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
  // Primary takes the first part present: sprite, then raw image, then text. A named part matches
  // only itself.
  bool any = part == DrawnPart::Primary;
  if (o.sprite && (any || part == DrawnPart::Sprite)) {
    size = o.sprite->size;
    pivot = o.sprite->pivot;
  } else if (o.rawImage && (any || part == DrawnPart::RawImage)) {
    size = o.rawImage->size;
  } else if (o.text && (any || part == DrawnPart::Text)) {
    // An estimate from the string's size(), not measured glyphs: size 0.5 with four characters
    // gives 1.2 by 0.65. Empty text counts as one, so it keeps some width.
    size = {o.text->size * 0.6f * static_cast<float>(std::max<size_t>(1, o.text->text.size())), o.text->size * 1.3f};
  } else {
    return false;
  }
  // The pivot is the fraction of the size that lies left of and below the origin. Size (2, 4) with
  // pivot (0.5, 0) spans (-1, 0) to (1, 4).
  r = {-pivot.x * size.x, -pivot.y * size.y, (1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y};
  return true;
}

bool Runtime::drawnQuad(ObjectId id, std::array<Vec2, 4>& corners, DrawnPart part) const {
  const ObjectRecord* o = get(id);
  Rect local;
  if (!o || !localRect(*o, local, part)) return false;
  // Fetched once for all four corners; localToWorld() would walk the parent chain for each.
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
    // Nothing drawn gives an empty rectangle at the object's position.
    return {p.x, p.y, p.x, p.y};
  }
  return Rect::around(corners);
}

// [SECTION] Tween targets

bool Runtime::TweenAccess::exists(ObjectId id) const { return rt_.alive(id); }

Vec3 Runtime::TweenAccess::position(ObjectId id, bool local) const {
  if (!local) return rt_.worldPosition(id);
  const ObjectRecord* o = rt_.get(id);
  return o ? o->localPosition : Vec3{};
}

void Runtime::TweenAccess::setPosition(ObjectId id, Vec3 p, bool local) {
  if (!local) {
    rt_.setWorldPosition(id, p);
  } else if (ObjectRecord* o = rt_.get(id)) {
    o->localPosition = p;
  }
}

float Runtime::TweenAccess::rotation(ObjectId id, bool local) const {
  if (!local) return rt_.worldRotation(id);
  const ObjectRecord* o = rt_.get(id);
  return o ? o->localRotation : 0.0f;
}

void Runtime::TweenAccess::setRotation(ObjectId id, float degrees, bool local) {
  if (!local) {
    rt_.setWorldRotation(id, degrees);
  } else if (ObjectRecord* o = rt_.get(id)) {
    o->localRotation = degrees;
  }
}

Vec3 Runtime::TweenAccess::localScale(ObjectId id) const {
  const ObjectRecord* o = rt_.get(id);
  // Scale falls back to one and not zero, matching the identity transform.
  return o ? o->localScale : Vec3{1.0f, 1.0f, 1.0f};
}

void Runtime::TweenAccess::setLocalScale(ObjectId id, Vec3 s) {
  if (ObjectRecord* o = rt_.get(id)) o->localScale = s;
}

const std::vector<Vec3>* Runtime::TweenAccess::pathPoints(std::string_view name) const {
  // The last path of that name, as the scene file lists them.
  const std::vector<Vec3>* found = nullptr;
  // Searches the current scene only and returns null when no path has the name. The result points
  // into the scene's own data.
  for (const Path& p : rt_.paths()) {
    if (p.name == name) found = &p.points;
  }
  return found;
}

void Runtime::TweenAccess::sendCompletion(ObjectId caller, const std::string& method) {
  rt_.sendMessage(caller, method);
}

}  // namespace bw
