// bw-check-scenes: holds every scene of the build table to the names its
// scripts and the drag tools look up. For each scene: every name a script
// on it declares, and every name the drag tools use at that build index,
// must exist, carrying the component the code uses (a sprite for colours and
// areas, a button, a sound source, a particle effect). Exit 0 when all hold,
// 1 with one line per problem, 3 when a scene does not even load.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "game/game_scripts.h"
#include "interaction/drag_tools.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "state/scenes.h"
#include "tools/check_scenes/layout_checks.h"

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
    case Needs::Text:
      return "text";
    case Needs::RawImage:
      return "raw image";
    case Needs::Path:
      return "path";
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
    case Needs::Text:
      return o.text.has_value();
    case Needs::RawImage:
      return o.rawImage.has_value();
    case Needs::Path:
      return false;  // paths belong to the scene, not to an object
  }
  return false;
}

void classesOf(const std::vector<ObjectDesc>& objects, std::set<std::string>& classes) {
  for (const ObjectDesc& o : objects) {
    for (const auto& s : o.scripts) classes.insert(s.className);
    classesOf(o.children, classes);
  }
}

bool hasPath(const bw::SceneDesc& scene, const std::string& name) {
  return std::any_of(scene.paths.begin(), scene.paths.end(), [&](const bw::Path& p) { return p.name == name; });
}

bool hasFrame(const ObjectDesc& o, std::string_view frame) {
  return o.sprite && std::any_of(o.sprite->frames.begin(), o.sprite->frames.end(),
                                 [&](const bw::SpriteFrame& f) { return f.name == frame; });
}

// What is wrong with one looked-up name, or empty.
std::string lookupProblem(const bw::SceneDesc& scene, const bw::check::Placement& placed, const bw::Lookup& l) {
  std::string name(l.name);
  if (l.needs == Needs::Path) return hasPath(scene, name) ? std::string() : "path \"" + name + "\" is missing";
  auto it = placed.find(name);
  if (it == placed.end()) return "object \"" + name + "\" is missing";
  const ObjectDesc& o = *it->second.desc;
  if (!carries(o, l.needs)) return "object \"" + name + "\" has no " + needName(l.needs);
  if (!l.frame.empty() && !hasFrame(o, l.frame))
    return "object \"" + name + "\" has no sprite frame \"" + std::string(l.frame) + "\"";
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
    bw::check::Placement placed;
    bw::check::place(scene.objects, placed);
    std::set<std::string> classes;
    classesOf(scene.objects, classes);
    std::vector<std::pair<std::string, bw::Lookup>> wanted;
    for (const std::string& cls : classes)
      for (const bw::Lookup& l : registry.lookups(cls)) wanted.push_back({cls, l});
    // A level's tools and layout are checked once the level's own script is in it.
    int index = static_cast<int>(i);
    std::string_view level = bw::scenes::levelScript(index);
    bool levelHere = !level.empty() && classes.count(std::string(level));
    auto report = [&](const std::string& problem) {
      std::printf("scene %s: %s\n", scene.file.c_str(), problem.c_str());
      ++problems;
    };
    if (levelHere) {
      for (const bw::Lookup& l : bw::dragLookups(index)) wanted.push_back({"the drag tools", l});
      for (const bw::RestPlace& rest : bw::restPlaces(index)) {
        auto it = placed.find(rest.object);
        if (it == placed.end()) continue;  // reported below, if looked up
        std::string problem = bw::check::restProblem(placed, it->second, rest);
        if (!problem.empty()) report("object \"" + std::string(rest.object) + "\" " + problem);
      }
      for (const bw::PathWalk& walk : bw::pathWalks(index)) {
        std::string problem = bw::check::walkProblem(scene, placed, walk);
        if (!problem.empty()) report("path \"" + std::string(walk.path) + "\" " + problem);
      }
    }
    std::set<std::string> reported;
    for (const auto& [who, l] : wanted) {
      std::string problem = lookupProblem(scene, placed, l);
      if (problem.empty() || !reported.insert(problem).second) continue;
      report(problem + " (used by " + who + ")");
    }
  }
  if (problems == 0) std::printf("bw-check-scenes: %zu scenes, every looked-up name is there\n", build.scenes.size());
  return problems == 0 ? 0 : 1;
}
