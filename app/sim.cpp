// Simulator: the fixed-clock run loop (the command line and input scripts
// are in sim_script.cpp, the monkey in sim_monkey.cpp).
#include "app/sim.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/io/bounded_file.h"
#include "platform/io/clips.h"
#include "platform/io/settings_file.h"

#ifndef BW_ASSETS_DIR
// Runs the game's runtime on a clock counted in frames, so simulated time does not depend on the
// speed of the machine. prepare() must succeed before the first step(); run() does both and closes
// the trace with an "end" event. Each step passes hooks, removals, scripted input and the monkey
// to the runtime, runs one frame, then records layout, dumps and screenshots. Timed requests wait
// in lists sorted by time and are taken from the front as they fall due.
#define BW_ASSETS_DIR "assets"
#endif

namespace bw {
namespace {

constexpr double kSlack = 1e-9;        // seconds: "at T" runs on the first frame at or after T
constexpr double kMaxDrawRate = 60.0;  // drawings per second, as the window draws

// Take the first object called `name` (in scene order, children after their
// parent) out of a scene description; false if there is none.
bool dropObject(std::vector<ObjectDesc>& objects, const std::string& name) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->name == name) {
      // The object's children go with it. Returning at once matters, as erase() has invalidated
      // the iterator.
      objects.erase(it);
      return true;
    }
    if (dropObject(it->children, name)) return true;
  }
  return false;
}

}  // namespace

Simulator::Simulator(SimOptions options, const ScriptRegistry& registry, SimHooks hooks)
    : options_(std::move(options)),
      registry_(registry),
      hooks_(std::move(hooks)),
      context_(std::make_unique<GameContext>(options_.levels.empty() ? gameLevels() : options_.levels)),
      runtime_(std::make_unique<Runtime>(registry_)),
      care_(std::make_unique<ChildCare>(*runtime_)),
      player_(*runtime_, scriptActions(), options_.fps),
      loop_({.step = 1.0 / options_.fps, .maxDrawRate = kMaxDrawRate}) {
  if (options_.trace == "-") {
    trace_ = std::make_unique<Trace>(&std::cout);
  } else if (!options_.trace.empty()) {
    traceFile_ = std::make_unique<std::ofstream>(options_.trace);
    trace_ = std::make_unique<Trace>(traceFile_.get());
  } else {
    trace_ = std::make_unique<Trace>(nullptr);  // kept in memory: tests read it
  }
  runtime_->setTrace(trace_.get());
  runtime_->random().setSeed(options_.seed);
  runtime_->setSceneStartedHook([this](int index) {
    if (options_.untilScene >= 0 && index == options_.untilScene) untilReached_ = true;
  });
  dumps_ = options_.dumpAt;
  std::sort(dumps_.begin(), dumps_.end());
  shots_ = options_.screenshots;
  removals_ = options_.removals;
  std::stable_sort(removals_.begin(), removals_.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
  std::sort(shots_.begin(), shots_.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
  if (options_.monkey) monkeyRandom_.setSeed(*options_.monkey);
}

Simulator::~Simulator() {
  {
    // The scripts' last calls (onDestroy) still see this run's context.
    GameContext::Use use(*context_);
    if (hooks_.teardown) hooks_.teardown();
    care_.reset();
    runtime_.reset();
  }
  context_.reset();
  setLogSink(nullptr);  // the sink writes into this simulator's trace
}

ScriptActions Simulator::scriptActions() {
  ScriptActions actions;
  actions.pointer = [this](PointerAction action, Vec2 world) {
    runtime_->pointer({action, runtime_->camera().worldToScreen(world), 0});
  };
  actions.closeAd = [this] { return hooks_.closeAd && hooks_.closeAd(*runtime_); };
  actions.lifecycle = [this](bool background) { runtime_->hold(Runtime::Hold::Background, background); };
  actions.gate = &care_->gate();
  actions.namedArea = cornerAreas(care_->corner(), *runtime_);
  return actions;
}

double Simulator::time() const { return runtime_->time(); }

void Simulator::addInput(std::vector<InputCommand> commands) { player_.add(std::move(commands)); }

int Simulator::prepare(std::string& error) {
  GameContext::Use use(*context_);
  if (!options_.input.empty()) {
    std::vector<InputCommand> cmds;
    if (!readInputScript(options_.input, cmds, error)) return 2;
    addInput(std::move(cmds));
  }
  LoadContext ctx;
  ctx.paths.root =
      options_.assets.empty() ? std::filesystem::path(BW_ASSETS_DIR) : std::filesystem::path(options_.assets);
  if (!options_.assets.empty()) ctx.paths.fallback = BW_ASSETS_DIR;
  ctx.registry = &registry_;
  ctx.clipLength = clipLengthFrom(ctx.paths);
  BuildTable build;
  if (options_.build) {
    build = *options_.build;
  } else {
    try {
      build = loadBuild(ctx);
    } catch (const LoadError& e) {
      error = e.what();
      return 3;
    }
  }
  if (!loadAssetSettings(ctx.paths, runtime_->settings(), error)) return 3;
  if (options_.scene >= static_cast<int>(build.scenes.size())) {
    error = "no scene with build index " + std::to_string(options_.scene);
    return 2;
  }
  // Removals at 0: the first scene is loaded without them.
  while (!removals_.empty() && removals_.front().t <= kSlack) {
    Removal r = removals_.front();
    removals_.erase(removals_.begin());
    bool found = dropObject(build.scenes[static_cast<size_t>(options_.scene)].objects, r.name);
    trace_->event("remove", {{"name", std::string_view(r.name)}, {"found", found}});
  }
  runtime_->setBuild(std::move(build));
  // Log lines go into the trace as they happen.
  setLogSink([this](LogLevel level, std::string_view text) {
    trace_->log(level, text);
    if (level == LogLevel::Error && options_.trace != "-") {
      std::cerr << logLevelName(level) << ": " << printable(text) << '\n';
    }
  });
  // The player's user file over the install's settings (a bad one is a
  // logged warning, so after the log reaches the trace), the command line
  // over both.
  if (!options_.userDir.empty()) {
    user_ = std::make_unique<UserSettings>(options_.userDir);
    user_->load(runtime_->settings());
    care_->corner().setSaver([this](const Settings& s) { user_->save(s); });
  }
  for (const auto& [setting, on] : options_.switches) runtime_->settings().set(setting, on ? "true" : "false");
  if (hooks_.setup) hooks_.setup(*runtime_, options_);
  runtime_->loadSceneNow(options_.scene);
  return 0;
}

void Simulator::applyRemovals(double t) {
  while (!removals_.empty() && removals_.front().t <= t + kSlack) {
    // Copied, since erase() destroys the front element and its name is still needed below.
    Removal r = removals_.front();
    removals_.erase(removals_.begin());
    SceneObject o = runtime_->find(r.name);
    if (o.exists()) runtime_->destroy(o.id());
    // `found` is asked after destroy(), so it relies on the object staying until the end of the
    // frame, as sim.h describes.
    trace_->event("remove", {{"name", std::string_view(r.name)}, {"found", o.exists()}});
  }
}

void Simulator::traceLayout() {
  // The screen the screenshots draw: the design size, with a banner strip
  // while a banner is configured.
  ScreenLayout now = layoutScreen(kDesignWidth, kDesignHeight, runtime_->bannerStrip());
  // layout_ starts empty, so the first frame always writes a layout event; later ones do so only
  // on a change.
  if (layout_ && *layout_ == now) return;
  layout_ = now;
  trace_->eventRaw("layout", layoutTraceMembers(now));
}

void Simulator::step() {
  GameContext::Use use(*context_);
  // The first display frame runs the game's first frame, at time 0.
  double dt = displayFrames_ == 0 ? 0.0 : 1.0 / displayHz();
  ++displayFrames_;
  int steps = loop_.stepsFor(dt);
  for (int i = 0; i < steps; ++i) logicStep(i == 0, steps);
  if (loop_.drawDue()) ++draws_;
  if (steps == 0) return;
  double t = static_cast<double>(framesRun_ - 1) / options_.fps;
  while (!dumps_.empty() && dumps_.front() <= t + kSlack) {
    dumps_.erase(dumps_.begin());
    trace_->eventRaw("dump", runtime_->dumpJson());
  }
  while (!shots_.empty() && shots_.front().t <= t + kSlack) {
    ScreenshotRequest shot = shots_.front();
    shots_.erase(shots_.begin());
    std::string error;
    if (!hooks_.screenshot) {
      logError("screenshot " + shot.file + ": this build has no renderer");
    } else if (!hooks_.screenshot(*runtime_, shot.file, error)) {
      logError("screenshot " + shot.file + ": " + error);
    }
  }
}

void Simulator::logicStep(bool feed, int stepsSinceFeed) {
  double t = nextFrameTime();
  // The hooks and the input act in this frame: stamp what they report with
  // it. Hooks go first, so the ad networks' clock already reads this frame
  // when an input command opens or closes an ad. In the background nothing
  // runs, the ad networks' clock included.
  trace_->setClock(t, framesRun_);
  if (hooks_.beforeFrame && !runtime_->held(Runtime::Hold::Background)) hooks_.beforeFrame(*runtime_);
  applyRemovals(t);
  if (feed) {
    player_.feed(t, stepsSinceFeed);
    monkeyStep(t);
  }
  runtime_->frame(1.0 / options_.fps);
  ++framesRun_;
  traceLayout();
}

int Simulator::run(std::string& error) {
  int code = prepare(error);
  if (code != 0) return code;
  // Rounded, not cut: 0.29 s at 100 fps computes as 28.999999999999996 and must give 29 frames.
  // The last frame starts one step before the end, so 2.5 s at 60 fps runs frames 0 to 149 and a
  // dump asked for at 2.5 is not reached.
  auto frames = static_cast<int64_t>(std::llround(options_.seconds * options_.fps));
  while (framesRun_ < frames && !untilReached_) step();
  trace_->event("end", {{"frames", int64_t{framesRun_}}});
  // Log lines after the "end" event stay out of the trace. The destructor clears the sink as well,
  // for callers that use prepare() and step() without run().
  setLogSink(nullptr);
  return 0;
}

}  // namespace bw
