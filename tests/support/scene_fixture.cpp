/*
 * Writes scene JSON into a throwaway asset folder, runs a simulator on it and reads the results
 * back from the trace. SimRun prepares the simulator in its constructor and throws if that fails,
 * so a constructed one is ready for input and frames. The trace helpers search the JSON lines as
 * plain text, so they depend on the exact spelling of keys, with no space after a colon. callsOn
 * and logs filter through traceLines; heldBetween walks the lines itself.
 */
#include "tests/support/scene_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "game/game_scripts.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"

namespace bw::test {

SceneFolder::SceneFolder(const std::vector<std::string>& sceneJson) {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter keeps folders
  // within one program apart.
  dir_ = std::filesystem::temp_directory_path() /
         ("bw-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir_ / "scenes");
  std::ofstream build(dir_ / "scenes" / "build.json");
  build << "{\"scenes\":[";
  for (size_t i = 0; i < sceneJson.size(); ++i) {
    std::string file = "scene" + std::to_string(i) + ".json";
    std::ofstream(dir_ / "scenes" / file) << sceneJson[i];
    build << (i ? "," : "") << "{\"index\":" << i << ",\"file\":\"" << file << "\"}";
  }
  build << "]}";
}

SceneFolder::~SceneFolder() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> traceLines(const Trace& trace, const std::string& ev,
                                    const std::vector<std::string>& needles) {
  std::vector<std::string> out;
  // The closing quote makes the match exact: "ad" does not also find longer event names that start
  // with it.
  std::string tag = "\"ev\":\"" + ev + "\"";
  for (const std::string& line : trace.lines()) {
    if (line.find(tag) == std::string::npos) continue;
    bool all = true;
    for (const std::string& n : needles) all = all && line.find(n) != std::string::npos;
    if (all) out.push_back(line);
  }
  return out;
}

std::vector<std::string> callsOn(const Trace& trace, const std::string& obj, const std::set<std::string>& wanted) {
  std::vector<std::string> out;
  for (const std::string& line : traceLines(trace, "call", {"\"obj\":\"" + obj + "\""})) {
    auto at = line.find("\"method\":\"") + 10;
    std::string m = line.substr(at, line.find('"', at) - at);
    if (wanted.count(m)) out.push_back(m);
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int runCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
  int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SimRun::SimRun(const std::vector<std::string>& sceneJson, const ScriptRegistry& registry, SimOptions options,
               SimHooks hooks)
    : folder_(std::make_unique<SceneFolder>(sceneJson)) {
  // Replaces any asset folder the caller set. The folder member is declared before the simulator,
  // so the simulator is destroyed first and its files outlast it.
  options.assets = folder_->path().string();
  sim_ = std::make_unique<Simulator>(options, registry, std::move(hooks));
  std::string error;
  int code = sim_->prepare(error);
  if (code != 0) throw std::runtime_error("fixture did not load: " + error);
}

SimRun::SimRun(const ScriptRegistry& registry, SimOptions options, SimHooks hooks) {
  sim_ = std::make_unique<Simulator>(options, registry, std::move(hooks));
  std::string error;
  int code = sim_->prepare(error);
  if (code != 0) throw std::runtime_error("fixture did not load: " + error);
}

// The small slack lets a frame due at 2.5 run even when rounding puts its time at 2.5000000004.
void SimRun::runUntil(double seconds) {
  while (sim_->nextFrameTime() <= seconds + 1e-9) sim_->step();
}

void SimRun::frames(int n) {
  for (int i = 0; i < n; ++i) sim_->step();
}

void SimRun::input(const std::string& script) {
  std::vector<InputCommand> cmds;
  std::string error;
  if (!parseInputScript(script, "input", cmds, error)) throw std::runtime_error(error);
  sim_->addInput(std::move(cmds));
}

std::vector<std::string> SimRun::logs(const std::string& level) const {
  std::vector<std::string> out;
  for (const std::string& line : traceLines(sim_->trace(), "log", {"\"level\":\"" + level + "\""})) {
    auto at = line.find("\"text\":\"");
    // Skips the 8 characters of the key and opening quote and drops the closing quote and brace,
    // so the text must be the line's last field.
    std::string raw = line.substr(at + 8, line.size() - at - 10);
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;  // undo JSON escapes
      text.push_back(raw[i]);
    }
    out.push_back(text);
  }
  return out;
}

const ScriptRegistry& gameRegistry() {
  static const ScriptRegistry registry = [] {
    ScriptRegistry r;
    registerGameScripts(r);
    return r;
  }();
  return registry;
}

std::string simBinary() { return BW_SIM_BINARY; }
std::filesystem::path fixtures() { return BW_TEST_FIXTURES; }

// Adds up the background time inside the window. Holds may nest: the first one starts the clock
// and the release of the last one stops it. Frames are shared out by time: a hold from 1 s to 3 s
// spanning 120 frames, seen from 2 s on, counts 1 s and 60 frames.
Held heldBetween(const Trace& trace, double from, double to) {
  auto number = [](const std::string& line, const std::string& key) {
    auto at = line.find("\"" + key + "\":");
    return at == std::string::npos ? 0.0 : std::stod(line.substr(at + key.size() + 3));
  };
  Held held;
  int holds = 0;
  double since = 0.0;
  double sinceFrame = 0.0;
  auto add = [&](double t, double f) {
    double a = std::max(since, from), b = std::min(t, to);
    // Also keeps a hold of no length away from the division below.
    if (b <= a) return;
    held.seconds += b - a;
    held.frames += std::lround((b - a) / (t - since) * (f - sinceFrame));
  };
  for (const std::string& line : trace.lines()) {
    if (line.find("\"ev\":\"lifecycle\"") == std::string::npos) continue;
    double t = number(line, "t"), f = number(line, "f");
    bool on = line.find("\"op\":\"background\"") != std::string::npos;
    if (on && holds++ == 0) {
      since = t;
      sinceFrame = f;
    } else if (!on && holds > 0 && --holds == 0) {
      add(t, f);
    }
  }
  // A hold still open at the end has no closing line, so its frames are reckoned at 60 a second up
  // to the window's end.
  if (holds > 0) add(to, sinceFrame + (to - since) * 60.0);
  return held;
}

std::string shiftedScript(const std::string& script, double by) {
  std::istringstream in(script);
  std::ostringstream out;
  std::string line;
  static const std::regex at(R"(^at\s+([0-9.]+)\s+(.*)$)");
  std::smatch m;
  while (std::getline(in, line)) {
    // Lines that are not timed commands are dropped along with the loads. Shifted by 2, "at 1.5
    // tap @x" becomes "at 3.5 tap @x".
    if (!std::regex_match(line, m, at) || m[2].str().rfind("load ", 0) == 0) continue;
    out << "at " << std::stod(m[1].str()) + by << " " << m[2].str() << "\n";
  }
  return out.str();
}

std::string loadErrorOf(const std::filesystem::path& folder, const ScriptRegistry& registry) {
  LoadContext ctx;
  ctx.paths.root = folder;
  ctx.paths.fallback = BW_TEST_ASSETS;
  ctx.registry = &registry;
  // Takes the paths, so root and fallback are set first.
  ctx.clipLength = clipLengthFrom(ctx.paths);
  try {
    loadBuild(ctx);
  } catch (const LoadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace bw::test
