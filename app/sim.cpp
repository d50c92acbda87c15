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
#define BW_ASSETS_DIR "assets"
#endif

namespace bw {
namespace {

constexpr double kSlack = 1e-9;  // seconds: "at T" runs on the first frame at or after T

// Take the first object called `name` (in scene order, children after their
// parent) out of a scene description; false if there is none.
bool dropObject(std::vector<ObjectDesc>& objects, const std::string& name) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->name == name) {
      objects.erase(it);
      return true;
    }
    if (dropObject(it->children, name)) return true;
  }
  return false;
}

}  // namespace

Simulator::Simulator(SimOptions options, const ScriptRegistry& registry, SimHooks hooks)
    : options_(std::move(options)), registry_(registry), hooks_(std::move(hooks)) {
  if (options_.trace == "-") {
    trace_ = std::make_unique<Trace>(&std::cout);
  } else if (!options_.trace.empty()) {
    traceFile_ = std::make_unique<std::ofstream>(options_.trace);
    trace_ = std::make_unique<Trace>(traceFile_.get());
  } else {
    trace_ = std::make_unique<Trace>(nullptr);  // kept in memory: tests read it
  }
  context_ = std::make_unique<GameContext>(options_.levels.empty() ? gameLevels() : options_.levels);
  runtime_ = std::make_unique<Runtime>(registry_);
  care_ = std::make_unique<ChildCare>(*runtime_);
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

double Simulator::time() const { return runtime_->time(); }

void Simulator::addInput(std::vector<InputCommand> commands) {
  for (auto& c : commands) commands_.push_back(std::move(c));
  std::stable_sort(commands_.begin() + static_cast<std::ptrdiff_t>(nextCommand_), commands_.end(),
                   [](const InputCommand& a, const InputCommand& b) { return a.t < b.t; });
}

int Simulator::prepare(std::string& error) {
  GameContext::Use use(*context_);
  if (!options_.input.empty()) {
    std::string text;
    if (!readBoundedFile(options_.input, text, error)) {
      error = options_.input + ": " + error;
      return 2;
    }
    std::vector<InputCommand> cmds;
    std::string name = std::filesystem::path(options_.input).filename().string();
    if (!parseInputScript(text, name, cmds, error)) return 2;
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

Vec2 Simulator::targetWorld(const InputTarget& target) {
  if (!target.byName) return target.world;
  SceneObject o = runtime_->find(target.name);
  if (!o.exists()) {
    // The parent's corner's switches are not scene objects but have names.
    if (std::optional<Rect> area = care_->corner().area(target.name)) {
      Vec2 c = area->center();
      return {c.x + runtime_->camera().position.x, c.y + runtime_->camera().position.y};
    }
    logError("input: object \"" + target.name + "\" not found");
    return pointerWorld_;
  }
  if (o.data().sprite || o.data().rawImage || o.data().text) return runtime_->bounds(o.id()).center();
  Vec3 p = o.position();
  return {p.x, p.y};
}

void Simulator::pointerAt(PointerAction action, Vec2 world) {
  pointerWorld_ = world;
  Vec2 screen = runtime_->camera().worldToScreen(world);
  runtime_->pointer({action, screen, 0});
}

void Simulator::feedInput(double t) {
  if (releaseNextFrame_) {
    releaseNextFrame_ = false;
    pointerAt(PointerAction::Up, pointerWorld_);
  }
  if (glide_.active) {
    ++glide_.framesDone;
    Vec2 to = targetWorld(glide_.to);
    float k = glide_.framesTotal <= 0
                  ? 1.0f
                  : std::min(1.0f, static_cast<float>(glide_.framesDone) / static_cast<float>(glide_.framesTotal));
    pointerAt(PointerAction::Move,
              {glide_.from.x + (to.x - glide_.from.x) * k, glide_.from.y + (to.y - glide_.from.y) * k});
    if (glide_.framesDone >= glide_.framesTotal) glide_.active = false;
  }
  while (nextCommand_ < commands_.size() && commands_[nextCommand_].t <= t + kSlack) {
    const InputCommand& c = commands_[nextCommand_++];
    switch (c.kind) {
      case InputCommand::Kind::Tap:
        pointerAt(PointerAction::Down, targetWorld(c.target));
        releaseNextFrame_ = true;
        break;
      case InputCommand::Kind::Press:
        pointerAt(PointerAction::Down, targetWorld(c.target));
        break;
      case InputCommand::Kind::Move:
        pointerAt(PointerAction::Move, targetWorld(c.target));
        break;
      case InputCommand::Kind::Release:
        pointerAt(PointerAction::Up, pointerWorld_);
        break;
      case InputCommand::Kind::Glide:
        glide_.active = true;
        glide_.from = pointerWorld_;
        glide_.to = c.target;
        glide_.framesDone = 0;
        glide_.framesTotal = static_cast<int>(std::lround(c.duration * options_.fps));
        if (glide_.framesTotal == 0) {
          pointerAt(PointerAction::Move, targetWorld(c.target));
          glide_.active = false;
        }
        break;
      case InputCommand::Kind::CloseAd:
        if (!hooks_.closeAd || !hooks_.closeAd(*runtime_)) logInfo("input: close-ad: no full-screen ad is shown");
        break;
      case InputCommand::Kind::Load:
        runtime_->loadScene(c.scene);
        break;
      case InputCommand::Kind::Gate:
        if (!care_->gate().shown()) {
          logInfo("input: gate: no parental gate is shown");
        } else {
          care_->gate().answer(c.pass);
        }
        break;
      case InputCommand::Kind::Call: {
        SceneObject o = runtime_->find(c.object);
        ObjectId target = o.exists() ? o.id() : ObjectId{};
        if (target.isNull()) {
          // Also accept a script class name.
          for (ObjectId id : runtime_->objects()) {
            for (const auto& s : runtime_->get(id)->scripts) {
              if (s->className() == c.object) target = id;
            }
            if (!target.isNull()) break;
          }
        }
        if (target.isNull()) {
          logError("input: call: object \"" + c.object + "\" not found");
        } else {
          runtime_->sendMessage(target, c.method, {}, c.text);
        }
        break;
      }
    }
  }
}

void Simulator::applyRemovals(double t) {
  while (!removals_.empty() && removals_.front().t <= t + kSlack) {
    Removal r = removals_.front();
    removals_.erase(removals_.begin());
    SceneObject o = runtime_->find(r.name);
    if (o.exists()) runtime_->destroy(o.id());
    trace_->event("remove", {{"name", std::string_view(r.name)}, {"found", o.exists()}});
  }
}

void Simulator::traceLayout() {
  // The screen the screenshots draw: the design size, with a banner strip
  // while a banner is configured.
  ScreenLayout now = layoutScreen(kDesignWidth, kDesignHeight, runtime_->bannerStrip());
  if (layout_ && *layout_ == now) return;
  layout_ = now;
  trace_->eventRaw("layout", layoutTraceMembers(now));
}

void Simulator::step() {
  GameContext::Use use(*context_);
  double t = static_cast<double>(framesRun_) / options_.fps;
  // The hooks and the input act in this frame: stamp what they report with
  // it. Hooks go first, so the ad networks' clock already reads this frame
  // when an input command opens or closes an ad.
  trace_->setClock(t, framesRun_);
  if (hooks_.beforeFrame) hooks_.beforeFrame(*runtime_);
  applyRemovals(t);
  feedInput(t);
  monkeyStep(t);
  runtime_->frame(1.0 / options_.fps);
  ++framesRun_;
  traceLayout();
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

int Simulator::run(std::string& error) {
  int code = prepare(error);
  if (code != 0) return code;
  auto frames = static_cast<int64_t>(std::llround(options_.seconds * options_.fps));
  while (framesRun_ < frames && !untilReached_) step();
  trace_->event("end", {{"frames", int64_t{framesRun_}}});
  setLogSink(nullptr);
  return 0;
}

}  // namespace bw
