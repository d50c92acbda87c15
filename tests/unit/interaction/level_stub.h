// Stand-ins for the level scripts that only record which actions the drag
// rules called, so the rules can be played on small fixture scenes.
#pragma once

#include <string>
#include <vector>

#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "interaction/drag1.h"
#include "interaction/interaction_scripts.h"
#include "platform/core/script.h"
#include "tests/support/scene_fixture.h"

namespace bw::test {

// Tests drive the real drag scripts while these stubs stand where the level scripts would be, each
// action appending its own name to a list. dragRegistry puts both kinds into one registry, and
// dragFixture starts a simulation with it on a chosen scene. holdUntil then scripts a press and a
// move and steps frames until the caller's condition holds, usually that the list is no longer
// empty. Each run has its own stub and so starts with an empty list.
class LevelStub : public Script<LevelStub> {
 public:
  // Must stay equal to the level script's name, since that is how the stub takes its place in a
  // scene.
  static constexpr std::string_view kClassName = "Scene_01";
  static auto methods() {
    // The table is static because the returned span only points at it; a local array would be gone
    // when the function returns. The strings are the names by which the actions are called, so
    // they must match what the rules use.
    static const Method<LevelStub> table[] = {
        method("scratches", &LevelStub::scratches),
        method("afterFiller", &LevelStub::afterFiller),
        method("fillerLayer", &LevelStub::fillerLayer),
        method("hammer1", &LevelStub::hammer1),
        method("hammer2", &LevelStub::hammer2),
        method("hammer3", &LevelStub::hammer3),
        method("openScrew1", &LevelStub::openScrew1),
        method("openScrew2", &LevelStub::openScrew2),
        method("openTyre1", &LevelStub::openTyre1),
        method("openTyre2", &LevelStub::openTyre2),
        method("placeNewTyre1", &LevelStub::placeNewTyre1),
        method("placeNewTyre2", &LevelStub::placeNewTyre2),
        method("paintPipe", &LevelStub::paintPipe),
    };
    return std::span(table);
  }
  void scratches() { calls.push_back("scratches"); }
  void afterFiller() { calls.push_back("afterFiller"); }
  void fillerLayer() { calls.push_back("fillerLayer"); }
  void hammer1() { calls.push_back("hammer1"); }
  void hammer2() { calls.push_back("hammer2"); }
  void hammer3() { calls.push_back("hammer3"); }
  void openScrew1() { calls.push_back("openScrew1"); }
  void openScrew2() { calls.push_back("openScrew2"); }
  void openTyre1() { calls.push_back("openTyre1"); }
  void openTyre2() { calls.push_back("openTyre2"); }
  void placeNewTyre1() { calls.push_back("placeNewTyre1"); }
  void placeNewTyre2() { calls.push_back("placeNewTyre2"); }
  void paintPipe() { calls.push_back("paintPipe"); }
  // Names in the order of the calls, repeats included, so comparing the whole list also shows
  // unwanted extra calls.
  std::vector<std::string> calls;
};

// The same for level 2's script.
class Level2Stub : public Script<Level2Stub> {
 public:
  static constexpr std::string_view kClassName = "Scene_02";
  static auto methods() {
    // Two of these actions belong to lamps rather than tools: the cloth triggers mudLightRight or
    // mudLightLeft depending on where it is held.
    static const Method<Level2Stub> table[] = {
        method("mudLightRight", &Level2Stub::mudLightRight),
        method("mudLightLeft", &Level2Stub::mudLightLeft),
        method("bottle1", &Level2Stub::bottle1),
        method("bottle2", &Level2Stub::bottle2),
        method("wiper", &Level2Stub::wiper),
        method("carWiper1", &Level2Stub::carWiper1),
        method("carWiper2", &Level2Stub::carWiper2),
        method("oilTray", &Level2Stub::oilTray),
        method("screwDriver", &Level2Stub::screwDriver),
        method("kief", &Level2Stub::kief),
        method("oilGallon", &Level2Stub::oilGallon),
    };
    return std::span(table);
  }
  void mudLightRight() { calls.push_back("mudLightRight"); }
  void mudLightLeft() { calls.push_back("mudLightLeft"); }
  void bottle1() { calls.push_back("bottle1"); }
  void bottle2() { calls.push_back("bottle2"); }
  void wiper() { calls.push_back("wiper"); }
  void carWiper1() { calls.push_back("carWiper1"); }
  void carWiper2() { calls.push_back("carWiper2"); }
  void oilTray() { calls.push_back("oilTray"); }
  void screwDriver() { calls.push_back("screwDriver"); }
  void kief() { calls.push_back("kief"); }
  void oilGallon() { calls.push_back("oilGallon"); }
  std::vector<std::string> calls;
};

// The same for level 3's script.
class Level3Stub : public Script<Level3Stub> {
 public:
  static constexpr std::string_view kClassName = "Scene_03";
  static auto methods() {
    // Both stains share the one action, stains, which the stain remover triggers; the panes have
    // one each.
    static const Method<Level3Stub> table[] = {
        method("stains", &Level3Stub::stains),
        method("glass1", &Level3Stub::glass1),
        method("glass2", &Level3Stub::glass2),
    };
    return std::span(table);
  }
  void stains() { calls.push_back("stains"); }
  void glass1() { calls.push_back("glass1"); }
  void glass2() { calls.push_back("glass2"); }
  std::vector<std::string> calls;
};

// A new action needs a method and a table row in its stub; a new stub must also be added here.
inline ScriptRegistry dragRegistry() {
  ScriptRegistry r;
  registerInteractionScripts(r);
  r.add<LevelStub>();
  r.add<Level2Stub>();
  r.add<Level3Stub>();
  return r;
}

// The scene number is one above the level: 2 is level 1, 3 is level 2 and 4 is level 3.
inline std::unique_ptr<SimRun> dragFixture(int scene, const std::string& folder = "drag") {
  // Built on the first call and kept for the whole program, so runs share it and it outlives each
  // of them.
  static ScriptRegistry reg = dragRegistry();
  SimOptions o;
  o.scene = scene;
  o.assets = (fixtures() / folder).string();
  auto run = std::make_unique<SimRun>(reg, o);
  // One frame is played before the run is handed over, so tests change objects in a scene that is
  // already running.
  run->frames(1);
  return run;
}

inline float alpha(SimRun& run, const char* name) { return run.rt().find(name).color().a; }

/// Press the tool at t = 0.5, jump it into the area at 0.6 (frame 36) and
/// hold it still until `done()`; returns the frames from entering, or -1.
template <class Done>
int holdUntil(SimRun& run, const char* tool, const char* area, Done done, int maxFrames = 400) {
  // The times count from the start of the run, so this belongs on a fresh run that has not yet
  // passed 0.5 s.
  run.input(std::string("at 0.5 press @") + tool + "\nat 0.6 move @" + area + "\n");
  run.runUntil(0.6);
  for (int f = 0; f <= maxFrames; ++f) {
    // Testing before stepping is what makes 0 possible, for a rule that completes on the very
    // frame that enters the area. The count equals the extra frames played after that one.
    if (done()) return f;
    run.frames(1);
  }
  return -1;
}

}  // namespace bw::test
