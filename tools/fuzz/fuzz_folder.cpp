// libFuzzer driver for the asset folder as a whole: the input describes a
// folder of files, folders and links, which is built in a scratch place
// beside an "outside" folder; then the game's readers take it in turn: the
// build table and its scenes, the settings, every sprite and every .wav in
// it, each scene played and drawn as a screenshot is. A finding is, besides
// a crash, a sanitizer report, a hang or a blow-up, any file opened outside
// the asset folder or the game's own assets (every open is checked: the
// driver wraps fopen, which the bounded reader alone calls).
//
// The layout, one directive a line; a file's lines follow its directive:
//   @root-link                 the folder is reached through a link
//   @file assets/scenes/x.json the file, with the lines up to the next "@"
//   @dir outside/deeper        a folder
//   @link assets/sprites TARGET a link; TARGET as written ("../outside",
//                              "sub/../x"), or "/..." inside the scratch
//                              place ("/outside/x"), or a device ("/dev/zero")
// Entries are made only under assets/ and outside/, with no ".." step.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "platform/io/settings_file.h"
#include "platform/media/renderer.h"
#include "platform/media/screenshot.h"
#include "tools/fuzz/fuzz_world.h"

namespace fs = std::filesystem;

namespace {

// While the readers run, every open must resolve inside one of these.
struct OpenGuard {
  bool active = false;
  fs::path inside[2];
};
OpenGuard guard;

bool within(const fs::path& base, const fs::path& p) {
  fs::path rel = p.lexically_relative(base);
  return !rel.empty() && *rel.begin() != "..";
}

fs::path scratch() {
  static const fs::path dir = fs::temp_directory_path() / ("bw-fuzz-folder-" + std::to_string(::getpid()));
  return dir;
}

// A path of an entry: under assets/ or outside/, relative, no "..".
bool entryPath(std::string_view text) {
  if (!(text.rfind("assets/", 0) == 0 || text.rfind("outside/", 0) == 0) || text.size() > 200) return false;
  for (const auto& part : fs::path(text))
    if (part == "..") return false;
  return true;
}

void build(std::string_view layout, bool& rootLink) {
  std::error_code ec;
  fs::remove_all(scratch(), ec);
  fs::create_directories(scratch() / "assets", ec);
  fs::create_directories(scratch() / "outside", ec);
  // Something outside for links to lead to: a scene, settings, a sprite.
  std::ofstream(scratch() / "outside" / "one.json") << R"({"name": "Outside"})";
  std::ofstream(scratch() / "outside" / "settings.json") << R"({"packageId": "com.outside.game"})";
  std::ofstream(scratch() / "outside" / "dot.svg") << R"(<svg width="8" height="8"></svg>)";
  rootLink = false;
  std::ofstream* file = nullptr;
  std::ofstream open;
  int entries = 0;
  size_t at = 0;
  while (at < layout.size()) {
    size_t end = layout.find('\n', at);
    if (end == std::string_view::npos) end = layout.size();
    std::string_view line = layout.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] != '@') {
      if (file) *file << line << '\n';
      continue;
    }
    file = nullptr;
    if (open.is_open()) open.close();
    if (++entries > 32) break;
    size_t space = line.find(' ');
    std::string_view word = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (word == "@root-link") {
      rootLink = true;
      continue;
    }
    std::string_view name = rest.substr(0, rest.find(' '));
    if (!entryPath(name)) continue;
    fs::path where = scratch() / fs::path(name);
    fs::create_directories(where.parent_path(), ec);
    if (word == "@file") {
      open.open(where, std::ios::binary | std::ios::trunc);
      if (open) file = &open;
    } else if (word == "@dir") {
      fs::create_directories(where, ec);
    } else if (word == "@link" && name.size() < rest.size()) {
      std::string target(rest.substr(name.size() + 1));
      if (!target.empty() && target[0] == '/' && target.rfind("/dev/", 0) != 0) target = scratch().string() + target;
      fs::remove_all(where, ec);
      fs::create_symlink(target, where, ec);
    }
  }
  if (open.is_open()) open.close();
  if (rootLink) fs::create_symlink("assets", scratch() / "root", ec);
}

template <class F>
void forEachFile(const fs::path& folder, F&& f) {
  std::error_code ec;
  int n = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end && n < 64; it.increment(ec), ++n) f(it->path());
}

}  // namespace

extern "C" FILE* __real_fopen(const char* path, const char* mode);
extern "C" FILE* __wrap_fopen(const char* path, const char* mode) {
  if (guard.active) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec || !(within(guard.inside[0], real) || within(guard.inside[1], real))) {
      std::cerr << "fuzz: opened " << path << " (" << real << "), outside the asset folder\n";
      guard.active = false;  // libFuzzer writes the input out as it dies
      std::abort();
    }
  }
  return __real_fopen(path, mode);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::World& w = bw::fuzz::world();
  bool rootLink = false;
  build(std::string_view(reinterpret_cast<const char*>(data), size), rootLink);
  bw::LoadContext ctx = w.ctx;
  ctx.paths.root = scratch() / (rootLink ? "root" : "assets");
  ctx.paths.fallback = w.ctx.paths.root;
  ctx.clipLength = bw::clipLengthFrom(ctx.paths);
  std::error_code ec;
  guard.inside[0] = fs::canonical(scratch() / "assets", ec);
  guard.inside[1] = fs::canonical(w.ctx.paths.root, ec);
  guard.active = true;

  bw::BuildTable table;
  bool loaded = false;
  try {
    table = bw::loadBuild(ctx);
    loaded = true;
  } catch (const bw::LoadError&) {
  }
  bw::Settings settings;
  std::string error;
  bool settingsTaken = bw::loadAssetSettings(ctx.paths, settings, error);
  if (settingsTaken != error.empty()) std::abort();  // settings or a message, never both or neither
  // Every sprite and clip file the folder holds, whatever the scenes name.
  {
    bw::ScreenshotRenderer shot(ctx.paths);
    if (bw::Renderer* r = shot.renderer()) {
      forEachFile(ctx.paths.root / "sprites", [&](const fs::path& f) { r->images().image(f.filename().string()); });
    }
  }
  forEachFile(ctx.paths.root / "sounds", [&](const fs::path& f) {
    std::string bytes;
    if (f.extension() == ".wav") bw::readWavClip(ctx.paths.root / "sounds", f.stem().string(), bytes, error);
  });
  if (loaded) {
    ++w.taken;
    for (size_t i = 0; i < table.scenes.size() && i < 8; ++i) {
      bw::Runtime runtime(w.registry);
      runtime.setBuild(table);
      runtime.loadSceneNow(static_cast<int>(i));
      for (int frame = 0; frame < 10; ++frame) runtime.frame(1.0 / 60.0);
      bw::fuzz::drawFrame(runtime, ctx.paths);
    }
  } else {
    ++w.refused;
  }
  guard.active = false;
  return 0;
}
