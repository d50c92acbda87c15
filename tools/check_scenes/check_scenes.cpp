// bw-check-scenes: holds every scene of the build table to the names its
// scripts and the drag tools look up. For each scene: every name a script
// on it declares, and every name the drag tools use at that build index,
// must exist, carrying the component the code uses (a sprite for colours and
// areas, a button, a sound source, a particle effect). A level's parked
// tools rest off the stage and its drawn paths fit (layout_checks.h).
// Everything a child can press or drag has a hit area big enough for a small
// finger, clear of the hit areas of whatever is live at the same time, and
// shows wholly on the stage while live (hit_areas.h: what "live at the same
// time" means). Exit 0 when all hold, 1 with one line per problem, 3 when a
// scene does not even load.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>

#include "game/game_scripts.h"
#include "interaction/level.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "state/scenes.h"
#include "tools/check_scenes/hit_areas.h"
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

// The names and tags of the tools a level's tool rows and drag rules use.
void toolsOf(const bw::Level& level, std::vector<std::string>& names, std::vector<std::string>& tags) {
  for (const bw::ToolRow& row : level.tools) {
    if (row.name) names.push_back(row.name);
    if (row.tag) tags.push_back(row.tag);
  }
  for (const bw::DragRule& rule : level.rules) names.push_back(rule.tool);
}

bool isReachable(const std::vector<bw::check::Reachable>& all, const std::string& name) {
  return std::any_of(all.begin(), all.end(), [&](const bw::check::Reachable& r) { return r.name == name; });
}

// Hit areas big enough and apart while live; what is live shows on the stage.
void checkHitAreas(const bw::check::Placement& placed, const std::vector<bw::check::Reachable>& reach,
                   std::span<const bw::LiveGroup> groups, const std::function<void(const std::string&)>& report) {
  using namespace bw::check;
  for (const Reachable& r : reach) {
    std::string problem = sizeProblem(placed.at(r.name), r.kind);
    if (!problem.empty()) report("object \"" + r.name + "\" " + problem);
  }
  std::vector<std::string> enabled;
  for (const auto& [name, p] : placed)
    if (p.desc->button && p.desc->button->enabled && p.active) enabled.push_back(name);
  for (const std::string& problem : overlapProblems(placed, enabled, "both enabled as authored")) report(problem);
  for (const bw::LiveGroup& g : groups) {
    Placement moment = inMoment(placed, g);
    std::vector<std::string> live(g.live.begin(), g.live.end());
    for (const std::string& problem : overlapProblems(moment, live, g.moment)) report(problem);
    std::vector<std::string> shown = live;
    for (const bw::LivePlace& p : g.places) shown.push_back(p.object);
    std::set<std::string> seen;
    for (const std::string& name : shown) {
      auto it = moment.find(name);
      if (it == moment.end() || !seen.insert(name).second) continue;
      std::string problem = stageProblem(moment, it->second, isReachable(reach, name) ? kPulseReach : 0.0f);
      if (!problem.empty()) report("object \"" + name + "\" in \"" + g.moment + "\" " + problem);
    }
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
  bw::GameContext game(bw::gameLevels());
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
    const bw::Level* level = game.levelAt(index);
    bool levelHere = level && classes.count(std::string(level->script));
    auto report = [&](const std::string& problem) {
      std::printf("scene %s: %s\n", scene.file.c_str(), problem.c_str());
      ++problems;
    };
    // The moments of a level, or of the menu or the end once its script is in it.
    std::span<const bw::LiveGroup> groups;
    if (levelHere) groups = level->moments;
    int end = bw::scenes::endScene(static_cast<int>(game.levels().size()));
    std::string_view shell = index == bw::scenes::kMainMenu ? "MainMenu" : index == end ? "End" : "";
    if (groups.empty() && !shell.empty() && classes.count(std::string(shell)))
      groups = bw::check::shellLiveGroups(shell);
    std::vector<std::string> toolNames, toolTags;
    if (levelHere) toolsOf(*level, toolNames, toolTags);
    std::vector<bw::check::Reachable> reach = bw::check::reachables(placed, toolNames, toolTags, groups);
    if (levelHere) {
      for (const bw::Lookup& l : bw::dragLookups(*level)) wanted.push_back({"the drag tools", l});
      for (const bw::RestPlace& rest : level->restPlaces) {
        auto it = placed.find(rest.object);
        if (it == placed.end()) continue;  // reported below, if looked up
        float pulse = isReachable(reach, rest.object) ? bw::check::kPulseReach : 0.0f;
        std::string problem = bw::check::restProblem(placed, it->second, rest, pulse);
        if (!problem.empty()) report("object \"" + std::string(rest.object) + "\" " + problem);
      }
      for (const bw::PathWalk& walk : level->pathWalks) {
        std::string problem = bw::check::walkProblem(scene, placed, walk);
        if (!problem.empty()) report("path \"" + std::string(walk.path) + "\" " + problem);
      }
    }
    for (const bw::LiveGroup& g : groups) {
      for (const bw::LivePlace& p : g.places) wanted.push_back({"the moments", {p.object, Needs::Object}});
      for (const char* name : g.live) wanted.push_back({"the moments", {name, Needs::Object}});
    }
    checkHitAreas(placed, reach, groups, report);
    std::set<std::string> reported;
    for (const auto& [who, l] : wanted) {
      std::string problem = lookupProblem(scene, placed, l);
      if (problem.empty() || !reported.insert(problem).second) continue;
      report(problem + " (used by " + who + ")");
    }
  }
  if (problems == 0)
    std::printf(
        "bw-check-scenes: %zu scenes, every looked-up name is there, every hit area is big enough and apart from "
        "the others live with it\n",
        build.scenes.size());
  return problems == 0 ? 0 : 1;
}
