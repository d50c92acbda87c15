// Picking a tool up, carrying it and putting it back.
#include <gtest/gtest.h>

#include "state/game_manager.h"
#include "tests/support/game_state.h"
#include "tests/unit/interaction/level_stub.h"

namespace bw {
namespace {

// A tool is followed through press, carry and release, with the fixture's objects inspected
// between the steps. The press picks the tool's indicator from the GameManager's counters or
// flags, raises its sorting order and pauses its pulse. The release undoes this and returns the
// tool to where it was picked up. State on the GameManager has to be set before the scripted
// press, because the press reads it.
class DragTool : public test::GameStateTest {};

using test::alpha;
using test::dragFixture;

TEST_F(DragTool, ADropAnywherePutsTheToolBackAndResumesItsPulse) {
  auto run = dragFixture(2);
  GameManager::Instance().countSandPaper = 1;
  SceneObject paper = run->rt().find("sandPaper2");
  // The tool gets a depth other than 0, so that the carry, which keeps 0.7, can be told apart from
  // the release, which sets z to 0.
  paper.setPosition({4.0f, 2.4f, 0.7f});
  run->input("at 1.0 press @sandPaper2\nat 1.05 glide 0,-1 0.5\nat 2.0 release\n");
  run->runUntil(1.2);
  EXPECT_FLOAT_EQ(alpha(*run, "ind1"), 1.0f) << "the press shows the tool's indicator";
  EXPECT_EQ(paper.sortingOrder(), 10);
  // The scale is sampled while held and compared 0.7 s later; a pulse still running would have
  // changed it in between.
  Vec3 scaleHeld = paper.localScale();
  run->runUntil(1.9);
  EXPECT_EQ(paper.localScale(), scaleHeld) << "its pulse is paused while held";
  EXPECT_NEAR(paper.position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(paper.position().z, 0.7f, 1e-4f) << "carried at the depth it had";
  run->runUntil(2.0);
  Vec3 p = paper.position();
  // x and y return to the place where the tool was picked up, not to where the finger let go.
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(p.y, 2.4f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  EXPECT_FLOAT_EQ(alpha(*run, "ind1"), 0.0f);
  EXPECT_EQ(test::traceLines(run->trace(), "sound", {"\"obj\":\"pick\""}).size(), 1u);
  EXPECT_EQ(test::traceLines(run->trace(), "sound", {"\"obj\":\"drop\""}).size(), 1u);
  // The release stops the sanding sound exactly once.
  EXPECT_EQ(test::traceLines(run->trace(), "sound", {"\"obj\":\"sandPaperSound\"", "\"op\":\"stop\""}).size(), 1u);
  run->runUntil(2.3);
  EXPECT_NE(paper.localScale(), scaleHeld) << "and pulses again once put back";
  EXPECT_FALSE(run->rt().multiTouch());
}

// The hammer counter walks through three marks and shows none at 3; the tyre tool's mark follows
// the tyre counter, 1 for ind3 and 2 for ind4.
TEST_F(DragTool, ThePressShowsTheIndicatorTheCountersChoose) {
  struct Case {
    const char* tool;
    int countHammer;
    int countTyreTool;
    const char* shown;  // nullptr: none
  } cases[] = {
      {"hammer3", 0, 1, "indRed1"}, {"hammer3", 1, 1, "indRed2"}, {"hammer3", 2, 1, "indRed3"},
      {"hammer3", 3, 1, nullptr},   {"tyreTool2", 0, 1, "ind3"},  {"tyreTool2", 0, 2, "ind4"},
      {"hammer4", 0, 0, nullptr},   {"newTyre1", 0, 1, "ind4"},   {"newTyre2", 0, 1, "ind3"},
  };
  const char* indicators[] = {"ind1", "ind3", "ind4", "indRed1", "indRed2", "indRed3"};
  for (const Case& c : cases) {
    auto run = dragFixture(2);
    GameManager::Instance().countHammer = c.countHammer;
    GameManager::Instance().countTyreTool = c.countTyreTool;
    run->input(std::string("at 0.5 press @") + c.tool + "\nat 1.0 release\n");
    run->runUntil(0.6);
    // All six indicators are checked, not just the expected one, so showing an extra mark fails as
    // well.
    for (const char* ind : indicators) {
      bool wanted = c.shown && std::string(ind) == c.shown;
      EXPECT_FLOAT_EQ(alpha(*run, ind), wanted ? 1.0f : 0.0f) << c.tool << " " << ind;
    }
    run->runUntil(1.0);
    // The release must hide whichever mark the press had shown.
    for (const char* ind : indicators) EXPECT_FLOAT_EQ(alpha(*run, ind), 0.0f) << c.tool << " " << ind;
  }
}

// The order left after a release depends on the tool, so some tools stay at the 10 they have while
// held and others drop to 2 or 3. Scenes 2, 3 and 4 are levels 1, 2 and 3.
TEST_F(DragTool, ReleaseSortingOrdersPerTool) {
  struct Case {
    int scene;
    const char* tool;
    int order;
  } cases[] = {
      {2, "sandPaper2", 10}, {2, "tyreTool2", 10}, {3, "bottle1", 2}, {3, "carWiper1", 3},
      {3, "oilTray", 2},     {3, "kief", 10},      {4, "glass1", 10}, {4, "stainRemover", 2},
  };
  for (const Case& c : cases) {
    auto run = dragFixture(c.scene);
    run->input(std::string("at 0.5 press @") + c.tool + "\nat 0.6 release\n");
    run->runUntil(0.7);
    EXPECT_EQ(run->rt().find(c.tool).sortingOrder(), c.order) << c.tool;
  }
}

// The two markers are independent: with both flags set both appear, although the spraying rule
// itself takes the right lamp first.
TEST_F(DragTool, TheLightToolShowsOneMarkerPerSetFlag) {
  struct Case {
    bool right, left;
    float ind3, ind4;
  } cases[] = {{false, false, 0, 0}, {true, false, 1, 0}, {false, true, 0, 1}, {true, true, 1, 1}};
  for (const Case& c : cases) {
    auto run = dragFixture(3);
    GameManager::Instance().mudLightRight = c.right;
    GameManager::Instance().mudLightLeft = c.left;
    run->input("at 0.5 press @bottle1\n");
    run->runUntil(0.6);
    EXPECT_FLOAT_EQ(alpha(*run, "ind3"), c.ind3);
    EXPECT_FLOAT_EQ(alpha(*run, "ind4"), c.ind4);
  }
}

TEST_F(DragTool, AMissingSoundStopsThePressThereAndTheNextFrameDragsAsUsual) {
  auto run = dragFixture(2);
  GameManager::Instance().countSandPaper = 1;
  run->rt().find("pick").destroy();
  // A frame passes between removing the sound object and the press, so the press meets a scene
  // without it.
  run->frames(1);
  run->input("at 1.0 press @sandPaper2\nat 1.1 glide -3,2 0.2\n");
  run->runUntil(1.5);
  auto errors = run->logs("error");
  // One error in total: the press looks the sound up once, and the drag frames that follow do not
  // need it.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "object \"pick\" not found in Drag.pointerDown");
  // The press stopped before its row: no indicator, order unchanged...
  EXPECT_FLOAT_EQ(alpha(*run, "ind1"), 0.0f);
  EXPECT_EQ(run->rt().find("sandPaper2").sortingOrder(), 3);
  // ...but the offset was taken, so the drag frames carry it and sand.
  EXPECT_NEAR(run->rt().find("sandPaper2").position().x, -3.0f, 1e-3f);
  // Sanding still works because the counter was set to 1 above and the glide ends inside the
  // sanding area.
  EXPECT_LT(alpha(*run, "scratches"), 1.0f);
}

}  // namespace
}  // namespace bw
