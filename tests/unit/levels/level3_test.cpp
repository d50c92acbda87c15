// Level 3 played through the simulator the way a child plays it, from an
// input script that names objects only: from the menu (so the ad controller
// is alive and the level opens with an interstitial), and on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "app/sim_setup.h"
#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "levels/level3/scene_03.h"
#include "levels/levels.h"
#include "state/game_manager.h"
#include "state/scenes.h"
#include "tests/support/game_state.h"
#include "tests/support/scene_fixture.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {

// Reads the level's own counters, which it keeps to itself.
struct Level3Fields {
  const Scene_03& s;
  int32_t count() const { return s.count; }
  int32_t cutterMachineCount() const { return s.cutterMachineCount; }
};

namespace {

class Level3 : public test::GameStateTest {};

std::string playthrough() { return test::readFile(BW_TEST_SCENES "/level3_playthrough.txt"); }

// From the main menu by default: the controller is made there and kept.
std::unique_ptr<test::SimRun> level3(const std::string& input = playthrough(), int scene = scenes::kMainMenu) {
  SimOptions o;
  o.scene = scene;
  auto run = std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
  run->input(input);
  return run;
}

const std::set<std::string> kActions = {"pipeButton", "btnMachine", "stains", "btnCutter", "glass1", "glass2", "next"};

std::vector<std::string> actions(const Trace& trace) { return test::callsOn(trace, "Scene_03", kActions); }

// Simulated time of the first trace line of `ev` holding every needle, or -1.
double timeOf(const Trace& trace, const std::string& ev, const std::vector<std::string>& needles) {
  auto lines = test::traceLines(trace, ev, needles);
  return lines.empty() ? -1.0 : std::stod(test::member(lines.front(), "t"));
}

Level3Fields fields(test::SimRun& run) {
  Scene_03* level = run.rt().find("Scene_03").getComponent<Scene_03>();
  if (!level) throw std::runtime_error("no Scene_03 in the loaded scene");
  return {*level};
}

const std::vector<Vec3>& path(test::SimRun& run, const std::string& name) {
  for (const Path& p : run.rt().paths())
    if (p.name == name) return p.points;
  static const std::vector<Vec3> none;
  return none;
}

// Distance from p to the nearest segment of the polyline.
float offPolyline(Vec3 p, const std::vector<Vec3>& points) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec3 a = points[i], b = points[i + 1];
    float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    float u = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy)));
  }
  return best;
}

TEST_F(Level3, APlaythroughFromTheMenuFitsTheNewGlassAndLeadsToTheEndScreen) {
  auto run = level3();
  run->runUntil(1.0);
  ASSERT_EQ(run->rt().sceneIndex(), scenes::kLevel3);
  EXPECT_FALSE(test::traceLines(run->trace(), "ad", {"\"net\":\"kivra\"", "\"op\":\"show\""}).empty())
      << "the level opens with the second network's interstitial";

  // The stages, as the child sees them.
  struct Stage {
    double t;
    float mud;
    int count, cuts;
  } stages[] = {
      {3.4, 1.0f, 0, 0},   // the pipe waits for a tap
      {8.0, -1, 0, 0},     // washing
      {19.0, 0.0f, 0, 0},  // washed; the message panel
      {24.0, 0.0f, 1, 0},  // first dent
      {30.0, 0.0f, 2, 0},  // second dent
      {45.0, 0.0f, 2, 1},  // first cut
      {56.0, 0.0f, 2, 2},  // second cut
  };
  for (const Stage& s : stages) {
    run->runUntil(s.t);
    if (s.mud >= 0) {
      EXPECT_FLOAT_EQ(run->rt().find("mudLayer").color().a, s.mud) << "at " << s.t;
    }
    EXPECT_EQ(fields(*run).count(), s.count) << "at " << s.t;
    EXPECT_EQ(fields(*run).cutterMachineCount(), s.cuts) << "at " << s.t;
  }

  run->runUntil(70.5);
  for (const char* gone : {"dent1", "dent2", "stain1", "stain2", "mudLayer"})
    EXPECT_FLOAT_EQ(run->rt().find(gone).color().a, 0.0f) << gone;
  for (const char* fell : {"glassDamage1", "glassDamage2"})
    EXPECT_LT(run->rt().find(fell).position().y, -6.0f) << fell << " fell away";
  for (auto [pane, fitted] :
       {std::pair{"glass1", Vec2{-1.91f, 0.444724f}}, std::pair{"glass2", Vec2{-0.60f, 0.453195f}}}) {
    SceneObject p = run->rt().find(pane);
    EXPECT_NEAR(p.position().x, fitted.x, 1e-3f) << pane;
    EXPECT_NEAR(p.position().y, fitted.y, 1e-3f) << pane;
    EXPECT_NE(run->rt().dumpJson().find("\"name\":\"" + std::string(pane) + "\",\"parent\":\"bus\""), std::string::npos)
        << pane << " stays with the bus";
    EXPECT_EQ(p.getComponent<ScaleBtnEffect>(), nullptr) << pane << " has stopped pulsing";
  }
  EXPECT_EQ(run->rt().find("textGreat").localScale(), (Vec3{0, 0, 0}));
  SceneObject next = run->rt().find("nextButton");
  EXPECT_TRUE(next.buttonEnabled());
  EXPECT_EQ(next.color(), kShown);
  for (const char* b : {"pipe", "btnMachine", "btnCutter"}) EXPECT_FALSE(run->rt().find(b).buttonEnabled()) << b;
  for (const char* sound : {"showerSound", "machineSound", "spraySound", "cuttingSound"})
    EXPECT_FALSE(run->rt().find(sound).soundPlaying()) << sound;
  EXPECT_TRUE(run->logs("error").empty()) << run->logs("error").front();
  EXPECT_TRUE(run->logs("warning").empty()) << run->logs("warning").front();

  run->runUntil(71.5);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kEnd);
  std::vector<std::string> expected = {"pipeButton", "btnMachine", "btnMachine", "stains", "btnCutter",
                                       "btnCutter",  "glass1",     "glass2",     "next"};
  EXPECT_EQ(actions(run->trace()), expected);
}

TEST_F(Level3, TheCutterRunsAlongEachDrawnPath) {
  auto run = level3();
  struct Cut {
    double tap;  // the button's tap in the playthrough
    const char* path;
  } cuts[] = {{41.0, "path1"}, {50.6, "path2"}};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.path);
    run->runUntil(c.tap + 0.1);
    const std::vector<Vec3>& points = path(*run, c.path);
    ASSERT_GE(points.size(), 2u);
    // The cutter's pivot is its wheel; the shake changes only its scale.
    // It cuts at an even pace: the same distance in every half second,
    // round the short corners as along the long sides, to the very end.
    std::vector<float> perHalfSecond;
    Vec3 last = run->rt().find("glassCutter").position();
    for (int frame = 1; frame <= 420; ++frame) {
      run->runUntil(c.tap + 0.1 + frame / 60.0);
      Vec3 p = run->rt().find("glassCutter").position();
      if ((frame - 1) % 30 == 0) perHalfSecond.push_back(0.0f);
      perHalfSecond.back() += (p - last).length();
      last = p;
      if (frame % 30 == 0) {
        EXPECT_LT(offPolyline(p, points), 0.12f) << "at " << frame / 60.0 << " s: (" << p.x << ", " << p.y << ")";
      }
    }
    auto [slowest, fastest] = std::minmax_element(perHalfSecond.begin(), perHalfSecond.end() - 1);
    EXPECT_LT(*fastest / *slowest, 1.05f) << "fastest " << *fastest << ", slowest " << *slowest << " per 0.5 s";
    run->runUntil(c.tap + 7.05);
    Vec3 end = run->rt().find("glassCutter").position();
    EXPECT_NEAR(end.x, points.back().x, 1e-3f);
    EXPECT_NEAR(end.y, points.back().y, 1e-3f);
  }
}

TEST_F(Level3, TheWaterStopsAtTheBusAndEachCutLeavesALineUntilItsPieceFalls) {
  auto run = level3();
  auto particles = [&](const char* name) -> const std::vector<Particle>& {
    return run->rt().find(name).data().particles->particles;
  };
  // The wash: droplets fly from the pipe and end on the bus, never past it.
  size_t seen = 0;
  for (double t = 4.0; t < 12.0; t += 0.25) {
    run->runUntil(t);
    Rect bus = run->rt().find("bus").bounds();
    for (const Particle& p : particles("waterParticles")) {
      ++seen;
      ASSERT_TRUE(p.pos.x >= bus.minX && p.pos.x <= bus.maxX && p.pos.y >= bus.minY && p.pos.y <= bus.maxY)
          << "a droplet at (" << p.pos.x << ", " << p.pos.y << ") at " << t << " s is off the bus";
    }
  }
  EXPECT_GT(seen, 1000u) << "the pipe sprays";

  // Each cut draws a line along its path behind the wheel; the line goes with its piece.
  struct Cut {
    double tap;
    const char* line;
    const char* path;
    const char* piece;
  } cuts[] = {{41.0, "cutLine1", "path1", "glassDamage1"}, {50.6, "cutLine2", "path2", "glassDamage2"}};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.line);
    run->runUntil(c.tap + 7.0);
    SceneObject line = run->rt().find(c.line);
    ASSERT_TRUE(run->rt().activeInHierarchy(line.id()));
    const std::vector<Vec3>& points = path(*run, c.path);
    // The line stays where it was cut, on the path, and reaches round it.
    float reach = 0.0f;
    for (const Particle& p : particles(c.line)) {
      EXPECT_LT(offPolyline({p.pos.x, p.pos.y, 0}, points), 0.12f);
      reach = std::max(reach, std::hypot(p.pos.x - points.front().x, p.pos.y - points.front().y));
    }
    EXPECT_GT(particles(c.line).size(), 300u) << "an unbroken line";
    EXPECT_GT(reach, 0.9f) << "the line goes all round the piece";
    const float pieceY = run->rt().find(c.piece).position().y;
    run->runUntil(c.tap + 7.3);
    EXPECT_LT(run->rt().find(c.piece).position().y, pieceY) << "the piece falls";
    EXPECT_FALSE(run->rt().activeInHierarchy(line.id())) << "and its line is gone";
  }
}

TEST_F(Level3, StartedOnItsOwnTheLevelPlaysWithoutAnAdController) {
  auto run = level3(playthrough(), scenes::kLevel3);
  run->runUntil(72.0);
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kEnd);
  std::vector<std::string> expected = {"pipeButton", "btnMachine", "btnMachine", "stains", "btnCutter",
                                       "btnCutter",  "glass1",     "glass2",     "next"};
  EXPECT_EQ(actions(run->trace()), expected);
  // The level started twice (the first frame, then the script's load at
  // 0.5): one warning each time, and nothing else went wrong.
  // (The end screen, reached without a controller too, says so in its own line.)
  std::vector<std::string> warnings;
  for (const std::string& w : run->logs("warning"))
    if (w.rfind("Scene_03:", 0) == 0) warnings.push_back(w);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Scene_03: no GoogleAdMobController, the level starts without its interstitial");
  EXPECT_TRUE(run->logs("error").empty()) << run->logs("error").front();
  EXPECT_TRUE(test::traceLines(run->trace(), "ad", {"\"net\":\"kivra\""}).empty()) << "no interstitial asked for";
}

TEST_F(Level3, ButtonsAnswerOnlyInTheirOwnStage) {
  auto run = level3(
      "at 0.5 load 4\n"
      "at 3.0 close-ad\n"
      "at 0.6 tap @pipe\n"  // under the ad card and still rising: nothing
      "at 3.5 tap @pipe\n"  // the wash
      "at 4.5 tap @pipe\n"  // again: nothing
      "at 20.5 tap @btnMachine\n"
      "at 22.0 tap @btnMachine\n"  // the first dent is being pulled: nothing
      "at 27.2 tap @btnMachine\n"
      "at 34.9 tap @btnMachine\n"  // after the second press: nothing
      "at 35.0 press @stainRemover\nat 35.1 glide @rect1 0.4\nat 38.0 release\n"
      "at 41.0 tap @btnCutter\n"
      "at 44.0 tap @btnCutter\n"  // mid-cut: nothing
      "at 50.6 tap @btnCutter\n"
      "at 55.0 tap @btnCutter\n");  // after the second press: nothing
  run->runUntil(3.4);
  EXPECT_TRUE(actions(run->trace()).empty());
  run->runUntil(40.0);
  EXPECT_EQ(actions(run->trace()), (std::vector<std::string>{"pipeButton", "btnMachine", "btnMachine", "stains"}));
  // The cutter's button shows its lit frame from each press to the end of that cut.
  auto frame = [&] {
    std::string dump = run->rt().dumpJson();
    auto at = dump.find("\"name\":\"btnCutter\"");
    return test::member(dump.substr(at, dump.find('}', at) - at + 1), "frame");
  };
  EXPECT_EQ(frame(), Scene_03::kCutterOff);
  run->runUntil(41.1);
  EXPECT_EQ(frame(), Scene_03::kCutterOn);
  run->runUntil(48.2);
  EXPECT_EQ(frame(), Scene_03::kCutterOff);
  run->runUntil(60.0);
  EXPECT_EQ(frame(), Scene_03::kCutterOff);
  EXPECT_EQ(fields(*run).cutterMachineCount(), 2);
  EXPECT_EQ(fields(*run).count(), 2);
  EXPECT_EQ(actions(run->trace()),
            (std::vector<std::string>{"pipeButton", "btnMachine", "btnMachine", "stains", "btnCutter", "btnCutter"}));
}

TEST_F(Level3, TheWashAndEachDentTakeTheirSteps) {
  auto run = level3();
  run->runUntil(40.0);
  double tap = timeOf(run->trace(), "call", {"\"method\":\"pipeButton\""});
  double washed = timeOf(run->trace(), "sound", {"\"obj\":\"finalSound\"", "\"op\":\"play\""});
  // 91 steps of 0.01, one every 0.1 s, and the run that finds it done.
  EXPECT_NEAR(washed - tap, 9.2, 0.05);
  auto machine = test::traceLines(run->trace(), "sound", {"\"obj\":\"machineSound\""});
  ASSERT_EQ(machine.size(), 4u);  // play, stop, play, stop
  for (size_t i = 0; i < 4; i += 2) {
    double worked = std::stod(test::member(machine[i + 1], "t")) - std::stod(test::member(machine[i], "t"));
    EXPECT_NEAR(worked, 4.6, 0.05) << "46 steps of 0.02";
  }
}

TEST_F(Level3, HeldToolsFinishTheirMovesAndThePanesKeepTheirOwnSize) {
  // The child keeps holding the remover after the stains are gone, and each
  // pane after it has reached the windscreen.
  std::string input = playthrough();
  for (auto [from, to] :
       {std::pair{"at 38.0 release", "at 40.5 release"}, std::pair{"at 63.2 release", "at 63.7 release"}})
    input.replace(input.find(from), std::string(from).size(), to);
  auto run = level3(input);
  run->runUntil(36.0);
  const Vec3 authored = run->rt().find("glass1").localScale();
  run->runUntil(39.0);
  EXPECT_NEAR(run->rt().find("stainRemover").position().x, 5.62f, 1e-4f) << "left while still held";
  run->runUntil(62.8);
  double fitted1 = timeOf(run->trace(), "call", {"\"method\":\"glass1\""});
  ASSERT_GT(fitted1, 0.0);
  run->runUntil(fitted1 + 0.3);
  EXPECT_TRUE(run->rt().find("glass2").getComponent<Drag>() != nullptr) << "the second pane is ready at once";
  run->runUntil(70.5);
  for (const char* pane : {"glass1", "glass2"}) {
    SceneObject p = run->rt().find(pane);
    EXPECT_EQ(p.localScale(), authored) << pane << " fitted at its own size";
  }
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kLevel3);
  EXPECT_TRUE(run->rt().find("nextButton").buttonEnabled());
}

// What a finger can hit on an object: its collider's world box.
Rect hitArea(test::SimRun& run, const char* name) {
  SceneObject o = run.rt().find(name);
  const ObjectRecord& r = o.data();
  Vec3 s = run.rt().worldScale(o.id()), p = o.position();
  if (!r.collider || r.collider->fromSprite) return o.bounds();
  const ColliderComponent& c = *r.collider;
  float cx = p.x + c.offset.x * s.x, cy = p.y + c.offset.y * s.y;
  float hw = std::fabs(c.size.x * s.x) / 2, hh = std::fabs(c.size.y * s.y) / 2;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

TEST_F(Level3, EverythingAChildPressesIsBigEnoughForASmallFinger) {
  auto run = level3("", scenes::kLevel3);
  run->frames(2);
  struct Case {
    const char* name;
    float minimum;
  } cases[] = {{"stainRemover", 1.5f}, {"glass1", 1.5f},    {"glass2", 1.5f},    {"pipe", 1.2f},
               {"btnMachine", 1.2f},   {"btnCutter", 1.2f}, {"nextButton", 1.2f}};
  for (const Case& c : cases) {
    Rect r = hitArea(*run, c.name);
    EXPECT_GE(r.maxX - r.minX + 1e-4f, c.minimum) << c.name;
    EXPECT_GE(r.maxY - r.minY + 1e-4f, c.minimum) << c.name;
  }
  // The two panes wait side by side on the rack without sharing a spot.
  Rect a = hitArea(*run, "glass1"), b = hitArea(*run, "glass2");
  EXPECT_TRUE(a.maxX <= b.minX || b.maxX <= a.minX || a.maxY <= b.minY || b.maxY <= a.minY);
}

TEST_F(Level3, TheBadgeBouncesInAndVanishesAsTheNextButtonShows) {
  auto run = level3("at 0.5 load 4\n");  // nothing else: the next button stays
  run->frames(40);
  Scene_03* level = run->rt().find("Scene_03").getComponent<Scene_03>();
  ASSERT_NE(level, nullptr);
  level->finalCelebrations2();
  run->runUntil(run->sim().time() + 0.6);
  EXPECT_EQ(run->rt().find("textGreat").localScale().x, 1.0f);
  EXPECT_FALSE(run->rt().find("nextButton").buttonEnabled()) << "a tap before it shows does nothing";
  run->runUntil(run->sim().time() + 2.3);
  EXPECT_EQ(run->rt().find("textGreat").localScale().x, 1.0f);
  run->runUntil(run->sim().time() + 0.2);
  EXPECT_EQ(run->rt().find("textGreat").localScale(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(run->rt().find("nextButton").buttonEnabled());
}

TEST_F(Level3, TheBusWearsTheBumperTheChildChoseInLevel2) {
  // Level 2's rack: 1 red, 2 blue, 3 green; none chosen yet shows the blue one.
  for (int chosen : {0, 1, 2, 3}) {
    for (int scene : {scenes::kLevel3, scenes::kEnd}) {
      SCOPED_TRACE("chosen " + std::to_string(chosen) + ", scene " + std::to_string(scene));
      auto run = level3("", scene);
      run->sim().game().gameManager.bumperChosen = chosen;  // as level 2 left it in this run
      run->frames(1);
      int shown = chosen == 0 ? 2 : chosen;
      for (int b = 1; b <= 3; ++b) {
        SceneObject bumper = run->rt().find("bumper" + std::to_string(b));
        EXPECT_EQ(run->rt().activeInHierarchy(bumper.id()), b == shown) << "bumper" << b;
      }
    }
  }
}

}  // namespace
}  // namespace bw
