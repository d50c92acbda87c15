// A child who stops before any step of a whole game is shown that step.
// For every tap and press of the three levels' playthroughs (and the menu's
// play and the end screen's buttons): play up to just before it, then wait.
// From the moment the step could be taken, a hand comes within 12 s, and
// every hand in those 12 s points at the object of that step (for a drag:
// the tool).
#include <gtest/gtest.h>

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

constexpr double kHandWithin = 12.0;  // seconds

struct Step {
  double at;           // when the playthrough takes it
  std::string object;  // what it presses or picks up
  std::string before;  // the playthrough's lines before it
};

// Every tap and press of an input script, each with what came before it.
std::vector<Step> stepsOf(const std::string& script) {
  std::vector<Step> steps;
  std::istringstream lines(script);
  std::string line, before;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string at, command, target;
    double t = 0.0;
    if ((words >> at >> t >> command >> target) && at == "at" && (command == "tap" || command == "press") &&
        target.size() > 1 && target[0] == '@')
      steps.push_back({t, target.substr(1), before});
    before += line + "\n";
  }
  return steps;
}

struct Scene {
  const char* what;
  int start;                           // the scene the run starts on
  std::string script;                  // the playthrough, or a step of our own
  std::vector<std::string> alsoRight;  // any of these is as good (a choice of the child's)
};

class HintAudit : public test::GameStateTest, public ::testing::WithParamInterface<int> {};

std::vector<Scene> scenesToAudit() {
  auto file = [](const char* name) { return test::readFile(std::string(BW_TEST_SCENES "/") + name); };
  return {
      {"the menu", scenes::kMainMenu, "at 9.5 tap @playButton\n", {}},
      {"level 1", scenes::kLevel1, file("level1_playthrough.txt"), {}},
      // The three new bumpers are the child's choice.
      {"level 2", scenes::kLevel2, file("level2_playthrough.txt"), {"buttonBumper1", "buttonBumper2", "buttonBumper3"}},
      {"level 3", scenes::kMainMenu, file("level3_playthrough.txt"), {}},
      // Home or again: either is the end screen's next move.
      {"the end screen", scenes::kEnd, "at 6.0 tap @reloadButton\n", {"homeButton", "reloadButton"}},
  };
}

TEST_P(HintAudit, EveryStepIsShownToAChildWhoWaits) {
  const Scene scene = scenesToAudit()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(scene.what);
  std::vector<Step> steps = stepsOf(scene.script);
  ASSERT_FALSE(steps.empty());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.object + " at " + std::to_string(step.at));
    SimOptions o;
    o.scene = scene.start;
    test::SimRun run(test::gameRegistry(), o, makeSimHooks());
    run.input(step.before);
    run.runUntil(step.at + kHandWithin);
    bool alternative = std::find(scene.alsoRight.begin(), scene.alsoRight.end(), step.object) != scene.alsoRight.end();
    int shown = 0;
    for (const std::string& l : test::traceLines(run.trace(), "hint")) {
      double t = std::stod(member(l, "t"));
      if (t < step.at - 1e-6) continue;
      std::string object = member(l, "object");
      bool right = object == step.object || (alternative && std::find(scene.alsoRight.begin(), scene.alsoRight.end(),
                                                                      object) != scene.alsoRight.end());
      EXPECT_TRUE(right) << l;
      ++shown;
    }
    EXPECT_GT(shown, 0) << "no hand within " << kHandWithin << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(AllScenes, HintAudit, ::testing::Range(0, 5));

}  // namespace
}  // namespace bw
