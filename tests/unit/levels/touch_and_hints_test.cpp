// Made for small hands, in level 1 as a child plays it: every press gets a
// sound (a tap for a working button, a soft "not yet" otherwise), and an
// idle child is shown the next move by a hand. Neither changes what the
// level does.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "app/sim_setup.h"
#include "levels/levels.h"
#include "state/scenes.h"
#include "tests/support/game_state.h"
#include "tests/support/scene_fixture.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

using test::member;

class SmallHands : public test::GameStateTest {};

std::unique_ptr<test::SimRun> level1(const std::string& input, std::map<std::string, bool> switches = {},
                                     int scene = scenes::kLevel1) {
  SimOptions o;
  o.scene = scene;
  o.switches = std::move(switches);
  auto run = std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
  run->input(input);
  return run;
}

// "clip@frame" of every feedback sound.
std::vector<std::string> feedback(const Trace& trace) {
  std::vector<std::string> out;
  for (const std::string& l : test::traceLines(trace, "sound", {"\"feedback\":true"}))
    out.push_back(member(l, "obj") + "@" + member(l, "f"));
  return out;
}

std::vector<std::string> hints(const Trace& trace) {
  std::vector<std::string> out;
  for (const std::string& l : test::traceLines(trace, "hint"))
    out.push_back(member(l, "target") + "@" + member(l, "t"));
  return out;
}

TEST_F(SmallHands, EveryPressGetsASoundInItsOwnFrame) {
  // 7.0: the sandpaper's rack button is the one that works; 7.5 and 7.6: the
  // hammer's is not yet (one soft sound for both, they come 0.1 s apart);
  // 8.0: the paper on the rack is not a tool yet... it is, once the button
  // has brought it, so its press answers with its own pick-up sound.
  auto run = level1("at 7.0 tap @sandPaper\nat 7.5 tap @hammer1\nat 7.6 tap @hammer1\nat 8.0 tap @hammer1\n");
  run->runUntil(8.2);
  EXPECT_EQ(feedback(run->trace()), (std::vector<std::string>{"tap@420", "not_yet@450", "not_yet@480"}));
  // Nothing the level does changed: the button sent its message once.
  EXPECT_EQ(test::callsOn(run->trace(), "Scene_01", {"sandPaperButton", "hammer1Button"}),
            std::vector<std::string>{"sandPaperButton"});
}

TEST_F(SmallHands, EveryPressOfTheThreePlaythroughsSoundsInItsPressFrame) {
  struct Case {
    const char* file;
    int start;
  } cases[] = {{"level1_playthrough.txt", scenes::kLevel1},
               {"level2_playthrough.txt", scenes::kLevel2},
               {"level3_playthrough.txt", scenes::kMainMenu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string play = test::readFile(std::string(BW_TEST_SCENES "/") + c.file);
    auto run = level1(play, {}, c.start);
    run->runUntil(125.0);
    std::set<std::string> soundFrames;
    for (const std::string& l : test::traceLines(run->trace(), "sound", {"\"op\":\"play\""}))
      soundFrames.insert(member(l, "f"));
    std::istringstream lines(play);
    std::string line;
    int presses = 0;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string at, command;
      double t = 0.0;
      if (!(words >> at >> t >> command) || at != "at" || (command != "tap" && command != "press")) continue;
      ++presses;
      EXPECT_TRUE(soundFrames.count(std::to_string(std::lround(t * 60.0)))) << line;
    }
    EXPECT_GT(presses, 0);
  }
}

TEST_F(SmallHands, WithFeedbackAndHintsOffTheLevelPlaysExactlyAsBefore) {
  std::string play = test::readFile(BW_TEST_SCENES "/level1_playthrough.txt");
  // The same trace once the new lines are left out. (One run at a time: the
  // music keeps its one instance for as long as a run lives.)
  auto played = [&](std::map<std::string, bool> switches, std::vector<std::string>& rest) {
    auto run = level1(play, std::move(switches));
    run->runUntil(125.0);
    size_t added = 0;
    for (const std::string& l : run->trace().lines()) {
      if (l.find("\"feedback\":true") != std::string::npos || l.find("\"ev\":\"hint\"") != std::string::npos) {
        ++added;
      } else {
        rest.push_back(l);
      }
    }
    return added;
  };
  std::vector<std::string> on, off;
  EXPECT_GT(played({}, on), 0u) << "with them on, there are touch sounds";
  EXPECT_EQ(played({{"touchFeedback", false}, {"hints", false}}, off), 0u);
  EXPECT_EQ(on, off);
  EXPECT_GT(off.size(), 500u);
}

TEST_F(SmallHands, AnIdleChildIsShownTheNextMoveUntilATouch) {
  // The sandpaper is live from 7 s (its Drag comes with it): the first hint
  // is 8 s after the last input, towards the scratches' area; a touch at 20 s
  // ends it, and the next comes 8 s after that touch.
  auto run = level1("at 7.0 tap @sandPaper\nat 20.0 tap -5,2.9\n");
  run->runUntil(35.0);
  auto h = hints(run->trace());
  ASSERT_GE(h.size(), 2u);
  EXPECT_EQ(h[0].substr(0, 6), "rect1@");
  EXPECT_NEAR(std::stod(h[0].substr(6)), 15.0, 0.05) << "8 s after the tap's release";
  EXPECT_EQ(h[1].substr(0, 6), "rect1@");
  EXPECT_NEAR(std::stod(h[1].substr(6)), 28.0, 0.05) << "8 s after the touch, not 16 s after the first";
  // While shown it is a hand in the overlay; it changes no scene object.
  run->runUntil(36.0 + 0.5);
  EXPECT_FALSE(run->rt().overlay(OverlayLayer::Hint).empty());
}

TEST_F(SmallHands, NoHintWhileAFingerRestsAndTheClockStartsAgainOnItsRelease) {
  struct Case {
    const char* what;
    std::string press;  // what the finger rests on from 8.5 s to 33.5 s
  } cases[] = {{"the sandpaper, still on the rack", "@sandPaper2"}, {"the workshop's wall", "-4.5,2.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = level1("at 7.0 tap @sandPaper\nat 8.5 press " + c.press + "\nat 33.5 release\n");
    run->runUntil(42.0);
    auto h = test::traceLines(run->trace(), "hint");
    ASSERT_EQ(h.size(), 1u) << "none while held";
    EXPECT_EQ(member(h[0], "object") + ">" + member(h[0], "target"), "sandPaper2>rect1");
    EXPECT_NEAR(std::stod(member(h[0], "t")), 41.5, 0.05) << "8 s after the release";
  }
}

TEST_F(SmallHands, NoHintUnderAnAdCardOrTheGateOrWithHintsOff) {
  // The idle time counts only once nothing covers the scene.
  struct Case {
    const char* what;
    std::string input;
    std::map<std::string, bool> switches;
    double coverAt;     // when the cover comes
    double clearAt;     // and goes
    const char* first;  // the first hint's target after it, or none
  } cases[] = {
      // Level 3 opens with the second network's card; the simulator closes it at 5.5 s.
      {"an ad card", "at 0.5 load 4\n", {}, 0.5, 5.5, "pipe"},
      // The rate-us gate, left alone: it times out at 19.5 s.
      {"the gate", "at 9.5 tap @rateusButton\n", {}, 9.5, 19.5, "playButton"},
      {"hints off", "", {{"hints", false}}, 0.0, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = level1(c.input, c.switches, scenes::kMainMenu);
    run->runUntil(40.0);
    auto h = hints(run->trace());
    if (!c.first) {
      EXPECT_TRUE(h.empty());
      continue;
    }
    // None while covered, nor in the 8 s after; then the next move again.
    std::string next;
    for (const std::string& one : h) {
      double t = std::stod(one.substr(one.find('@') + 1));
      EXPECT_FALSE(t > c.coverAt && t < c.clearAt + 8.0 - 0.05) << one;
      if (next.empty() && t >= c.clearAt) next = one.substr(0, one.find('@'));
    }
    EXPECT_EQ(next, c.first);
  }
}

}  // namespace
}  // namespace bw
