// The grown-ups' gate in front of the rate-us link on the main menu: only
// the right answer opens the store page, once; a wrong answer, the close
// mark or ten quiet seconds open nothing; taps meant for the scene never get
// through while it is up.
#include "care/parental_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

#include "app/sim_setup.h"
#include "state/scenes.h"
#include "tests/support/scene_fixture.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

using test::member;

// The menu with its buttons open (from 9 s), the rate-us button tapped at 9.5 s.
std::unique_ptr<test::SimRun> menuWithGate(uint64_t seed = 1, std::optional<bool> gate = {}) {
  SimOptions o;
  o.scene = scenes::kMainMenu;
  o.seed = seed;
  if (gate) o.switches["parentalGate"] = *gate;
  auto run = std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
  run->input("at 9.5 tap @rateusButton\n");
  run->runUntil(9.6);
  return run;
}

std::string at(double t, const std::string& command) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "at %.2f ", t);
  return buf + command + "\n";
}
std::string tapAt(double t, const Rect& r) {
  char where[64];
  std::snprintf(where, sizeof where, "tap %.3f,%.3f", (r.minX + r.maxX) / 2, (r.minY + r.maxY) / 2);
  return at(t, where);
}

std::vector<std::string> gateOps(const Trace& trace) {
  std::vector<std::string> out;
  for (const std::string& l : test::traceLines(trace, "gate")) out.push_back(member(l, "op"));
  return out;
}

// The taps that type `digits` on the pad and press OK, from time t on.
std::string typeOnPad(const ParentalGate& gate, double t, const std::string& digits, bool ok = true) {
  std::string out;
  for (char d : digits) {
    out += tapAt(t, gate.keyArea(d - '0'));
    t += 0.1;
  }
  if (ok) out += tapAt(t, gate.keyArea(ParentalGate::kOkKey));
  return out;
}

TEST(ParentalGate, OnlyTheRightAnswerOpensTheStorePageAndOnlyOnce) {
  struct Case {
    const char* what;
    const char* op;  // how the gate ends
    bool opens;
  } cases[] = {{"the right answer", "passed", true},
               {"a wrong answer", "failed", false},
               {"one digit and OK", "failed", false},
               {"a slip, cleared, then the right answer", "passed", true},
               {"three digits: the third is not taken", "passed", true},
               {"the close mark", "failed", false},
               {"ten quiet seconds", "timeout", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = menuWithGate();
    const ParentalGate& gate = run->care().gate();
    ASSERT_TRUE(gate.shown());
    int product = gate.factorA() * gate.factorB();
    ASSERT_GE(product, 10) << "every answer has two digits";
    ASSERT_LE(product, 99);
    std::string right = std::to_string(product);
    std::string wrong = std::to_string(product == 99 ? 98 : product + 1);
    std::string what = c.what;
    if (what == "the right answer") run->input(typeOnPad(gate, 10.0, right));
    if (what == "a wrong answer") run->input(typeOnPad(gate, 10.0, wrong));
    if (what == "one digit and OK") run->input(typeOnPad(gate, 10.0, right.substr(0, 1)));
    if (what == "a slip, cleared, then the right answer")
      run->input(typeOnPad(gate, 10.0, wrong, false) + tapAt(10.25, gate.keyArea(ParentalGate::kClearKey)) +
                 typeOnPad(gate, 10.3, right));
    if (what == "three digits: the third is not taken") run->input(typeOnPad(gate, 10.0, right + "7"));
    if (what == "the close mark") run->input(tapAt(10.0, gate.closeArea()));
    run->runUntil(what == "ten quiet seconds" ? 19.4 : 10.8);
    if (what == "ten quiet seconds") {
      EXPECT_TRUE(gate.shown()) << "still up just before ten seconds";
      run->runUntil(19.7);
    }
    EXPECT_FALSE(gate.shown());
    EXPECT_EQ(gateOps(run->trace()), (std::vector<std::string>{"shown", c.op}));
    auto urls = test::traceLines(run->trace(), "url");
    EXPECT_EQ(urls.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      // The address comes after the pass, never before.
      auto lines = run->trace().lines();
      size_t passed = 0, url = 0;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("\"op\":\"passed\"") != std::string::npos) passed = i;
        if (lines[i].find("\"ev\":\"url\"") != std::string::npos) url = i;
      }
      EXPECT_LT(passed, url);
    }
    EXPECT_TRUE(run->rt().overlay(OverlayLayer::Gate).empty()) << "the panel is gone";
  }
}

TEST(ParentalGate, AfterAFailedGateTheButtonStaysQuietForTenSeconds) {
  struct Case {
    const char* what;
    const char* end;  // how the first gate ends, at 10.0 s
    double again;     // when rate-us is tapped again
    bool shownAgain;
  } cases[] = {
      {"a wrong answer, at once", "gate fail", 10.5, false},
      {"a wrong answer, 9.8 s later", "gate fail", 19.8, false},
      {"a wrong answer, 10.2 s later", "gate fail", 20.2, true},
      {"a right answer, at once", "gate pass", 10.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = menuWithGate();
    run->input(at(10.0, c.end) + at(c.again, "tap @rateusButton"));
    run->runUntil(c.again + 0.2);
    EXPECT_EQ(run->care().gate().shown(), c.shownAgain);
    EXPECT_EQ(gateOps(run->trace()).size(), c.shownAgain ? 3u : 2u);
  }
}

// A child at the panel: each time the gate opens, taps land anywhere on
// the card until it closes. The pad lets almost none of them through.
TEST(ParentalGate, ARandomTapperPassesAlmostNever) {
  const std::string empty = R"({"name": "Empty", "objects": []})";
  SimOptions o;
  o.fps = 10;  // a tap is a press and, a frame later, its release
  test::SimRun run({empty}, test::gameRegistry(), o);
  ParentalGate& gate = run.care().gate();
  std::mt19937 random(23);
  int opened = 0, passed = 0, taps = 0;
  double t = 0.5;
  for (int i = 0; i < 1000; ++i) {
    run.runUntil(t);
    run.rt().openUrl("https://example.org/store");
    ASSERT_TRUE(gate.shown()) << "gate " << i;
    ++opened;
    Rect card = gate.cardArea();
    std::uniform_real_distribution<float> x(card.minX, card.maxX), y(card.minY, card.maxY);
    while (gate.shown()) {
      t += 0.2;
      char where[64];
      std::snprintf(where, sizeof where, "tap %.3f,%.3f", x(random), y(random));
      run.input(at(t, where));
      run.runUntil(t + 0.1);
      ++taps;
    }
    passed += gate.quiet() ? 0 : 1;
    t += ParentalGate::kQuietAfterFail + 0.2;
  }
  auto ops = gateOps(run.trace());
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "shown"), opened);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "passed"), passed);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "timeout"), 0) << "every gate was closed by a tap";
  EXPECT_LE(passed, 10) << "of 1000 gates, after " << taps << " taps";
}

TEST(ParentalGate, WhileItIsUpTheSceneHearsNothingAndMoreRequestsAreIgnored) {
  auto run = menuWithGate();
  // Rate-us again, play, and a tap on the panel beside the numbers.
  run->input("at 10.0 tap @rateusButton\nat 10.5 tap @playButton\nat 11.0 tap 0,2.5\n");
  run->runUntil(12.0);
  EXPECT_EQ(gateOps(run->trace()), std::vector<std::string>{"shown"}) << "one gate at a time, still up";
  EXPECT_EQ(run->rt().sceneIndex(), scenes::kMainMenu) << "play was under the panel";
  EXPECT_TRUE(test::traceLines(run->trace(), "url").empty());
  // Its ten seconds count from the last input.
  run->runUntil(20.9);
  EXPECT_TRUE(run->care().gate().shown());
  run->runUntil(21.1);
  EXPECT_FALSE(run->care().gate().shown());
}

TEST(ParentalGate, FreshFactorsEachTimeAndAcrossSeeds) {
  std::set<std::pair<int, int>> seen;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    auto run = menuWithGate(seed);
    const ParentalGate& g = run->care().gate();
    EXPECT_GE(g.factorA(), 2);
    EXPECT_LE(g.factorA(), 9);
    EXPECT_GE(g.factorB(), 2);
    EXPECT_LE(g.factorB(), 9);
    seen.insert({g.factorA(), g.factorB()});
    // And a second gate in the same run asks something new.
    run->input("at 10.0 gate pass\nat 10.5 tap @rateusButton\n");
    run->runUntil(10.7);
    seen.insert({g.factorA(), g.factorB()});
  }
  EXPECT_GE(seen.size(), 8u);
}

TEST(ParentalGate, TheSimulatorAnswersItAndTheSettingTurnsItOff) {
  {
    auto run = menuWithGate();
    run->input("at 10.0 gate pass\n");
    run->runUntil(10.2);
    EXPECT_EQ(test::traceLines(run->trace(), "url").size(), 1u);
  }
  {
    auto run = menuWithGate(1, false);
    EXPECT_TRUE(test::traceLines(run->trace(), "gate").empty());
    EXPECT_EQ(test::traceLines(run->trace(), "url").size(), 1u) << "off: the page opens at once";
  }
  std::string out;
  EXPECT_EQ(test::runCommand(test::simBinary() + " --parental-gate maybe", out), 2);
  EXPECT_NE(out.find("--parental-gate takes on or off"), std::string::npos) << out;
}

}  // namespace
}  // namespace bw
