// bw-check-scenes: holds every scene of the build table to the names its
// scripts and the drag tools look up. For each scene: every name a script
// on it declares, and every name the drag tools use at that build index,
// must exist, carrying the component the code uses (a sprite for colours and
// areas, a button, a sound source, a particle effect). Exit 0 when all hold,
// 1 with one line per problem, 3 when a scene does not even load.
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
