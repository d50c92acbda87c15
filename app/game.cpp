// Game: see game.h.
#include "app/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>

#include "app/game_ads.h"
#include "app/recipe_sounds.h"
#include "game/game_scripts.h"
#include "platform/core/log.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "platform/io/settings_file.h"

#ifndef BW_ASSETS_DIR
#define BW_ASSETS_DIR "assets"
#endif
#ifndef BW_BUILT_ASSETS_DIR
#define BW_BUILT_ASSETS_DIR "assets"
#endif
#ifndef BW_VERSION
#define BW_VERSION "0.1"
#endif

namespace bw {
namespace {

// Milliseconds of a frame's own work after which it makes no sound slice.
constexpr double kLongFrameMs = 20.0;

const char* usage() {
  return "usage: bus-workshop [--help] [--version] [--assets DIR] [--trace [FILE|-]] [--scene N]\n"
         "                   [--seconds S] [--input FILE] [--screenshot T:FILE.png]...\n"
         "                   [--parental-gate on|off] [--touch-feedback on|off] [--hints on|off]\n"
         "                   [--user-dir DIR]\n"
         "\n"
         "Bus Workshop: fix up buses and vans in a friendly workshop.\n"
         "  F11             fullscreen on and off (Esc leaves fullscreen)\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "For developers and tests, as in bus-workshop-sim (docs/simulator.md), on the\n"
         "game's own clock (fixed steps of 1/60 s, held while the game is hidden):\n"
         "  --assets DIR    read scenes from DIR; sprites and sounds that DIR lacks\n"
         "                  come from the game's own assets\n"
         "  --trace FILE|-  write what the game shows and plays to FILE (or standard\n"
         "                  output: - or nothing) as JSON lines, line by line, with\n"
         "                  \"lifecycle\" lines when the game is hidden and shown again\n"
         "  --scene N       start on the scene of build index N (default 0, the menu)\n"
         "  --seconds S     quit after S seconds of game time\n"
         "  --input FILE    play an input script ('at 9.5 tap @playButton', 'at 5\n"
         "                  background', ...) through the window's own event queue,\n"
         "                  at window coordinates\n"
         "  --screenshot T:F  write a PNG of the window at game time T (repeatable)\n"
         "  --parental-gate X, --touch-feedback X, --hints X  on or off, overriding\n"
         "                  the settings file\n"
         "  --user-dir DIR  keep the player's settings (the parent's corner) in\n"
         "                  DIR/settings.json instead of ~/.config/bus-workshop\n"
         "Exit codes: 0 done, 1 no display (\"cannot open a window: ...\"), 2 bad command\n"
         "line or input script, 3 bad asset or scene (also shown in a message box).\n";
}

bool reportWanted() {
  const char* want = std::getenv("BW_REPORT_STARTUP");
  return want && std::string(want) == "1";
}

// Reads and checks the scenes. Where there are threads this runs beside the
// window's opening (both take a while); in the browser it runs first.
std::future<BuildTable> startLoading(const LoadContext& ctx) {
#ifdef __EMSCRIPTEN__
  return std::async(std::launch::deferred, [&ctx] { return loadBuild(ctx); });
#else
  return std::async(std::launch::async, [&ctx] { return loadBuild(ctx); });
#endif
}

}  // namespace

std::optional<int> parseGameArgs(const std::vector<std::string>& args, GameOptions& out, std::string& message) {
  auto bad = [&](const std::string& what) {
    message = "bus-workshop: " + what + "\n";
    return kGameBadCommandLine;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      message = usage();
      return kGameDone;
    }
    if (a == "--version") {
      message = "bus-workshop " BW_VERSION "\n";
      return kGameDone;
    }
    if (a == "--trace") {
      // Alone (or before another option) it means standard output.
      out.trace = hasValue && args[i + 1].rfind("--", 0) != 0 ? args[++i] : "-";
      continue;
    }
    bool valued = a == "--assets" || a == "--user-dir" || a == "--scene" || a == "--seconds" || a == "--input" ||
                  a == "--screenshot" || switchSetting(a) != nullptr;
    if (!valued) return bad("unknown option \"" + a + "\" (see --help)");
    if (!hasValue)
      return bad(a == "--assets" || a == "--user-dir" ? "option " + a + " needs a folder"
                                                      : "option " + a + " needs a value");
    const std::string& v = args[++i];
    int64_t n = 0;
    double d = 0.0;
    ScreenshotRequest shot;
    if (a == "--assets") {
      out.assets = v;
    } else if (a == "--user-dir") {
      out.userDir = v;
    } else if (a == "--input") {
      out.input = v;
    } else if (a == "--scene") {
      if (!parseWhole(v, n) || n < 0 || n > 100000)
        return bad("option --scene takes a whole number, not \"" + v + "\"");
      out.scene = static_cast<int>(n);
    } else if (a == "--seconds") {
      if (!parseNumber(v, d) || d < 0.0) return bad("option --seconds takes a number of seconds, not \"" + v + "\"");
      out.seconds = d;
    } else if (a == "--screenshot") {
      if (!parseScreenshotRequest(v, shot)) return bad("option --screenshot takes T:FILE.png, not \"" + v + "\"");
      out.screenshots.push_back(shot);
    } else if (v == "on" || v == "off") {
      out.switches[switchSetting(a)] = v == "on";
    } else {
      return bad("option " + a + " takes on or off, not \"" + v + "\"");
    }
  }
  return std::nullopt;
}

Game::Game() = default;

Game::~Game() { finish(); }

int Game::fail(int code, const std::string& message) {
  failure_ = message;
  std::cerr << "bus-workshop: " << message << '\n';
  // Launched from an icon, nobody reads standard error: say it on screen.
  if (code == kGameBadAsset) GameWindow::showError("Bus Workshop", "Bus Workshop cannot start:\n" + message);
  return code;
}

int Game::start(const GameOptions& options) {
  auto sinceStart = [this] { return std::chrono::duration<double, std::milli>(Clock::now() - started_).count(); };
  // Scenes from the chosen folder; sprites and sounds it lacks from ours.
  AssetPaths paths;
  paths.root = options.assets.empty() ? std::filesystem::path(BW_ASSETS_DIR) : options.assets;
  if (!options.assets.empty()) paths.fallback = BW_ASSETS_DIR;
  std::vector<std::filesystem::path> soundFolders;
  if (!options.assets.empty()) soundFolders.push_back(paths.root / "sounds");
  soundFolders.push_back(std::filesystem::path(BW_BUILT_ASSETS_DIR) / "sounds");

  // The settings are checked first: a bad file is named before any window
  // opens, and the store link and the test ad networks read them later.
  Settings settings;
  std::string error;
  if (!loadAssetSettings(paths, settings, error)) return fail(kGameBadAsset, error);
  for (const auto& [setting, on] : options.switches) settings.set(setting, on ? "true" : "false");
  std::vector<InputCommand> script;
  if (!options.input.empty() && !readInputScript(options.input, script, error)) {
    return fail(kGameBadCommandLine, error);
  }
  // The player's own switches over the install's; a bad user file is only
  // logged and set aside.
#ifdef __EMSCRIPTEN__
  user_ = std::make_unique<UserSettings>(options.userDir);  // empty: the page's local storage
#else
  user_ = std::make_unique<UserSettings>(options.userDir.empty() ? defaultUserDir() : options.userDir);
#endif
  user_->load(settings);

  registerGameScripts(registry_);
  LoadContext ctx;
  ctx.paths = paths;
  ctx.registry = &registry_;
  ctx.clipLength = clipLengthFrom(paths);
  // The window stays hidden until the scenes pass, so a bad scene never
  // flashes a window before its message.
  std::future<BuildTable> loading = startLoading(ctx);
  bool opened = window_.open({}, paths, error);
  BuildTable build;
  try {
    build = loading.get();
  } catch (const LoadError& e) {
    return fail(kGameBadAsset, e.what());
  }
  loadedMs_ = sinceStart();
  if (!opened) return fail(kGameNoDisplay, error);
  if (options.scene >= static_cast<int>(build.scenes.size())) {
    return fail(kGameBadCommandLine, "no scene with build index " + std::to_string(options.scene));
  }
  window_.show();
  windowOpenMs_ = sinceStart();

  audio_ = std::make_unique<MixerAudio>(std::move(soundFolders));
  audio_->setClipMaker(recipeClipMaker(paths));
  clipsToMake_ = recipeClips(paths);
  runtime_ = std::make_unique<Runtime>(registry_);
  care_ = std::make_unique<ChildCare>(*runtime_);
  care_->corner().setSaver([this](const Settings& s) { user_->save(s); });
  if (options.trace == "-") {
    trace_ = std::make_unique<Trace>(&std::cout);
  } else if (!options.trace.empty()) {
    traceFile_ = std::make_unique<std::ofstream>(options.trace);
    if (!*traceFile_) return fail(kGameBadCommandLine, options.trace + ": cannot write the trace there");
    trace_ = std::make_unique<Trace>(traceFile_.get());
  }
  if (trace_) runtime_->setTrace(trace_.get());
  runtime_->setAudio(audio_.get());
  runtime_->setPhysics(&physics_);
  runtime_->setUrlOpener([](const std::string& url) { GameWindow::openUrl(url); });
  runtime_->setBuild(std::move(build));
  runtime_->settings() = settings;
  ads_.install(*runtime_, gameAdConfig(*runtime_));
  if (!script.empty()) {
    // A script's finger goes through the window's own event queue, at the
    // window point over its world point.
    ScriptActions actions;
    actions.pointer = [this](PointerAction action, Vec2 world) {
      window_.pushPointer(action, window_.windowPointOf(runtime_->camera().worldToScreen(world)));
    };
    actions.closeAd = [this] { return ads_.closeFullScreenAd(); };
    actions.lifecycle = [](bool background) { GameWindow::pushLifecycle(background); };
    actions.gate = &care_->gate();
    actions.namedArea = cornerAreas(care_->corner(), *runtime_);
    player_ = std::make_unique<ScriptPlayer>(*runtime_, std::move(actions), 1.0 / loop_.step());
    player_->add(std::move(script));
  }
  shots_ = options.screenshots;
  std::stable_sort(shots_.begin(), shots_.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
  if (options.seconds >= 0.0) stepsToRun_ = std::llround(options.seconds / loop_.step());
  window_.setNextScene([this](const Runtime& rt) -> const SceneDesc* {
    int next = context_.usualNextScene(rt.sceneIndex());
    return next >= 0 && next < static_cast<int>(rt.build().scenes.size()) ? &rt.build().scenes[next] : nullptr;
  });
  if (trace_) trace_->setClock(0.0, 0);
  runtime_->loadSceneNow(options.scene);
  last_ = Clock::now();
  return kGameDone;
}

bool Game::frame() {
  if (!runtime_ || finished_) return false;
  Clock::time_point now = Clock::now();
  double dt = first_ ? 0.0 : std::chrono::duration<double>(now - last_).count();
  last_ = now;
  int steps = loop_.stepsFor(dt);
  // The script's finger for this display frame goes into the window's
  // queue first, to be read with whatever else came.
  if (steps > 0 && player_) player_->feed(static_cast<double>(stepsRun_) * loop_.step(), steps);
  bool wasHidden = runtime_->held(Runtime::Hold::Background);
  if (!window_.pumpEvents(*runtime_)) return false;
  bool hidden = runtime_->held(Runtime::Hold::Background);
  // Back from the background: on from where it stood, no catch-up.
  if (wasHidden && !hidden) steps = std::min(steps, 1);
  parts_ = {};
  auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
  Clock::time_point stepsBegan = Clock::now();
  bool sceneWork = false;
  for (int i = 0; i < steps; ++i) {
    int scene = runtime_->sceneIndex();
    bool starting = runtime_->sceneStarting();
    logicStep();
    if (stepsToRun_ >= 0 && stepsRun_ >= stepsToRun_) {
      if (trace_) trace_->event("end", {{"frames", int64_t{stepsRun_}}});
      return false;
    }
    // A step that loaded a scene, or that started a loaded one (its
    // objects' start handlers), is the frame's last: the steps owed since
    // the last frame are let go, so a slow phone's frame at a level's start
    // is one load, not a load and a burst of catch-up (the game's clock
    // slips by those steps, unseen).
    if (runtime_->sceneIndex() != scene || (starting && !runtime_->sceneStarting())) {
      sceneWork = true;
      break;
    }
  }
  parts_.steps = since(stepsBegan);
  // Sounds not ready yet get ready one per frame, the music first: made
  // from their recipes in a browser, read from their WAV files on the
  // desktop, either way before their first play. Not in a frame that is
  // that loaded or started a scene (on a slow phone, 10 to 25 ms each) or
  // that is already long: the slice, and the sprites' making in a browser,
  // wait a frame rather than pile onto it. A long frame holds them back
  // never two frames running: a phone whose every frame is long still
  // makes them, every other frame.
  bool holdWork = sceneWork || (!heldLastFrame_ && since(now) > kLongFrameMs);
  heldLastFrame_ = holdWork;
  parts_.held = holdWork;
  window_.holdRasterWork(holdWork);
  Clock::time_point soundBegan = Clock::now();
  if (!first_ && !holdWork && !clipsToMake_.empty() && !audio_->prepareNext(clipsToMake_)) clipsToMake_.clear();
  parts_.sound = since(soundBegan);
  Clock::time_point drawBegan = Clock::now();
  // The one place that decides whether this display frame draws and
  // presents: never while hidden, at most 60 times a second, after a step
  // (FrameLoop), and only when the picture changed or a screenshot is due.
  if (!hidden && loop_.drawDue() && (window_.changed(*runtime_) || screenshotDue())) {
    if (window_.draw(*runtime_)) takeScreenshots();
  }
  // The sprites' making runs inside the drawing, or inside the swap on a
  // frame that draws nothing: told apart from each here.
  double spritesInDraw = window_.takeRasterMs();
  parts_.draw = std::max(0.0, since(drawBegan) - spritesInDraw);
  Clock::time_point presentBegan = Clock::now();
  window_.swap();
  double spritesInSwap = window_.takeRasterMs();
  parts_.present = std::max(0.0, since(presentBegan) - spritesInSwap);
  parts_.sprites = spritesInDraw + spritesInSwap;
  if (first_) afterFirstFrame();
  return true;
}

void Game::setHidden(bool hidden) {
  if (!runtime_) return;
  if (trace_) trace_->setClock(runtime_->clockTime(), runtime_->clockFrames());
  runtime_->hold(Runtime::Hold::Background, hidden);
  // The page draws no frames while hidden: the next one starts afresh.
  if (!hidden) last_ = Clock::now();
}

void Game::logicStep() {
  double step = loop_.step();
  // What the ads and the frame report carries this step's clock, stamped
  // as the simulator stamps it: the game's time as the step starts. Nothing
  // runs in the background, the ad networks' clock included.
  if (trace_) trace_->setClock(static_cast<double>(stepsRun_) * step, stepsRun_);
  if (!runtime_->held(Runtime::Hold::Background)) ads_.pump(step);
  runtime_->frame(step);
  ++stepsRun_;
  if (trace_) traceLayout();
}

bool Game::screenshotDue() const {
  double t = static_cast<double>(stepsRun_ - 1) * loop_.step();
  return !shots_.empty() && shots_.front().t <= t + 1e-9;
}

void Game::takeScreenshots() {
  while (screenshotDue()) {
    std::string error;
    if (!window_.saveScreenshot(shots_.front().file, error))
      logError("screenshot " + shots_.front().file + ": " + error);
    shots_.erase(shots_.begin());
  }
}

void Game::afterFirstFrame() {
  first_ = false;
  if (reportWanted()) {
    double presented = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    auto epoch =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::fprintf(stderr,
                 "bus-workshop: startup: scenes loaded %.1f ms, window shown %.1f ms, first frame presented %.1f ms "
                 "after main(); presented at %lld us since the epoch\n",
                 loadedMs_, windowOpenMs_, presented, static_cast<long long>(epoch));
  }
  // Opening a sound server can take a while: only once the menu shows.
  std::string soundError;
  if (!audio_->open(soundError)) logWarning(soundError + " (playing silently)");
}

void Game::traceLayout() {
  // Where the scene and the banner strip sit, in the window's own units
  // (CSS pixels in a browser), whenever that changes.
  ScreenLayout now = window_.layoutInWindowUnits();
  if (tracedLayout_ && *tracedLayout_ == now) return;
  tracedLayout_ = now;
  trace_->eventRaw("layout", layoutTraceMembers(now));
}

std::optional<Vec2> Game::whereInWindow(const std::string& name) const {
  if (!runtime_) return std::nullopt;
  SceneObject o = runtime_->find(name);
  if (!o.exists()) return std::nullopt;
  return window_.windowPointOf(runtime_->camera().worldToScreen(runtime_->bounds(o.id()).center()));
}

void Game::finish() {
  if (finished_ || !runtime_) return;
  finished_ = true;
  double seconds = runtime_->time();
  if (reportWanted() && seconds > 0.0) {
    std::fprintf(stderr, "bus-workshop: %lld frames in %.1f s (%.1f per second)\n",
                 static_cast<long long>(runtime_->frameCount()), seconds,
                 static_cast<double>(runtime_->frameCount()) / seconds);
  }
  ads_.remove();
}

}  // namespace bw
