// Layout checks of bw-check-scenes: see layout_checks.h.
#include "tools/check_scenes/layout_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace bw::check {
namespace {

// A path starts where its walker stands to within this (world units).
constexpr float kJoinSlack = 0.01f;
// Every point of a cutting path lies within this of its piece's box, and
// each side of the box has a point within kSideReach of it.
constexpr float kOutlineMargin = 0.3f;
constexpr float kSideReach = 0.15f;

Extent artAt(const Placed& o, Vec2 at, float degrees) { return check::artAt(o, at, degrees, o.scale); }
Extent artAt(const Placed& o) { return artAt(o, o.position, o.desc->rotation); }

// A foreground piece drawn in front of `order` (a door post at the stage
// edge) that hides the band [lo, hi] along one axis for the whole stage
// across the other: a parked thing may tuck behind it.
bool coveredBy(const Placement& placed, int order, bool alongX, float lo, float hi) {
  for (const auto& [name, c] : placed) {
    if (!c.desc->sprite || c.desc->sprite->order <= order) continue;
    Extent e = artAt(c);
    if (alongX && e.minX <= lo && e.maxX >= hi && e.minY <= -kStageHalfHeight && e.maxY >= kStageHalfHeight)
      return true;
    if (!alongX && e.minY <= lo && e.maxY >= hi && e.minX <= -kStageHalfWidth && e.maxX >= kStageHalfWidth) return true;
  }
  return false;
}

const Path* findPath(const SceneDesc& scene, const char* name) {
  for (const Path& p : scene.paths)
    if (p.name == name) return &p;
  return nullptr;
}

// How far (x, y) lies outside the box; 0 inside.
float outside(const Extent& e, float x, float y) {
  float dx = std::max({e.minX - x, 0.0f, x - e.maxX});
  float dy = std::max({e.minY - y, 0.0f, y - e.maxY});
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Extent artAt(const Placed& o, Vec2 at, float degrees, Vec2 scale) {
  const SpriteComponent& s = *o.desc->sprite;
  // Signed: a mirrored sprite lies on the other side of its pivot.
  float w = s.size.x * scale.x, h = s.size.y * scale.y;
  float left = -s.pivot.x * w, right = (1.0f - s.pivot.x) * w;
  float bottom = -s.pivot.y * h, top = (1.0f - s.pivot.y) * h;
  float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), n = std::sin(a);
  Extent e{1e9f, -1e9f, 1e9f, -1e9f};
  for (float cx : {left, right})
    for (float cy : {bottom, top}) {
      float x = at.x + cx * c - cy * n, y = at.y + cx * n + cy * c;
      e = {std::min(e.minX, x), std::max(e.maxX, x), std::min(e.minY, y), std::max(e.maxY, y)};
    }
  return e;
}

Vec2 grownScale(const Placed& o, float grow) {
  auto axis = [&](float world, float local) {
    if (local == 0.0f) return world;
    return world * (std::fabs(local) + grow) / std::fabs(local);
  };
  return {axis(o.scale.x, o.desc->scale.x), axis(o.scale.y, o.desc->scale.y)};
}

void place(const std::vector<ObjectDesc>& objects, Placement& out, Vec2 origin, Vec2 scale, bool active) {
  for (const ObjectDesc& o : objects) {
    Placed p{&o,
             {origin.x + o.position.x * scale.x, origin.y + o.position.y * scale.y},
             {scale.x * o.scale.x, scale.y * o.scale.y},
             active && o.active};
    out.emplace(o.name, p);
    place(o.children, out, p.position, p.scale, p.active);
  }
}

namespace {

// Why the art `e` of a parked object shows on the stage along the axis its
// rest names, or empty.
std::string showsAtRest(const Placement& placed, const Placed& o, const RestPlace& rest, const Extent& e,
                        const char* how) {
  int order = o.desc->sprite->order;
  char text[240];
  if (rest.x && e.minX < kStageHalfWidth && e.maxX > -kStageHalfWidth &&
      !coveredBy(placed, order, true, std::max(e.minX, -kStageHalfWidth), std::min(e.maxX, kStageHalfWidth))) {
    std::snprintf(text, sizeof text, "rests at x %.3f with its art across the stage edge%s (x %.2f to %.2f)", *rest.x,
                  how, e.minX, e.maxX);
    return text;
  }
  if (rest.y && e.minY < kStageHalfHeight && e.maxY > -kStageHalfHeight &&
      !coveredBy(placed, order, false, std::max(e.minY, -kStageHalfHeight), std::min(e.maxY, kStageHalfHeight))) {
    std::snprintf(text, sizeof text, "rests at y %.3f with its art across the stage edge%s (y %.2f to %.2f)", *rest.y,
                  how, e.minY, e.maxY);
    return text;
  }
  return {};
}

}  // namespace

std::string restProblem(const Placement& placed, const Placed& o, const RestPlace& rest, float pulse) {
  if (!o.desc->sprite) return {};
  Vec2 at{rest.x.value_or(o.position.x), rest.y.value_or(o.position.y)};
  float turn = o.desc->rotation + rest.rotation;
  std::string problem = showsAtRest(placed, o, rest, artAt(o, at, turn), "");
  if (problem.empty() && pulse > 0.0f)
    problem = showsAtRest(placed, o, rest, artAt(o, at, turn, grownScale(o, pulse)), " while it pulses");
  return problem;
}

std::string walkProblem(const SceneDesc& scene, const Placement& placed, const PathWalk& walk) {
  const Path* path = findPath(scene, walk.path);
  auto walker = placed.find(walk.walker);
  auto piece = placed.find(walk.outline);
  if (!path || path->points.empty() || walker == placed.end() || piece == placed.end()) return {};
  char text[240];
  // Where the walker stands as the walk begins.
  Vec2 from = walker->second.position;
  if (walk.after) {
    const Path* before = findPath(scene, walk.after);
    if (!before || before->points.empty()) return {};
    from = {before->points.back().x, before->points.back().y};
  }
  Vec2 start{walk.startX.value_or(from.x), walk.startY.value_or(from.y)};
  Vec3 first = path->points.front();
  if (std::hypot(first.x - start.x, first.y - start.y) > kJoinSlack) {
    std::snprintf(text, sizeof text,
                  "starts at (%.3f, %.3f), but \"%s\" stands at (%.3f, %.3f) when it begins: it would jump", first.x,
                  first.y, walk.walker, start.x, start.y);
    return text;
  }
  if (!piece->second.desc->sprite) return {};
  Extent box = artAt(piece->second);
  for (const Vec3& p : path->points) {
    if (outside(box, p.x, p.y) > kOutlineMargin) {
      std::snprintf(text, sizeof text, "strays from \"%s\" at (%.2f, %.2f): more than %.2f outside its edge",
                    walk.outline, p.x, p.y, kOutlineMargin);
      return text;
    }
  }
  // It goes round: every side of the piece has a point near it.
  struct Side {
    const char* name;
    bool alongX;  // the side runs along x (top, bottom)
    float at;
  } sides[] = {
      {"left", false, box.minX}, {"right", false, box.maxX}, {"bottom", true, box.minY}, {"top", true, box.maxY}};
  for (const Side& s : sides) {
    bool reached = std::any_of(path->points.begin(), path->points.end(),
                               [&](const Vec3& p) { return std::fabs((s.alongX ? p.y : p.x) - s.at) <= kSideReach; });
    if (!reached) {
      std::snprintf(text, sizeof text, "does not go round \"%s\": no point near its %s edge", walk.outline, s.name);
      return text;
    }
  }
  return {};
}

}  // namespace bw::check
