// Runtime costs: running tweens, find by name, one simulated frame of a busy
// scene, and what the child-care features add to a frame. Targets: a 300-object frame of logic under 50 us; find under
// 1 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "care/child_care.h"
#include "platform/core/script.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// A script with a little per-frame work, like an attention effect's owner.
class Busy : public Script<Busy> {
 public:
  static constexpr std::string_view kClassName = "Busy";
  void update() override { ticks += 1; }
  int ticks = 0;
};

std::string sceneWith(int objects, bool sprites) {
  // A cut round a pane: twelve points, short corners beside long sides.
  std::string s = R"({"name": "Bench", "paths": {"pane": [[-2.28, -0.07], [-2.09, -0.07], [-1.99, 0.005],
    [-1.86, 0.39], [-1.735, 0.76], [-1.645, 0.93], [-1.34, 0.93], [-1.265, 0.855], [-1.265, 0.005],
    [-1.34, -0.07], [-1.87, -0.07], [-1.93, -0.07]]}, "objects": [)";
  for (int i = 0; i < objects; ++i) {
    if (i) s += ",";
    s += R"({"name": "obj)" + std::to_string(i) + R"(", "pos": [)" + std::to_string((i % 20) * 0.5 - 5) + "," +
         std::to_string((i / 20) * 0.4 - 3) + "]";
    if (sprites) s += R"(, "sprite": {"image": "dot.svg", "order": )" + std::to_string(i % 7) + "}";
    if (i % 3 == 0) s += R"(, "scripts": ["Busy"])";
    s += "}";
  }
  return s + "]}";
}

ScriptRegistry registry() {
  ScriptRegistry r;
  r.add<Busy>();
  return r;
}

// Steps 1,000 running tweens, each made by `request`, one frame per iteration.
void stepThousandTweens(benchmark::State& state, const TweenRequest& request) {
  auto reg = registry();
  test::SimRun run({sceneWith(1000, false)}, reg);
  run.frames(1);
  ScriptComponent& driver = *run.rt().find("obj0").getComponent<Busy>();
  for (int i = 0; i < 1000; ++i) driver.tween(run.rt().find("obj" + std::to_string(i)), request);
  Runtime& rt = run.rt();
  int64_t frame = rt.frameCount() + 1;
  for (auto _ : state) {
    rt.tweens().update(1.0 / 60, frame++);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_UpdateThousandTweens(benchmark::State& state) {
  stepThousandTweens(state, moveXY(3.0f, 2.0f, {.time = 2.0f, .ease = Ease::OutElastic, .loop = LoopKind::PingPong}));
}
BENCHMARK(BM_UpdateThousandTweens);

// The same thousand, each walking the pane's path at an even pace: the arc
// table is looked up every frame (compare with BM_UpdateThousandTweens).
void BM_UpdateThousandPathTweens(benchmark::State& state) {
  stepThousandTweens(state, movePath("pane", {.time = 7.0f, .ease = Ease::Linear, .loop = LoopKind::PingPong}));
}
BENCHMARK(BM_UpdateThousandPathTweens);

void BM_FindByNameIn500(benchmark::State& state) {
  auto reg = registry();
  test::SimRun run({sceneWith(500, true)}, reg);
  run.frames(1);
  // Three names that exist, from the start, middle and end of the scene, and one that matches no
  // object, so misses are timed too. The mask `& 3` needs exactly four entries.
  const std::string names[] = {"obj0", "obj250", "obj499", "nobody"};
  size_t i = 0;
  for (auto _ : state) {
    SceneObject o = run.rt().find(names[i++ & 3]);
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(BM_FindByNameIn500);

void BM_FrameOf300Objects(benchmark::State& state) {
  auto reg = registry();
  test::SimRun run({sceneWith(300, true)}, reg);
  run.frames(1);
  ScriptComponent& driver = *run.rt().find("obj0").getComponent<Busy>();
  // Every fifth object gets a tween, 60 in all; ping-pong looping keeps them running however many
  // frames are timed.
  for (int i = 0; i < 300; i += 5) {
    driver.tween(run.rt().find("obj" + std::to_string(i)),
                 scaleXY(1.1f, 1.1f, {.time = 0.5f, .ease = Ease::OutElastic, .loop = LoopKind::PingPong}));
  }
  for (auto _ : state) run.rt().frame(1.0 / 60);
}
BENCHMARK(BM_FrameOf300Objects);

// What the child-care features add to a frame: 300 objects (a third with a
// script) on a bare runtime, without (0) and with (1) ChildCare installed,
// one press every tenth frame so touch feedback and the hints' reset run.
// Read as the ratio of the two.
void BM_FrameWithChildCare(benchmark::State& state) {
  auto reg = registry();
  Runtime rt(reg);
  for (int i = 0; i < 300; ++i) {
    ObjectId id = rt.createObject("obj" + std::to_string(i));
    rt.setWorldPosition(id, {(i % 20) * 0.5f - 5.0f, (i / 20) * 0.4f - 3.0f, 0.0f});
    rt.get(id)->collider.emplace().fromSprite = false;
    if (i % 3 == 0) rt.addComponent(id, std::make_unique<Busy>());
  }
  std::unique_ptr<ChildCare> care;
  if (state.range(0)) care = std::make_unique<ChildCare>(rt);
  rt.frame(0.0);
  int n = 0;
  for (auto _ : state) {
    if (++n % 10 == 0) {
      rt.pointer({.action = n % 20 ? PointerAction::Down : PointerAction::Up, .screen = {640, 360}});
    }
    rt.frame(1.0 / 60);
  }
}
BENCHMARK(BM_FrameWithChildCare)->Arg(0)->Arg(1);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
