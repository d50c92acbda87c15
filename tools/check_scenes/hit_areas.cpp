// Hit-area checks of bw-check-scenes: see hit_areas.h.
#include "tools/check_scenes/hit_areas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace bw::check {
namespace {

// Smallest side a hit area may have, measured after the object's world scale is applied;
// sizeProblem picks this one for buttons and kToolSide for tools.
constexpr float kButtonSide = 1.2f;  // world units
constexpr float kToolSide = 1.5f;
// Hit areas that only touch, or overlap by less than this, are apart.
constexpr float kOverlapSlack = 1e-3f;
// Sizes are compared to within this (authored sizes are written to 0.01).
constexpr float kSizeSlack = 1e-4f;

// The shell's end points, as shell/main_menu.cpp and shell/end.cpp write them
// (the parent's button waits where it is authored).
constexpr LiveGroup kMenuGroups[] = {
    {.moment = "the menu",
     .places = {{"playButton", {}, 0.8702118f}, {"rateusButton", -4.306047f}},
     .live = {"playButton", "rateusButton", "parentButton"}},
};
// Both buttons share this height. Their x is left empty in the places below, so inMoment keeps
// each at its authored x.
constexpr float kEndButtonsY = 1.516184f;
constexpr LiveGroup kEndGroups[] = {
    {.moment = "the end",
     .places = {{"homeButton", {}, kEndButtonsY}, {"reloadButton", {}, kEndButtonsY}},
     .live = {"homeButton", "reloadButton"}},
};

// A hit area in the world: a box turned by `degrees`, or an ellipse (a
// circle under an uneven scale) with radii `half`.
struct Shape {
  Vec2 centre;
  // Half extents along the shape's own axes, before turning. shapeOf makes them non-negative,
  // which the overlap tests rely on.
  Vec2 half;
  float degrees = 0.0f;
  // Set for any circle collider, even one stretched into an ellipse; trueCircle tells the two
  // apart.
  bool round = false;
};

// Turns counterclockwise about the origin: (1, 0) by 90 degrees gives (0, 1). A negative angle
// undoes a turn, which overlap uses to enter a box's own frame.
Vec2 turn(Vec2 v, float degrees) {
  float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Builds the world hit area from the collider, or nothing when there is no collider or when it
// takes its size from a sprite or raw image the object lacks.
std::optional<Shape> shapeOf(const Placed& o) {
  const ObjectDesc& d = *o.desc;
  if (!d.collider) return std::nullopt;
  const ColliderComponent& c = *d.collider;
  Vec2 offset = c.offset, half{c.size.x * 0.5f, c.size.y * 0.5f};
  if (c.isCircle()) half = {c.radius, c.radius};
  if (c.fromSprite) {
    Vec2 size, pivot{0.5f, 0.5f};
    if (d.sprite) {
      size = d.sprite->size;
      pivot = d.sprite->pivot;
    } else if (d.rawImage) {
      size = d.rawImage->size;
    } else {
      return std::nullopt;
    }
    // The pivot sits at the object's position, so the box centre is off by the pivot's distance
    // from the middle. A 2 x 1 sprite with pivot (0, 0.5) gives an offset of (1, 0).
    offset = {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
    half = {size.x * 0.5f, size.y * 0.5f};
  }
  // Scale comes before the turn, and keeps its sign here so that a mirrored object's offset swaps
  // sides; only the half extents take the absolute value.
  Vec2 along = turn({offset.x * o.scale.x, offset.y * o.scale.y}, d.rotation);
  return Shape{{o.position.x + along.x, o.position.y + along.y},
               {half.x * std::fabs(o.scale.x), half.y * std::fabs(o.scale.y)},
               d.rotation,
               c.isCircle()};
}

bool trueCircle(const Shape& s) { return s.round && std::fabs(s.half.x - s.half.y) < 1e-6f; }

// Separating axes of two turned boxes: apart if along one axis the
// projections leave a gap.
bool boxesOverlap(const Shape& a, const Shape& b) {
  for (const Shape* s : {&a, &b}) {
    // A box's sides give two distinct directions, so the two boxes need four axes in all.
    for (float extra : {0.0f, 90.0f}) {
      Vec2 axis = turn({1.0f, 0.0f}, s->degrees + extra);
      // Half the length of a box's shadow on the axis, summed from its two half extents.
      auto reach = [&](const Shape& t) {
        Vec2 u = turn({1.0f, 0.0f}, t.degrees), v = turn({0.0f, 1.0f}, t.degrees);
        return t.half.x * std::fabs(u.x * axis.x + u.y * axis.y) + t.half.y * std::fabs(v.x * axis.x + v.y * axis.y);
      };
      float gap = std::fabs((b.centre.x - a.centre.x) * axis.x + (b.centre.y - a.centre.y) * axis.y);
      // One separating axis is enough. Two upright 1 x 1 boxes whose centres are 1.0 apart in x
      // give 1.0 >= 0.5 + 0.5 - 0.001, so they count as apart; at 0.9 they overlap unless y
      // separates them.
      if (gap >= reach(a) + reach(b) - kOverlapSlack) return false;
    }
  }
  return true;
}

// An ellipse counts as the box round it: never too lenient.
bool overlap(const Shape& a, const Shape& b) {
  if (trueCircle(a) && trueCircle(b))
    return std::hypot(a.centre.x - b.centre.x, a.centre.y - b.centre.y) < a.half.x + b.half.x - kOverlapSlack;
  if (trueCircle(a) != trueCircle(b)) {
    const Shape& circle = trueCircle(a) ? a : b;
    const Shape& box = trueCircle(a) ? b : a;
    // In the box's own frame the nearest point of the box is a plain clamp. With half extents (1,
    // 0.5) and a circle centre at (1.6, 0), that point is (1, 0), 0.6 away: a radius of 0.5 stays
    // clear, 0.7 overlaps. A centre inside the box is at distance 0.
    Vec2 d = turn({circle.centre.x - box.centre.x, circle.centre.y - box.centre.y}, -box.degrees);
    float nx = std::clamp(d.x, -box.half.x, box.half.x), ny = std::clamp(d.y, -box.half.y, box.half.y);
    return std::hypot(d.x - nx, d.y - ny) < circle.half.x - kOverlapSlack;
  }
  return boxesOverlap(a, b);
}

void shift(Placement& placed, const ObjectDesc& o, Vec2 by) {
  auto it = placed.find(o.name);
  // Names may repeat and place() keeps the first, so the pointer check stops a later namesake from
  // moving the first one's entry.
  if (it == placed.end() || it->second.desc != &o) return;
  it->second.position = {it->second.position.x + by.x, it->second.position.y + by.y};
  // Placed positions are in world units, so children need the same move as their parent.
  for (const ObjectDesc& c : o.children) shift(placed, c, by);
}

bool hasScript(const ObjectDesc& o, std::string_view cls) {
  return std::any_of(o.scripts.begin(), o.scripts.end(), [&](const ScriptDesc& s) { return s.className == cls; });
}

}  // namespace

std::vector<Reachable> reachables(const Placement& placed, const std::vector<std::string>& toolNames,
                                  const std::vector<std::string>& toolTags, std::span<const LiveGroup> groups) {
  // Keyed by name, so a thing found several ways is listed once. Only placed names get in, which
  // lets checkHitAreas look each up with at().
  std::map<std::string, Reach> found;
  for (const auto& [name, p] : placed) {
    const ObjectDesc& o = *p.desc;
    bool tagged = !o.tag.empty() && std::find(toolTags.begin(), toolTags.end(), o.tag) != toolTags.end();
    if (o.button) {
      found[name] = Reach::Button;
    } else if (hasScript(o, "Drag") || hasScript(o, "Drag1") || tagged) {
      found[name] = Reach::Tool;
    }
  }
  auto tool = [&](const std::string& name) {
    auto it = placed.find(name);
    // Never overrides the pass above, and a button named as a tool is still held to the button
    // size.
    if (it != placed.end() && !found.count(name)) found[name] = it->second.desc->button ? Reach::Button : Reach::Tool;
  };
  for (const std::string& name : toolNames) tool(name);
  for (const LiveGroup& g : groups)
    for (const char* name : g.live) tool(name);
  std::vector<Reachable> out;
  for (const auto& [name, kind] : found) out.push_back({name, kind});
  return out;
}

std::string sizeProblem(const Placed& o, Reach kind) {
  const char* what = kind == Reach::Button ? "a button" : "a tool";
  float side = kind == Reach::Button ? kButtonSide : kToolSide;
  std::optional<Shape> s = shapeOf(o);
  if (!s) return std::string("has no hit area (") + what + ")";
  // Measured along the shape's own axes, so rotation does not change the result. A 1 x 1 collider
  // at scale 1.3 passes as a button and fails as a tool.
  float w = s->half.x * 2.0f, h = s->half.y * 2.0f;
  if (w >= side - kSizeSlack && h >= side - kSizeSlack) return {};
  char text[160];
  std::snprintf(text, sizeof text, "hit area %.2f x %.2f is under %.1f x %.1f (%s)", w, h, side, side, what);
  return text;
}

std::vector<std::string> overlapProblems(const Placement& placed, const std::vector<std::string>& live,
                                         const std::string& why) {
  std::vector<std::string> out;
  for (size_t i = 0; i < live.size(); ++i) {
    auto a = placed.find(live[i]);
    if (a == placed.end()) continue;
    std::optional<Shape> sa = shapeOf(a->second);
    // Starting past i reports each pair once. Something without a hit area cannot overlap; for
    // reachable things sizeProblem reports that lack.
    for (size_t j = i + 1; j < live.size() && sa; ++j) {
      auto b = placed.find(live[j]);
      if (b == placed.end() || live[j] == live[i]) continue;
      std::optional<Shape> sb = shapeOf(b->second);
      if (sb && overlap(*sa, *sb))
        out.push_back("objects \"" + live[i] + "\" and \"" + live[j] +
                      "\" have overlapping hit areas while both are live (" + why + ")");
    }
  }
  return out;
}

Placement inMoment(const Placement& placed, const LiveGroup& group) {
  Placement out = placed;
  for (const LivePlace& p : group.places) {
    auto it = out.find(p.object);
    if (it == out.end()) continue;
    Vec2 at = it->second.position;
    // A fixed coordinate wins over a relative one: from x 2, dx -0.5 leads to 1.5, while a set x
    // of 3 leads to 3 whatever dx is. An empty x with dx 0 stays put.
    Vec2 to{p.x.value_or(at.x + p.dx), p.y.value_or(at.y + p.dy)};
    shift(out, *it->second.desc, {to.x - at.x, to.y - at.y});
    // Flips only this object's own entry; its children keep their scale.
    if (p.flipped) it->second.scale.y = -it->second.scale.y;
  }
  return out;
}

std::string stageProblem(const Placement& placed, const Placed& o, float pulse) {
  if (!o.desc->sprite) return {};
  Extent e = artAt(o, o.position, o.desc->rotation, grownScale(o, pulse));
  const char* when = pulse > 0.0f ? " at its pulse's big end" : "";
  char text[240];
  constexpr float slack = 1e-3f;
  if (e.minX < -kStageHalfWidth - slack || e.maxX > kStageHalfWidth + slack || e.minY < -kStageHalfHeight - slack ||
      e.maxY > kStageHalfHeight + slack) {
    std::snprintf(text, sizeof text, "is not wholly on the stage%s (its art x %.2f to %.2f, y %.2f to %.2f)", when,
                  e.minX, e.maxX, e.minY, e.maxY);
    return text;
  }
  // A piece drawn in front that spans the stage across (a door post) hides
  // whatever of it lies behind.
  for (const auto& [name, c] : placed) {
    // Equal order does not count as in front, which also keeps the object from being tested
    // against itself.
    if (!c.desc->sprite || c.desc->sprite->order <= o.desc->sprite->order || !c.active) continue;
    Extent p = artAt(c, c.position, c.desc->rotation, c.scale);
    bool upright = p.minY <= -kStageHalfHeight && p.maxY >= kStageHalfHeight;
    bool across = p.minX <= -kStageHalfWidth && p.maxX >= kStageHalfWidth;
    bool overX = p.minX < e.maxX - slack && p.maxX > e.minX + slack;
    bool overY = p.minY < e.maxY - slack && p.maxY > e.minY + slack;
    // A full-height piece hides by its x range and a full-width one by its y range; smaller pieces
    // in front are ignored.
    if ((upright && overX) || (across && overY)) {
      std::snprintf(text, sizeof text, "is partly behind \"%s\"%s (its art x %.2f to %.2f, y %.2f to %.2f)",
                    name.c_str(), when, e.minX, e.maxX, e.minY, e.maxY);
      return text;
    }
  }
  return {};
}

// The spans point at constants that last for the whole run, so callers may keep them.
std::span<const LiveGroup> shellLiveGroups(std::string_view script) {
  if (script == "MainMenu") return kMenuGroups;
  if (script == "End") return kEndGroups;
  return {};
}

}  // namespace bw::check
