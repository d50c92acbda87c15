// Tiny scenes for tests: write scene JSON into a temporary asset folder and
// run it in the simulator (sprites and sounds come from the game's assets).
// Shared by tests/ and bench/, so a benchmark times the scene a test checks.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/sim.h"

namespace bw::test {

// A temporary asset folder whose scenes/build.json lists the given scenes
// (index = position). Removed when the fixture goes.
class SceneFolder {
 public:
  explicit SceneFolder(const std::vector<std::string>& sceneJson);
  ~SceneFolder();
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// A simulator on a SceneFolder, prepared and ready to step.
class SimRun {
 public:
  SimRun(const std::vector<std::string>& sceneJson, const ScriptRegistry& registry, SimOptions options = {},
         SimHooks hooks = {});
  /// The game's own scenes (or `options.assets`), starting on `options.scene`.
  SimRun(const ScriptRegistry& registry, SimOptions options, SimHooks hooks = {});
  Simulator& sim() { return *sim_; }
  Runtime& rt() { return sim_->runtime(); }
  ChildCare& care() { return sim_->care(); }
  Trace& trace() { return sim_->trace(); }
  /// Run every frame up to and including the one at `seconds`.
  void runUntil(double seconds);
  void frames(int n);
  /// Queue input script lines ("at 1.0 tap @x").
  void input(const std::string& script);
  /// Log lines of the given level seen so far (e.g. "error").
  std::vector<std::string> logs(const std::string& level) const;

 private:
  std::unique_ptr<SceneFolder> folder_;
  std::unique_ptr<Simulator> sim_;
};

/// Every script class of the game, registered once.
const ScriptRegistry& gameRegistry();

/// Trace lines whose "ev" is `ev` (and that contain every `needles` text).
std::vector<std::string> traceLines(const Trace& trace, const std::string& ev,
                                    const std::vector<std::string>& needles = {});

/// The methods called by name on object `obj`, in trace order, keeping only
/// those in `wanted` (a level's own actions, say).
std::vector<std::string> callsOn(const Trace& trace, const std::string& obj, const std::set<std::string>& wanted);

/// An input script with every time moved by `by` seconds, leaving out the
/// test-only scene loads (where the game's own buttons lead on instead).
std::string shiftedScript(const std::string& script, double by);

/// What the scene loader says of an asset folder's build ("" when it loads);
/// sprites and sounds the folder lacks come from the game's.
std::string loadErrorOf(const std::filesystem::path& folder, const ScriptRegistry& registry);

/// A whole text file ("" when it cannot be read).
std::string readFile(const std::string& path);

/// Run a command line, returning its exit code and capturing stdout+stderr.
int runCommand(const std::string& command, std::string& output);

/// The simulator program's path and the fixtures folder.
std::string simBinary();
std::filesystem::path fixtures();

}  // namespace bw::test
