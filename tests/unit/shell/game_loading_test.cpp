// The loading scene: it asks the controller for the primary interstitial and
// moves on to level 2 (index 3) six seconds after it started, whatever the
// ad did, on every visit and even without a controller.
#include "shell/game_loading.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ads/google_admob_controller.h"
#include "levels/levels.h"
#include "state/scenes.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

using test::adOps;
using test::frameOf;
using test::member;

constexpr long kSixSeconds = 360;  // frames at the simulator's 60 per second

struct Visit {
  long start = -1;     // frame of the loading scene's start
  long next = -1;      // frame of the delayed call of next
  long level2 = -1;    // frame level 2 (index 3) started
  double seconds = 0;  // from the loading scene's start to the call of next
};

std::vector<Visit> visits(const Trace& trace) {
  std::vector<Visit> out;
  auto nexts = test::traceLines(trace, "call", {"\"obj\":\"GameLoading\"", "\"method\":\"next\""});
  for (const std::string& line : test::traceLines(trace, "scene")) {
    if (member(line, "index") == "1") {
      out.push_back({frameOf(line), -1, -1, std::stod(member(line, "t"))});
    } else if (member(line, "index") == "3" && !out.empty()) {
      out.back().level2 = frameOf(line);
    }
  }
  for (size_t i = 0; i < out.size() && i < nexts.size(); ++i) {
    out[i].next = frameOf(nexts[i]);
    out[i].seconds = std::stod(member(nexts[i], "t")) - out[i].seconds;
  }
  return out;
}

TEST(GameLoading, EachVisitAsksOnceAndReachesLevelTwoSixSecondsLater) {
  const std::vector<std::string> loadOnly = {"primary interstitial isLoaded", "primary interstitial destroy",
                                             "primary interstitial create", "primary interstitial load"};
  const std::vector<std::string> showOnly = {"primary interstitial isLoaded", "primary interstitial show"};
  struct Case {
    const char* ads;
    std::vector<std::string> firstVisit;
    std::vector<std::string> secondVisit;
  } cases[] = {
      // The interstitial loaded at the menu is shown; the next visit finds it used.
      {"fill", showOnly, loadOnly},
      {"fail", loadOnly, loadOnly},
      {"none", loadOnly, loadOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    auto run = test::adsRun(c.ads);
    // First visit from "level 1", second from "the end screen" once level 2 has started.
    run->input("at 1 load 1\nat 8 load 1\n");
    run->runUntil(16.0);
    std::vector<Visit> v = visits(run->trace());
    ASSERT_EQ(v.size(), 2u);
    for (const Visit& visit : v) {
      EXPECT_EQ(visit.next, visit.start + kSixSeconds);
      EXPECT_NEAR(visit.seconds, 6.0, 1e-6);
      EXPECT_EQ(visit.level2, visit.next + 1);  // the load happens at the end of that frame
    }
    EXPECT_EQ(adOps(run->trace(), "call", v[0].start, v[0].next), c.firstVisit);
    EXPECT_EQ(adOps(run->trace(), "call", v[1].start, v[1].next), c.secondVisit);
    EXPECT_EQ(run->rt().sceneIndex(), scenes::kLevel2);
    EXPECT_TRUE(run->logs("error").empty());
  }
}

TEST(GameLoading, WithoutAControllerTheSceneStillMovesOn) {
  auto run = test::adsRun("fill", scenes::kLoading);
  run->runUntil(7.0);
  ASSERT_EQ(GoogleAdMobController::Instance(), nullptr);
  std::vector<Visit> v = visits(run->trace());
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].next, v[0].start + kSixSeconds);
  EXPECT_EQ(v[0].level2, v[0].next + 1);
  EXPECT_TRUE(test::traceLines(run->trace(), "ad").empty());
  EXPECT_TRUE(run->logs("error").empty());
}

TEST(GameLoading, TheAuthoredSceneKeepsItsBusAndGearsMoving) {
  auto run = test::adsRun("none", scenes::kLoading);
  Runtime& rt = run->rt();
  EXPECT_EQ(rt.sceneName(), "GameLoading");
  ASSERT_NE(rt.find("GameLoading").getComponent<GameLoading>(), nullptr);
  run->frames(1);
  float gear = rt.find("gearBig").rotation();
  float small = rt.find("gearSmall").rotation();
  float bus = rt.find("bus").position().y;
  run->runUntil(1.25);
  // The gears turn clockwise; the bus bobs on its springs.
  EXPECT_LT(rt.find("gearBig").rotation(), gear - 10.0f);
  EXPECT_LT(rt.find("gearSmall").rotation(), small - 10.0f);
  EXPECT_LT(rt.find("bus").position().y, bus - 0.05f);
  EXPECT_TRUE(run->logs("error").empty());
}

}  // namespace
}  // namespace bw
