// Simulator: the monkey (--monkey SEED), a child at the screen.
//
// At each turn it looks at what a child would: a full-screen test ad is
// closed after a moment, the parental gate is answered (wrongly mostly, as a
// child would, rightly now and then, as a grown-up would); otherwise it
// picks up a live tool (an object whose Drag or Drag1 is on it), or taps a
// pressable button (an enabled sprite button on the stage), or, now and
// then, touches anywhere. A tool is carried, wobbling, mostly to the target
// area of one of its rules in the level's rule table (a rule whose guard
// holds now by preference) and held there a while, which is what the rules
// need; some carries miss. It reads the game's tables, never a script, and
// every action is traced as an "ev":"input" line.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/sim.h"
#include "game/level_tables.h"

namespace bw {
namespace {

constexpr float kStageHalfWidth = 3.0f * 16.0f / 9.0f;  // world units at camera half-height 3
constexpr float kStageHalfHeight = 3.0f;
constexpr float kMissChance = 0.15f;     // a carry that goes somewhere else
constexpr float kAnywhereChance = 0.1f;  // a touch on nothing in particular
constexpr float kGatePassChance = 0.2f;  // the grown-up answering the gate
constexpr float kCloseAdChance = 0.6f;   // per turn while a full-screen ad is up
constexpr float kDawdleChance = 0.15f;   // a turn spent looking around for a few seconds

bool onStage(const Camera& camera, Vec2 p) {
  float k = camera.halfHeight / 3.0f;
  return std::fabs(p.x - camera.position.x) < kStageHalfWidth * k - 0.1f &&
         std::fabs(p.y - camera.position.y) < kStageHalfHeight * k - 0.1f;
}

bool hasLiveScript(const ObjectRecord& o, std::string_view cls) {
  return std::any_of(o.scripts.begin(), o.scripts.end(),
                     [&](const auto& s) { return !s->isRemoved() && s->className() == cls; });
}

}  // namespace

void Simulator::monkeyStep(double t) {
  if (!options_.monkey) return;
  if (monkeyDrag_.active) {
    monkeyMove();
    return;
  }
  if (t < monkeyNext_) return;
  if (runtime_->pointerHeld()) {
    pointerAt(PointerAction::Up, player_.pointerWorld());
    monkeyNext_ = t + monkeyRandom_.range(0.1f, 0.8f);
    return;
  }
  monkeyNext_ = t + monkeyRandom_.range(0.2f, 1.5f);
  if (monkeyAnswers(t)) return;
  if (monkeyRandom_.range(0.0f, 1.0f) < kDawdleChance) {
    monkeyNext_ = t + monkeyRandom_.range(2.0f, 6.0f);
    return;
  }

  std::vector<ObjectId> tools;
  std::vector<ObjectId> buttons;
  const int scene = runtime_->sceneIndex();
  for (ObjectId id : runtime_->objects()) {
    const ObjectRecord* o = runtime_->get(id);
    if (!o || o->destroyPending || !runtime_->activeInHierarchy(id)) continue;
    if (!o->sprite && !o->rawImage && !o->text) continue;
    if (!onStage(runtime_->camera(), runtime_->bounds(id).center())) continue;
    bool drag = hasLiveScript(*o, "Drag") || hasLiveScript(*o, "Drag1");
    if (drag && (isLevelTool(*context_, scene, o->name, o->tag) || hasLiveScript(*o, "Drag1"))) tools.push_back(id);
    if (o->button && o->button->enabled && o->sprite) buttons.push_back(id);
  }
  auto pick = [&](const std::vector<ObjectId>& from) {
    auto i = static_cast<size_t>(monkeyRandom_.range(0.0f, 0.999f) * static_cast<float>(from.size()));
    return from[std::min(i, from.size() - 1)];
  };
  Camera& cam = runtime_->camera();
  float k = cam.halfHeight / 3.0f;
  Vec2 anywhere{cam.position.x + monkeyRandom_.range(-kStageHalfWidth, kStageHalfWidth) * k,
                cam.position.y + monkeyRandom_.range(-kStageHalfHeight, kStageHalfHeight) * k};
  bool somewhere = monkeyRandom_.range(0.0f, 1.0f) < kAnywhereChance || (tools.empty() && buttons.empty());
  if (somewhere) {
    monkeyTap(anywhere, "", t);
  } else if (!tools.empty() && (buttons.empty() || monkeyRandom_.range(0.0f, 1.0f) < 0.7f)) {
    monkeyCarry(pick(tools), t);
  } else {
    ObjectId b = pick(buttons);
    monkeyTap(runtime_->bounds(b).center(), runtime_->get(b)->name, t);
  }
}

bool Simulator::monkeyAnswers(double t) {
  // A grown-up who got into the parent's corner leaves it again.
  if (std::optional<Rect> close = care_->corner().area(ParentsCorner::kCloseName)) {
    Vec2 at = close->center();
    monkeyTap({at.x + runtime_->camera().position.x, at.y + runtime_->camera().position.y}, ParentsCorner::kCloseName,
              t);
    return true;
  }
  ParentalGate& gate = care_->gate();
  if (gate.shown()) {
    bool pass = monkeyRandom_.range(0.0f, 1.0f) < kGatePassChance;
    trace_->event("input", {{"op", std::string_view("gate")}, {"answer", std::string_view(pass ? "pass" : "fail")}});
    gate.answer(pass);
    return true;
  }
  if (hooks_.closeAd && monkeyRandom_.range(0.0f, 1.0f) < kCloseAdChance && hooks_.closeAd(*runtime_)) {
    trace_->event("input", {{"op", std::string_view("close-ad")}});
    return true;
  }
  return false;
}

void Simulator::monkeyTap(Vec2 at, std::string_view what, double t) {
  // The finger lands a little off the middle, as a child's does.
  at.x += monkeyRandom_.range(-0.08f, 0.08f);
  at.y += monkeyRandom_.range(-0.08f, 0.08f);
  trace_->event("input", {{"op", std::string_view("tap")},
                          {"x", double{at.x}},
                          {"y", double{at.y}},
                          {"object", what.empty() ? TraceValue{nullptr} : TraceValue{what}}});
  pointerAt(PointerAction::Down, at);
  player_.releaseAtNextFeed();
  monkeyNext_ = t + monkeyRandom_.range(0.2f, 1.2f);
}

void Simulator::monkeyCarry(ObjectId tool, double t) {
  const ObjectRecord& o = *runtime_->get(tool);
  Rect box = runtime_->bounds(tool);
  Vec2 press = box.center();
  press.x += monkeyRandom_.range(-0.25f, 0.25f) * (box.maxX - box.minX);
  press.y += monkeyRandom_.range(-0.25f, 0.25f) * (box.maxY - box.minY);
  Vec3 p = runtime_->worldPosition(tool);
  Vec2 grip{p.x - press.x, p.y - press.y};  // the tool's point, from the finger
  // Its rules' target areas, those that can work now first.
  std::vector<ToolAim> ready;
  std::vector<ToolAim> all;
  for (const ToolAim& aim : toolAims(*context_, runtime_->sceneIndex(), o.name)) {
    if (!runtime_->find(aim.area).exists()) continue;
    all.push_back(aim);
    if (aim.ready) ready.push_back(aim);
  }
  const std::vector<ToolAim>& aims = ready.empty() ? all : ready;
  bool miss = aims.empty() || monkeyRandom_.range(0.0f, 1.0f) < kMissChance;
  MonkeyDrag& d = monkeyDrag_;
  d = MonkeyDrag{};
  d.active = true;
  d.from = press;
  std::string_view toward;
  float holdSeconds = monkeyRandom_.range(0.3f, 1.5f);
  if (!miss) {
    auto i = static_cast<size_t>(monkeyRandom_.range(0.0f, 0.999f) * static_cast<float>(aims.size()));
    const ToolAim& aim = aims[std::min(i, aims.size() - 1)];
    Rect area = runtime_->bounds(runtime_->find(aim.area).id());
    Vec2 c = area.center();
    d.to = {c.x - grip.x, c.y - grip.y};
    d.reach = {0.3f * (area.maxX - area.minX) * 0.5f, 0.3f * (area.maxY - area.minY) * 0.5f};
    toward = aim.area;
    if (aim.works) holdSeconds = monkeyRandom_.range(2.0f, 7.0f);  // sanding, brushing, spraying
  } else {
    Camera& cam = runtime_->camera();
    float k = cam.halfHeight / 3.0f;
    d.to = {cam.position.x + monkeyRandom_.range(-kStageHalfWidth, kStageHalfWidth) * k,
            cam.position.y + monkeyRandom_.range(-kStageHalfHeight, kStageHalfHeight) * k};
    d.reach = {0.2f, 0.2f};
  }
  if (hasLiveScript(o, "Drag1")) holdSeconds = monkeyRandom_.range(2.0f, 10.0f);  // the paint pipe paints while held
  d.glideFrames = std::max(1, static_cast<int>(monkeyRandom_.range(0.3f, 1.2f) * static_cast<float>(options_.fps)));
  d.holdFrames = static_cast<int>(holdSeconds * static_cast<float>(options_.fps));
  d.wobble = monkeyRandom_.range(0.05f, 0.35f);
  d.phase = monkeyRandom_.range(0.0f, 6.2832f);
  trace_->event("input", {{"op", std::string_view("drag")},
                          {"x", double{press.x}},
                          {"y", double{press.y}},
                          {"object", std::string_view(o.name)},
                          {"toward", toward.empty() ? TraceValue{nullptr} : TraceValue{toward}},
                          {"tx", double{d.to.x}},
                          {"ty", double{d.to.y}},
                          {"hold", double{holdSeconds}}});
  pointerAt(PointerAction::Down, press);
  monkeyNext_ = t + static_cast<double>(d.glideFrames + d.holdFrames) / options_.fps + monkeyRandom_.range(0.2f, 1.0f);
}

void Simulator::monkeyMove() {
  MonkeyDrag& d = monkeyDrag_;
  ++d.frame;
  Vec2 at;
  if (d.frame <= d.glideFrames) {
    // Along the way the hand sways across the path, most in the middle.
    float u = static_cast<float>(d.frame) / static_cast<float>(d.glideFrames);
    Vec2 path{d.to.x - d.from.x, d.to.y - d.from.y};
    float length = std::sqrt(path.x * path.x + path.y * path.y);
    Vec2 across = length > 1e-4f ? Vec2{-path.y / length, path.x / length} : Vec2{0.0f, 0.0f};
    float sway = d.wobble * std::sin(3.1416f * u) * std::sin(d.phase + 9.0f * u);
    at = {d.from.x + path.x * u + across.x * sway, d.from.y + path.y * u + across.y * sway};
  } else if (d.frame <= d.glideFrames + d.holdFrames) {
    // Held: a slow drift round the spot and a little tremble.
    float s = static_cast<float>(d.frame - d.glideFrames) / static_cast<float>(options_.fps);
    at = {d.to.x + d.reach.x * (0.8f * std::sin(d.phase + 1.7f * s) + monkeyRandom_.range(-0.2f, 0.2f)),
          d.to.y + d.reach.y * (0.8f * std::cos(d.phase + 1.3f * s) + monkeyRandom_.range(-0.2f, 0.2f))};
  } else {
    d.active = false;
    pointerAt(PointerAction::Up, player_.pointerWorld());
    return;
  }
  pointerAt(PointerAction::Move, at);
}

}  // namespace bw
