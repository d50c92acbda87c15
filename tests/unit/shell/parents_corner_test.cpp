// The parent's corner on the main menu, as a player meets it: the small
// parent's button opens the grown-ups' gate, and only a passed gate opens
// the corner; each switch acts at once; the switches are kept in the
// player's user file (--user-dir) for the next launch, and a user file that
// is bad in any way, or a place that cannot be written, never stops the game.
#include "care/parents_corner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/sim_setup.h"
#include "state/scenes.h"
#include "tests/support/scene_fixture.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using test::member;

// A fresh folder for one test's user file (never the real ~/.config).
class TempDir {
 public:
  TempDir() {
    static int serial = 0;
    path_ = fs::temp_directory_path() / ("bw-parents-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void writeFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The menu from its start, with the player's settings in `userDir` (none if empty).
std::unique_ptr<test::SimRun> menu(const fs::path& userDir, const std::map<std::string, bool>& switches = {}) {
  SimOptions o;
  o.scene = scenes::kMainMenu;
  o.userDir = userDir.string();
  o.switches = switches;
  return std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
}

// Into the corner: the parent's button at 1 s, the gate answered right at 1.5 s.
constexpr const char* kIntoTheCorner =
    "at 1.0 tap @parentButton\n"
    "at 1.5 gate pass\n";

size_t musicPlays(const Trace& trace) { return test::traceLines(trace, "sound", {"\"BgMusic\"", "\"play\""}).size(); }

// Tap sounds after the corner has closed.
size_t tapsAfter(test::SimRun& run) {
  size_t taps = 0;
  bool closed = false;
  for (const std::string& line : run.trace().lines()) {
    closed = closed || line.find("\"ev\":\"parents\",\"op\":\"closed\"") != std::string::npos;
    taps += closed && line.find("\"feedback\":true") != std::string::npos;
  }
  return taps;
}

bool musicPlaying(Runtime& rt) {
  SceneObject music = rt.find("BgMusic");
  return music.exists() && rt.get(music.id())->sound->playing;
}

TEST(ParentsCorner, OpensOnlyThroughAPassedGate) {
  struct Case {
    const char* what;
    const char* script;
    bool opens;
  } cases[] = {
      {"the gate passed", kIntoTheCorner, true},
      {"the gate failed", "at 1.0 tap @parentButton\nat 1.5 gate fail\n", false},
      {"the gate left alone until it times out", "at 1.0 tap @parentButton\n", false},
      {"no gate at all", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = menu({});
    // A tap where the music switch would be, after the gate is gone.
    run->input(std::string(c.script) + "at 12.0 tap @toggleMusic\n");
    run->runUntil(12.5);
    EXPECT_EQ(run->care().corner().shown(), c.opens);
    EXPECT_EQ(test::traceLines(run->trace(), "parents", {"\"shown\""}).size(), c.opens ? 1u : 0u);
    // Only inside the corner does the tap reach the switch.
    EXPECT_EQ(test::traceLines(run->trace(), "setting").size(), c.opens ? 1u : 0u);
    EXPECT_EQ(musicPlaying(run->rt()), !c.opens);
    EXPECT_EQ(run->rt().paused(), c.opens) << "the menu waits behind the corner";
  }
}

TEST(ParentsCorner, EachSwitchChangesWhatIsHeardOrShownAtOnce) {
  // After the switch and the close mark, the menu plays on: its arrival
  // sounds come, a tap on the parent's button answers with a tap sound, and
  // an idle child is shown a hint. Each switch, flipped off, takes its part
  // away; tapped beside it on the panel (no switch), everything stays.
  struct Case {
    const char* name;
    const char* key;
    std::function<size_t(test::SimRun&)> heard;
  } cases[] = {
      {"toggleMusic", "music", [](test::SimRun& r) { return size_t{musicPlaying(r.rt())}; }},
      {"toggleSounds", "sounds",
       [](test::SimRun& r) {
         return test::traceLines(r.trace(), "sound", {"\"arrivalSound\"", "\"play\""}).size() + tapsAfter(r);
       }},
      {"toggleHints", "hints", [](test::SimRun& r) { return test::traceLines(r.trace(), "hint").size(); }},
      {"toggleTouchSounds", "touchSounds", tapsAfter},
  };
  for (const Case& c : cases) {
    for (bool flip : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (flip ? " flipped" : " left alone"));
      auto run = menu({});
      std::string tap = flip ? std::string("tap @") + c.name : "tap 0,2.2";  // the title: no switch
      run->input(std::string(kIntoTheCorner) + "at 2.0 " + tap + "\n" +
                 "at 2.5 tap @closeParents\n"
                 "at 5.0 tap @parentButton\n"
                 "at 5.5 gate fail\n");
      run->runUntil(40.0);
      std::vector<std::string> set = test::traceLines(run->trace(), "setting");
      ASSERT_EQ(set.size(), flip ? 1u : 0u);
      EXPECT_FALSE(run->care().corner().shown());
      if (!flip) {
        EXPECT_GT(c.heard(*run), 0u);
        continue;
      }
      EXPECT_EQ(member(set[0], "key"), c.key);
      EXPECT_EQ(member(set[0], "value"), "false");
      EXPECT_EQ(c.heard(*run), 0u);
      // The music stops in the very frame it is switched off.
      std::vector<std::string> stops = test::traceLines(run->trace(), "sound", {"\"BgMusic\"", "\"stop\""});
      EXPECT_EQ(stops.size(), c.key == std::string("music") ? 1u : 0u);
      if (!stops.empty()) {
        EXPECT_EQ(test::frameOf(stops[0]), test::frameOf(set[0]));
      }
    }
  }
}

TEST(ParentsCorner, TheMusicComesBackTheMomentItIsSwitchedOn) {
  auto run = menu({});
  run->input(std::string(kIntoTheCorner) + "at 2.0 tap @toggleMusic\nat 2.5 tap @toggleMusic\n");
  run->runUntil(3.0);
  EXPECT_TRUE(musicPlaying(run->rt()));
  EXPECT_EQ(musicPlays(run->trace()), 2u) << "at the start, and again when switched on";
}

TEST(ParentsCorner, WhatTheTraceSaysWhileTheCornerIsUpComesInTimeOrder) {
  // The menu waits behind the corner, but the trace's clock runs on: each
  // switch is stamped when it was tapped, and no line is older than the one
  // before it.
  auto run = menu({});
  run->input(std::string(kIntoTheCorner) + "at 3.0 tap @toggleHints\nat 4.0 tap @closeParents\n");
  run->runUntil(6.0);
  std::vector<std::string> set = test::traceLines(run->trace(), "setting");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_NEAR(std::stod(member(set[0], "t")), 3.0, 0.05);
  std::vector<std::string> closed = test::traceLines(run->trace(), "parents", {"\"closed\""});
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_NEAR(std::stod(member(closed[0], "t")), 4.0, 0.05);
  double last = 0.0;
  for (const std::string& line : run->trace().lines()) {
    double t = std::stod(member(line, "t"));
    EXPECT_GE(t, last) << line;
    last = t;
  }
}

TEST(ParentsCorner, ASecondRunWithTheSameUserDirStartsWithTheSavedValues) {
  TempDir dir;
  {
    auto first = menu(dir.path());
    first->input(std::string(kIntoTheCorner) + "at 2.0 tap @toggleMusic\nat 2.2 tap @toggleHints\n");
    first->runUntil(3.0);
  }
  EXPECT_EQ(test::readFile((dir.path() / "settings.json").string()),
            "{\n  \"music\": false,\n  \"sounds\": true,\n  \"hints\": false,\n  \"touchSounds\": true\n}\n");
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp")) << "written through a temporary file, renamed";

  // The saved switches, and the command line over them.
  struct Case {
    const char* what;
    std::map<std::string, bool> switches;
    bool music;
  } cases[] = {{"as saved", {}, false}, {"--music on over the saved value", {{"music", true}}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto second = menu(dir.path(), c.switches);
    second->runUntil(20.0);
    EXPECT_EQ(musicPlays(second->trace()), c.music ? 1u : 0u) << "with the music off, its play is never traced";
    EXPECT_EQ(second->care().corner().isOn("music"), c.music);
    EXPECT_FALSE(second->care().corner().isOn("hints"));
    EXPECT_TRUE(second->care().corner().isOn("sounds"));
    EXPECT_TRUE(test::traceLines(second->trace(), "hint").empty()) << "the hand stays away";
    EXPECT_TRUE(second->logs("warning").empty());
  }
}

TEST(ParentsCorner, ABadUserFileStartsTheGameWithTheDefaultsAndIsKeptAside) {
  // Every file here would turn the music off if it were taken.
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& outside)> make;
    const char* says;
  } cases[] = {
      {"not JSON", [](const fs::path& d, const fs::path&) { writeFile(d / "settings.json", "{\"music\": fal"); },
       "not JSON"},
      {"too big",
       [](const fs::path& d, const fs::path&) {
         writeFile(d / "settings.json", "{\"music\": false" + std::string(5000, ' ') + "}");
       },
       "larger than 4 KB"},
      {"a folder", [](const fs::path& d, const fs::path&) { fs::create_directories(d / "settings.json" / "x"); },
       "folder"},
      {"a link out of its folder",
       [](const fs::path& d, const fs::path& outside) {
         writeFile(outside / "elsewhere.json", "{\"music\": false}");
         fs::create_symlink(outside / "elsewhere.json", d / "settings.json");
       },
       "outside its folder"},
      {"an unknown key",
       [](const fs::path& d, const fs::path&) { writeFile(d / "settings.json", "{\"music\": false, \"volume\": 3}"); },
       "unknown key \"volume\""},
      {"a wrong type", [](const fs::path& d, const fs::path&) { writeFile(d / "settings.json", "{\"music\": 0}"); },
       "\"music\" must be true or false"},
      {"not one object", [](const fs::path& d, const fs::path&) { writeFile(d / "settings.json", "[false]"); },
       "one { \"music\": true, ... } object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, outside;
    c.make(dir.path(), outside.path());
    auto run = menu(dir.path());
    run->runUntil(1.0);
    EXPECT_EQ(musicPlays(run->trace()), 1u) << "the defaults: music on";
    std::vector<std::string> warnings = run->logs("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("settings.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / "settings.json.bad")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "settings.json")));
    if (fs::exists(outside.path() / "elsewhere.json")) {
      EXPECT_EQ(test::readFile((outside.path() / "elsewhere.json").string()), "{\"music\": false}")
          << "the file a link points at is never touched";
    }
    // The corner still writes a good file in its place.
    run->input("at 1.5 tap @parentButton\nat 2.0 gate pass\nat 2.5 tap @toggleHints\n");
    run->runUntil(3.0);
    EXPECT_NE(test::readFile((dir.path() / "settings.json").string()).find("\"hints\": false"), std::string::npos);
  }
}

TEST(ParentsCorner, AnUnwritableUserDirGoesOnInMemoryWithOneWarning) {
  TempDir dir;
  writeFile(dir.path() / "plain-file", "not a folder");
  auto run = menu(dir.path() / "plain-file" / "bus-workshop");  // no folder can be made under a file
  run->input(std::string(kIntoTheCorner) + "at 2.0 tap @toggleMusic\nat 2.2 tap @toggleHints\n");
  run->runUntil(3.0);
  EXPECT_FALSE(musicPlaying(run->rt()));
  EXPECT_FALSE(run->care().corner().isOn("music"));
  EXPECT_FALSE(run->care().corner().isOn("hints"));
  std::vector<std::string> warnings = run->logs("warning");
  ASSERT_EQ(warnings.size(), 1u) << "one warning, not one per switch";
  EXPECT_NE(warnings[0].find("in memory"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace bw
