// Game: see game.h.
#include "app/game.h"

#include <algorithm>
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

constexpr double kMaxFrameSeconds = 0.1;  // a stall (window drag, slow disk) never jumps the game further

const char* usage() {
  return "usage: bus-workshop [--help] [--version] [--assets DIR] [--trace] [--user-dir DIR]\n"
         "\n"
         "Bus Workshop: fix up buses and vans in a friendly workshop.\n"
         "  F11             fullscreen on and off\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "  --assets DIR    (for developers) read scenes from DIR; sprites and sounds\n"
         "                  that DIR lacks come from the game's own assets\n"
         "  --trace         (for developers) write what the game shows and plays to\n"
         "                  standard output as JSON lines, as the simulator does\n"
         "  --user-dir DIR  keep the player's settings (the parent's corner) in\n"
         "                  DIR/settings.json instead of ~/.config/bus-workshop\n"
         "Exit codes: 0 done, 1 no display, 2 bad command line, 3 bad asset or scene.\n";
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
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      message = usage();
      return kGameDone;
    }
    if (args[i] == "--version") {
      message = "bus-workshop " BW_VERSION "\n";
      return kGameDone;
    }
    if (args[i] == "--assets" && i + 1 < args.size()) {
      out.assets = args[++i];
      continue;
    }
    if (args[i] == "--user-dir" && i + 1 < args.size()) {
      out.userDir = args[++i];
      continue;
    }
    if (args[i] == "--trace") {
      out.trace = true;
      continue;
    }
    message = "bus-workshop: " +
              (args[i] == "--assets" || args[i] == "--user-dir" ? "option " + args[i] + " needs a folder"
                                                                : "unknown option \"" + args[i] + "\" (see --help)") +
              "\n";
    return kGameBadCommandLine;
  }
  return std::nullopt;
}

Game::Game() = default;

Game::~Game() { finish(); }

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
  if (!loadAssetSettings(paths, settings, error)) {
    std::cerr << "bus-workshop: " << error << '\n';
    return kGameBadAsset;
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
    std::cerr << "bus-workshop: " << e.what() << '\n';
    return kGameBadAsset;
  }
  loadedMs_ = sinceStart();
  if (!opened) {
    std::cerr << "bus-workshop: " << error << '\n';
    return kGameNoDisplay;
  }
  window_.show();
  windowOpenMs_ = sinceStart();

  audio_ = std::make_unique<MixerAudio>(std::move(soundFolders));
  audio_->setClipMaker(recipeClipMaker(paths));
  clipsToMake_ = recipeClips(paths);
  runtime_ = std::make_unique<Runtime>(registry_);
  care_ = std::make_unique<ChildCare>(*runtime_);
  care_->corner().setSaver([this](const Settings& s) { user_->save(s); });
  if (options.trace) {
    trace_ = std::make_unique<Trace>(&std::cout);
    runtime_->setTrace(trace_.get());
  }
  runtime_->setAudio(audio_.get());
  runtime_->setPhysics(&physics_);
  runtime_->setUrlOpener([](const std::string& url) { GameWindow::openUrl(url); });
  runtime_->setBuild(std::move(build));
  runtime_->settings() = settings;
  ads_.install(*runtime_, gameAdConfig(*runtime_));
  window_.setNextScene([this](const Runtime& rt) -> const SceneDesc* {
    int next = context_.usualNextScene(rt.sceneIndex());
    return next >= 0 && next < static_cast<int>(rt.build().scenes.size()) ? &rt.build().scenes[next] : nullptr;
  });
  if (trace_) trace_->setClock(0.0, 0);
  runtime_->loadSceneNow(0);
  last_ = Clock::now();
  return kGameDone;
}

bool Game::frame() {
  if (!runtime_ || finished_) return false;
  if (!window_.pumpEvents(*runtime_)) return false;
  Clock::time_point now = Clock::now();
  double dt = std::min(kMaxFrameSeconds, std::chrono::duration<double>(now - last_).count());
  last_ = now;
  // What the ads and the frame report carries this frame's clock, stamped
  // as the simulator stamps it: the game's time as the frame starts.
  if (trace_) trace_->setClock(runtime_->time(), runtime_->frameCount());
  ads_.pump(dt);
  runtime_->frame(dt);
  if (trace_) traceLayout();
  // Sounds not ready yet get ready one per frame, the music first: made
  // from their recipes in a browser, read from their WAV files on the
  // desktop, either way before their first play.
  if (!first_ && !clipsToMake_.empty() && !audio_->prepareNext(clipsToMake_)) clipsToMake_.clear();
  // Drawn and presented only when the picture changes.
  if (window_.changed(*runtime_)) window_.draw(*runtime_);
  window_.swap();
  if (first_) afterFirstFrame();
  return true;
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
