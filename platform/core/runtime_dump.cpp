// Runtime: the objects of the scene as the JSON members of a dump event.
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/runtime_parts.h"
#include "platform/core/trace.h"

namespace bw {
namespace {

// Where an object's collider takes presses, as a world box around it: the
// sprite's rectangle or the authored box (turned and scaled as the object is),
// or the authored circle (an ellipse under an uneven scale). False when a
// sprite collider has nothing drawn.
bool hitBox(const Runtime& rt, ObjectId id, const ObjectRecord& o, Rect& out) {
  // The result encloses the whole turned shape, so at an angle it covers more ground than the area
  // that really takes the press.
  const ColliderComponent& c = *o.collider;
  if (c.isCircle()) {
    Vec2 centre = rt.localToWorld(id, c.offset);
    Vec3 s = rt.worldScale(id);
    float a = degToRad(rt.worldRotation(id)), cs = std::cos(a), sn = std::sin(a);
    // Half extents of a turned ellipse. With radius 1, scale (2, 1) and a 90 degree turn, cos is 0
    // and sin is 1, so hx is 1 and hy is 2. Squaring inside hypot makes mirrored (negative) scales
    // harmless.
    float hx = c.radius * std::hypot(s.x * cs, s.y * sn);
    float hy = c.radius * std::hypot(s.x * sn, s.y * cs);
    out = {centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy};
    return true;
  }
  Rect local;
  if (c.fromSprite) {
    if (!localRect(o, local)) return false;
  } else {
    // The offset is the middle of the box and size its full extent: offset (1, 0) with size (2, 4)
    // spans (0, -2) to (2, 2).
    local = {c.offset.x - c.size.x * 0.5f, c.offset.y - c.size.y * 0.5f, c.offset.x + c.size.x * 0.5f,
             c.offset.y + c.size.y * 0.5f};
  }
  std::array<Vec2, 4> corners = {
      rt.localToWorld(id, {local.minX, local.minY}), rt.localToWorld(id, {local.maxX, local.minY}),
      rt.localToWorld(id, {local.maxX, local.maxY}), rt.localToWorld(id, {local.minX, local.maxY})};
  out = Rect::around(corners);
  return true;
}

}  // namespace

// [SECTION] Dump

std::string Runtime::dumpJson() const {
  // The result is a bare member without outer braces, so the caller has to place it inside a JSON
  // object.
  std::string out = "\"objects\":[";
  bool first = true;
  auto num = [&](double v) { Trace::appendNumber(out, v); };
  // A JSON list of numbers: [a,b,...].
  auto list = [&](std::initializer_list<float> values) {
    out += '[';
    bool firstValue = true;
    for (float v : values) {
      if (!firstValue) out += ',';
      firstValue = false;
      num(v);
    }
    out += ']';
  };
  auto vec3 = [&](const Vec3& v) { list({v.x, v.y, v.z}); };
  // objects() lists occupied slots only, so get() cannot return null here. Inactive objects and
  // those waiting for destruction are written too.
  for (ObjectId id : objects()) {
    const ObjectRecord* o = get(id);
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    Trace::appendString(out, o->name);
    out += ",\"parent\":";
    // A parent is given by name, and names may repeat. Null stands for a root.
    if (const ObjectRecord* p = get(o->parent)) {
      Trace::appendString(out, p->name);
    } else {
      out += "null";
    }
    out += ",\"active\":";
    // This is the object's own flag; under an inactive parent it can still read true.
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
      out += ",\"color\":";
      list({c.r, c.g, c.b, c.a});
      out += ",\"order\":" + std::to_string(o->sprite->order);
      if (!o->sprite->frames.empty()) {
        out += ",\"frame\":";
        Trace::appendString(out, o->sprite->frame);
      }
    }
    out += ",\"tag\":";
    Trace::appendString(out, o->tag);
    // Without this test bounds() would report an empty rectangle at the object's position for
    // things that draw nothing.
    if (o->sprite || o->rawImage || o->text) {
      Rect r = bounds(id);
      out += ",\"bounds\":";
      list({r.minX, r.minY, r.maxX, r.maxY});
    }
    Rect hit;
    // Written for inactive objects as well, although hitTest() passes over them.
    if (o->collider && hitBox(*this, id, *o, hit)) {
      out += ",\"hit\":";
      list({hit.minX, hit.minY, hit.maxX, hit.maxY});
    }
    if (o->button) {
      out += ",\"button\":{\"message\":";
      Trace::appendString(out, o->button->message);
      out += ",\"enabled\":";
      out += o->button->enabled ? "true}" : "false}";
    }
    if (o->sound) {
      out += ",\"sound\":{\"playing\":";
      // Asks soundPlaying() because the stored playing flag stays set after a clip has run out.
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
      // A removed script stays in the list until flushRemovals(). Skipping it is also why commas
      // depend on firstC and not on the position.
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
