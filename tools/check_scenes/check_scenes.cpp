// bw-check-scenes: holds every scene of the build table to the names its
// scripts and the drag tools look up. For each scene: every name a script
// on it declares, and every name the drag tools use at that build index,
// must exist, carrying the component the code uses (a sprite for colours and
// areas, a button, a sound source, a particle effect). Exit 0 when all hold,
// 1 with one line per problem, 3 when a scene does not even load.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "game/game_scripts.h"
#include "interaction/drag_tools.h"
#include "levels/rest_places.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "state/scenes.h"

namespace {

using bw::Needs;
using bw::ObjectDesc;

const char* needName(Needs n) {
  switch (n) {
    case Needs::Object:
      return "object";
    case Needs::Sprite:
      return "sprite";
    case Needs::Button:
      return "sprite button";
    case Needs::Sound:
      return "sound source";
    case Needs::Particles:
      return "particle effect";
  }
  return "object";
}

bool carries(const ObjectDesc& o, Needs n) {
  switch (n) {
    case Needs::Object:
      return true;
    case Needs::Sprite:
      return o.sprite.has_value();
    case Needs::Button:
      return o.button.has_value() && o.sprite.has_value();
    case Needs::Sound:
      return o.sound.has_value();
    case Needs::Particles:
      return o.particles.has_value();
  }
  return false;
}

void index(const std::vector<ObjectDesc>& objects, std::map<std::string, const ObjectDesc*>& byName,
           std::set<std::string>& classes) {
  for (const ObjectDesc& o : objects) {
    byName.emplace(o.name, &o);  // the first of a name is the one find() returns
    for (const auto& s : o.scripts) classes.insert(s.className);
    index(o.children, byName, classes);
  }
}

// Half the stage: the 16:9 design area at camera half-height 3.
constexpr float kStageHalfHeight = 3.0f;
constexpr float kStageHalfWidth = kStageHalfHeight * 16.0f / 9.0f;

// Where a parked object's own sprite lies, as [min, max] along x and y, at its
// rest place (the axis not named stays as authored; it is not checked).
struct Extent {
  float minX, maxX, minY, maxY;
};
Extent artAt(const ObjectDesc& o, const bw::RestPlace& rest) {
  const bw::SpriteComponent& s = *o.sprite;
  float w = s.size.x * std::fabs(o.scale.x), h = s.size.y * std::fabs(o.scale.y);
  // The art's corners around the pivot, turned by the rest rotation.
  float left = -s.pivot.x * w, right = (1.0f - s.pivot.x) * w;
  float bottom = -s.pivot.y * h, top = (1.0f - s.pivot.y) * h;
  float a = (o.rotation + rest.rotation) * 3.14159265f / 180.0f, c = std::cos(a), n = std::sin(a);
  Extent e{1e9f, -1e9f, 1e9f, -1e9f};
  float px = rest.x.value_or(o.position.x), py = rest.y.value_or(o.position.y);
  for (float cx : {left, right})
    for (float cy : {bottom, top}) {
      float x = px + cx * c - cy * n, y = py + cx * n + cy * c;
      e = {std::min(e.minX, x), std::max(e.maxX, x), std::min(e.minY, y), std::max(e.maxY, y)};
    }
  return e;
}

// A foreground piece drawn in front of `order` (a door post at the stage
// edge) that hides the band [lo, hi] along one axis for the whole stage
// across the other: a parked thing may tuck behind it.
bool coveredBy(const std::vector<ObjectDesc>& objects, int order, bool alongX, float lo, float hi) {
  for (const ObjectDesc& c : objects) {
    if (!c.sprite || c.sprite->order <= order) continue;
    Extent e = artAt(c, {});
    if (alongX && e.minX <= lo && e.maxX >= hi && e.minY <= -kStageHalfHeight && e.maxY >= kStageHalfHeight)
      return true;
    if (!alongX && e.minY <= lo && e.maxY >= hi && e.minX <= -kStageHalfWidth && e.maxX >= kStageHalfWidth)
      return true;
  }
  return false;
}

// A parked object must be off the stage along the axis its leaving move
// names, or tucked behind a foreground piece where it is not.
std::string restProblem(const std::vector<ObjectDesc>& objects, const ObjectDesc& o, const bw::RestPlace& rest) {
  if (!o.sprite) return {};
  Extent e = artAt(o, rest);
  char text[200];
  if (rest.x && e.minX < kStageHalfWidth && e.maxX > -kStageHalfWidth &&
      !coveredBy(objects, o.sprite->order, true, std::max(e.minX, -kStageHalfWidth),
                 std::min(e.maxX, kStageHalfWidth))) {
    std::snprintf(text, sizeof text, "rests at x %.3f with its art across the stage edge (x %.2f to %.2f)", *rest.x,
                  e.minX, e.maxX);
    return text;
  }
  if (rest.y && e.minY < kStageHalfHeight && e.maxY > -kStageHalfHeight &&
      !coveredBy(objects, o.sprite->order, false, std::max(e.minY, -kStageHalfHeight),
                 std::min(e.maxY, kStageHalfHeight))) {
    std::snprintf(text, sizeof text, "rests at y %.3f with its art across the stage edge (y %.2f to %.2f)", *rest.y,
                  e.minY, e.maxY);
    return text;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && std::string(argv[1]) == "--help")) {
    std::printf("usage: bw-check-scenes [ASSETS_DIR]\n");
    return argc == 2 ? 0 : 2;
  }
  bw::ScriptRegistry registry;
  bw::registerGameScripts(registry);
  bw::LoadContext ctx;
  ctx.paths.root = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(BW_ASSETS_DIR);
  if (argc == 2) ctx.paths.fallback = BW_ASSETS_DIR;  // a scenes-only folder uses the game's sprites and sounds
  ctx.registry = &registry;
  ctx.clipLength = bw::clipLengthFrom(ctx.paths);
  bw::BuildTable build;
  try {
    build = bw::loadBuild(ctx);
  } catch (const bw::LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  int problems = 0;
  for (size_t i = 0; i < build.scenes.size(); ++i) {
    const bw::SceneDesc& scene = build.scenes[i];
    std::map<std::string, const ObjectDesc*> byName;
    std::set<std::string> classes;
    index(scene.objects, byName, classes);
    std::vector<std::pair<std::string, bw::Lookup>> wanted;
    for (const std::string& cls : classes)
      for (const bw::Lookup& l : registry.lookups(cls)) wanted.push_back({cls, l});
    // A level's tools are checked once the level's own script is in it.
    std::string_view level = bw::scenes::levelScript(static_cast<int>(i));
    if (!level.empty() && classes.count(std::string(level))) {
      for (const bw::Lookup& l : bw::dragLookups(static_cast<int>(i))) wanted.push_back({"the drag tools", l});
    }
    std::set<std::string> reported;
    if (!level.empty() && classes.count(std::string(level))) {
      for (const bw::RestPlace& rest : bw::restPlaces(static_cast<int>(i))) {
        auto it = byName.find(rest.object);
        if (it == byName.end()) continue;  // reported below, if looked up
        std::string problem = restProblem(scene.objects, *it->second, rest);
        if (problem.empty()) continue;
        std::printf("scene %s: object \"%s\" %s\n", scene.file.c_str(), rest.object, problem.c_str());
        ++problems;
      }
    }
    for (const auto& [who, l] : wanted) {
      std::string name(l.name);
      auto it = byName.find(name);
      std::string problem;
      if (it == byName.end()) {
        problem = "object \"" + name + "\" is missing";
      } else if (!carries(*it->second, l.needs)) {
        problem = "object \"" + name + "\" has no " + needName(l.needs);
      } else {
        continue;
      }
      if (!reported.insert(problem).second) continue;
      std::printf("scene %s: %s (used by %s)\n", scene.file.c_str(), problem.c_str(), who.c_str());
      ++problems;
    }
  }
  if (problems == 0) std::printf("bw-check-scenes: %zu scenes, every looked-up name is there\n", build.scenes.size());
  return problems == 0 ? 0 : 1;
}
