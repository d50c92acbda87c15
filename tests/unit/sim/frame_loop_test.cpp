// The game's one frame loop: fixed 1/60 s logic steps whatever the display
// does, at most 60 drawings a second, no catch-up burst after a stall; level
// 1 played against displays of 30 to 144 Hz; and the hold of the game while
// it is in the background.
#include "platform/core/frame_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/sim_setup.h"
#include "state/scenes.h"
#include "tests/support/scene_fixture.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

using test::member;

// Each rate runs ten seconds of display frames and counts steps and drawings separately. At 30 Hz
// the 300 frames must carry two steps each, so 600 steps share 300 drawings; the first frame adds
// one of both, giving 601 and 301. Above 60 Hz the frames outnumber the steps, so many of them
// must do nothing.
TEST(FrameLoop, StepsFollowTheClockAndDrawingsStayAtSixtyASecond) {
  struct Case {
    double hz;        // display frames per second
    int stepsIn10s;   // logic steps after the first display frame and 10 s of display frames
    int drawsAtMost;  // drawings in those 10 s
    int drawsAtLeast;
  } cases[] = {
      {30.0, 601, 301, 301},  {60.0, 601, 601, 601},  {90.0, 601, 601, 600},
      {120.0, 601, 601, 600}, {144.0, 601, 601, 600}, {240.0, 601, 601, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    FrameLoop loop;
    int steps = loop.stepsFor(0.0);
    // drawDue() is asked once after each stepsFor(), since its answer depends on whether that call
    // ran a step.
    int draws = loop.drawDue() ? 1 : 0;
    EXPECT_EQ(steps, 1) << "the first display frame runs the game's first frame";
    auto frames = static_cast<int>(std::lround(10.0 * c.hz));
    for (int i = 0; i < frames; ++i) {
      int n = loop.stepsFor(1.0 / c.hz);
      // A 30 Hz frame lasts two logic steps; from 60 Hz up a frame is no longer than one step, so
      // two at once would be a burst.
      EXPECT_LE(n, c.hz < 60.0 ? 2 : 1);
      steps += n;
      draws += loop.drawDue() ? 1 : 0;
    }
    EXPECT_EQ(steps, c.stepsIn10s);
    EXPECT_LE(draws, c.drawsAtMost);
    EXPECT_GE(draws, c.drawsAtLeast);
  }
}

// The time beyond the 0.1 s cap is dropped and not saved up: the 4 ms frame right after the stall
// gets no step. Those 4 ms do count, though: with the next 13 ms they make 17 ms, just over the
// 16.7 ms of one step.
TEST(FrameLoop, AStallCatchesUpAtMostATenthOfASecondAndADisplayFrameWithoutAStepDrawsNothing) {
  FrameLoop loop;
  loop.stepsFor(0.0);
  EXPECT_TRUE(loop.drawDue());
  EXPECT_EQ(loop.stepsFor(2.0), 6) << "two seconds stalled count as 0.1 s";
  EXPECT_TRUE(loop.drawDue());
  EXPECT_EQ(loop.stepsFor(0.004), 0);
  EXPECT_FALSE(loop.drawDue()) << "nothing changed";
  EXPECT_EQ(loop.stepsFor(0.013), 1);
  EXPECT_TRUE(loop.drawDue());
}

// Level 1's playthrough: the level's calls, sounds and sequences with their times.
struct Moment {
  std::string what;
  double t;
};

// Plays level 1 from its input script and returns the traced moments of the first 90 s, plus
// shiftBy.
std::vector<Moment> level1Moments(int displayHz, const std::string& extra = {}, double shiftBy = 0.0) {
  SimOptions o;
  o.scene = scenes::kFirstLevel;
  o.displayHz = displayHz;
  test::SimRun run(test::gameRegistry(), o, makeSimHooks());
  std::string play = test::readFile(BW_TEST_SCENES "/level1_playthrough.txt");
  // The extra lines are added after the shift, so their times stand as written.
  run.input(shiftBy > 0.0 ? test::shiftedScript(play, shiftBy) + extra : play + extra);
  // The run goes 5 s past the last moment kept, so the list is ended by the cutoff below and not
  // by the end of the run.
  run.runUntil(95.0 + shiftBy);
  std::vector<Moment> out;
  for (const std::string& l : run.trace().lines()) {
    if (std::stod(member(l, "t")) > 90.0 + shiftBy) break;
    std::string ev = member(l, "ev");
    if (ev != "call" && ev != "sound" && ev != "sequence" && ev != "scene" && ev != "particles") continue;
    // The time stays out of the text, so that order and content can be compared exactly and times
    // with a tolerance.
    std::string what = ev + " " + member(l, "obj") + " " + member(l, "method") + member(l, "name") + " " +
                       member(l, "op") + member(l, "index");
    out.push_back({what, std::stod(member(l, "t"))});
  }
  return out;
}

TEST(FrameLoop, LevelOnePlaysTheSameAtEveryDisplayRate) {
  std::vector<Moment> at60 = level1Moments(60);
  // Guards against two nearly empty traces agreeing with each other.
  ASSERT_GT(at60.size(), 100u);
  for (int hz : {30, 90, 120, 144}) {
    SCOPED_TRACE(hz);
    std::vector<Moment> other = level1Moments(hz);
    // The loop below indexes both lists together, so a difference in length has to end the test
    // here.
    ASSERT_EQ(other.size(), at60.size());
    double worst = 0.0;
    for (size_t i = 0; i < at60.size(); ++i) {
      ASSERT_EQ(other[i].what, at60[i].what) << i;
      worst = std::max(worst, std::abs(other[i].t - at60[i].t));
    }
    EXPECT_LE(worst, 1.0 / hz + 1e-6) << "within one display frame";
  }
}

// Counts what the runtime asks of the sound device.
class PauseCounter final : public AudioBackend {
 public:
  int play(const std::string&, float, bool) override { return ++plays; }
  void stop(int) override {}
  void pauseAll(bool paused) override { (paused ? pauses : resumes) += 1; }
  int plays = 0;
  int pauses = 0;
  int resumes = 0;
};

TEST(FrameLoop, SixtySecondsInTheBackgroundPutEveryLaterMomentExactlySixtySecondsLater) {
  // Background at 5 s: the rack is still arriving, the music playing.
  struct Case {
    int displayHz;
    const char* hold;
  } cases[] = {{60, "at 5 background\nat 65 foreground\n"}, {144, "at 5 background\nat 65 foreground\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayHz);
    std::vector<Moment> plain = level1Moments(c.displayHz);
    // With the shift of 60 s this run lasts until 155 s and keeps moments up to 150 s, which
    // covers the same stretch of play as the plain run's 90 s.
    std::vector<Moment> held = level1Moments(c.displayHz, c.hold, 60.0);
    ASSERT_EQ(held.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(held[i].what, plain[i].what);
      // A moment at 3 s stays at 3 s; one at 12 s is expected at 72 s.
      double expected = plain[i].t < 5.0 ? plain[i].t : plain[i].t + 60.0;
      EXPECT_NEAR(held[i].t, expected, 1e-6) << held[i].what;
      EXPECT_FALSE(held[i].t > 5.0 && held[i].t < 65.0) << "nothing while in the background: " << held[i].what;
    }
  }
}

TEST(FrameLoop, TheHoldPausesTheSoundsOnceAndTracesEachChange) {
  SimOptions o;
  o.scene = scenes::kFirstLevel;
  test::SimRun run(test::gameRegistry(), o, makeSimHooks());
  PauseCounter audio;
  run.rt().setAudio(&audio);
  run.input("at 1 background\nat 2 background\nat 3 foreground\nat 4 foreground\n");
  run.runUntil(4.5);
  EXPECT_EQ(audio.pauses, 1);
  EXPECT_EQ(audio.resumes, 1);
  auto lines = test::traceLines(run.trace(), "lifecycle");
  ASSERT_EQ(lines.size(), 2u) << "a second background or foreground changes nothing";
  // The trace goes by the run's own time, which keeps counting during the hold: foreground at 3 s
  // is frame 180, although the game's clock stopped at 1 s.
  EXPECT_EQ(lines[0], R"({"t":1,"f":60,"ev":"lifecycle","op":"background"})");
  EXPECT_EQ(lines[1], R"({"t":3,"f":180,"ev":"lifecycle","op":"foreground"})");
  EXPECT_NEAR(run.rt().time(), 2.5, 1e-9) << "the game's clock stood still for 2 s";
  // The counter is declared after the run and so is destroyed before it; detaching it leaves the
  // runtime no pointer to a dead object.
  run.rt().setAudio(nullptr);
}

}  // namespace
}  // namespace bw
