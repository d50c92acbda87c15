// Hints for an idle child: see hints.h.
#include "care/hints.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace bw {
namespace {

constexpr float kHandSize = 1.1f;  // world units at camera half-height 3
// Where the fingertip is in the hand picture, as a fraction from its
// bottom-left: the hand points up and to the left.
constexpr Vec2 kFingertip{0.18f, 0.92f};

// The glide: appear, go, press, come back, fade (seconds from its start).
constexpr double kAppear = 0.3, kGo = 1.0, kPress = 0.4, kBack = 0.8, kFade = 0.3;
constexpr double kGlideLength = kAppear + kGo + kPress + kBack + kFade;
// The tap: appear, two presses, fade.
constexpr double kTapPress = 0.45;
constexpr double kTapLength = kAppear + 2 * kTapPress + kFade;

double smooth(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

Vec2 lerp(Vec2 a, Vec2 b, double u) {
  auto f = static_cast<float>(u);
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

// The runtime as a hint source sees it.
class RuntimeHintScene : public HintScene {
 public:
  explicit RuntimeHintScene(Runtime& rt) : rt_(rt) {}
  int sceneIndex() const override { return rt_.sceneIndex(); }
  SceneObject find(std::string_view name) const override { return rt_.find(name); }
  std::vector<SceneObject> tools() const override {
    return matching([](const ObjectRecord& o) {
      return std::any_of(o.scripts.begin(), o.scripts.end(),
                         [](const auto& s) { return !s->isRemoved() && s->draggableTool(); });
    });
  }
  std::vector<SceneObject> enabledButtons() const override {
    return matching([](const ObjectRecord& o) { return o.button && o.button->enabled; });
  }

 private:
  template <class Test>
  std::vector<SceneObject> matching(Test test) const {
    std::vector<SceneObject> out;
    for (ObjectId id : rt_.objects()) {
      const ObjectRecord* o = rt_.get(id);
      if (o && !o->destroyPending && test(*o) && rt_.activeInHierarchy(id)) out.push_back(rt_.handle(id));
    }
    return out;
  }

  Runtime& rt_;
};

}  // namespace

IdleHints::IdleHints(Runtime& runtime, std::function<bool()> covered)
    : runtime_(runtime), covered_(std::move(covered)) {
  runtime_.addObserver(*this);
}

IdleHints::~IdleHints() {
  runtime_.removeObserver(*this);
  runtime_.overlay(OverlayLayer::Hint).clear();
}

void IdleHints::pointerSeen(const PointerEvent& e) {
  if (e.action == PointerAction::Down) fingerDown_ = true;
  if (e.action == PointerAction::Up) fingerDown_ = false;
  reset();
}

void IdleHints::reset() {
  idle_ = 0.0;
  next_ = kIdleBeforeHint;
  if (plan_) {
    plan_.reset();
    runtime_.overlay(OverlayLayer::Hint).clear();
  }
}

void IdleHints::scriptsRan(double dt) {
  if (next_ <= 0.0) next_ = kIdleBeforeHint;
  const HintSource& source = runtime_.registry().hintSource();
  bool off = runtime_.settings().get("hints", "true") == "false" || !source;
  // A full-screen ad or the gate: the child is not stuck, something else is up.
  bool covered = covered_ && covered_();
  for (const OverlayItem& o : runtime_.overlay(OverlayLayer::Ads))
    covered = covered || o.space == OverlayItem::Space::Scene;
  // A finger resting on the screen is not a stuck child: the idle clock
  // starts again when it lifts.
  if (off || covered || fingerDown_) {
    reset();
    return;
  }
  idle_ += dt;
  if (plan_) {
    t_ += dt;
    if (t_ >= (plan_->tap ? kTapLength : kGlideLength)) {
      plan_.reset();
      runtime_.overlay(OverlayLayer::Hint).clear();
    } else {
      draw();
    }
    return;
  }
  if (idle_ < next_ - kTimeSlack) return;
  next_ += kIdleBeforeHint;
  RuntimeHintScene scene(runtime_);
  std::optional<HintPlan> plan;
  try {
    plan = source(scene);
  } catch (const ScriptError&) {
    plan.reset();  // a scene without the names the source expects: no hint
  }
  if (!plan) return;
  plan_ = std::move(plan);
  t_ = 0.0;
  if (Trace* trace = runtime_.trace()) trace->event("hint", {{"target", plan_->target}, {"object", plan_->object}});
  draw();
}

void IdleHints::draw() {
  const HintPlan& p = *plan_;
  double t = t_;
  // Where the fingertip is, how big the hand, how visible.
  Vec2 at = p.to;
  double press = 0.0;
  double alpha = std::min(1.0, t / kAppear);
  if (p.tap) {
    double u = (t - kAppear) / kTapPress;
    if (u > 0.0 && u < 2.0) press = std::sin(std::fmod(u, 1.0) * 3.14159265);
    alpha = std::min(alpha, (kTapLength - t) / kFade);
  } else {
    double go = t - kAppear, back = go - kGo - kPress;
    at = lerp(p.from, p.to, smooth(go / kGo));
    if (back > 0.0) at = lerp(p.to, p.from, smooth(back / kBack));
    if (go > kGo && back <= 0.0) press = std::sin((go - kGo) / kPress * 3.14159265);
    alpha = std::min(alpha, (kGlideLength - t) / kFade);
  }
  const Camera& camera = runtime_.camera();
  float k = camera.halfHeight / 3.0f;
  float size = kHandSize * k * static_cast<float>(1.0 - 0.12 * press);
  Vec2 tip{at.x - camera.position.x, at.y - camera.position.y};
  Rect area{tip.x - kFingertip.x * size, tip.y - kFingertip.y * size, tip.x + (1.0f - kFingertip.x) * size,
            tip.y + (1.0f - kFingertip.y) * size};
  std::vector<OverlayItem>& items = runtime_.overlay(OverlayLayer::Hint);
  items.clear();
  items.push_back(
      OverlayItem::picture(area, "hint_hand.svg", {1.0f, 1.0f, 1.0f, static_cast<float>(std::clamp(alpha, 0.0, 1.0))}));
}

}  // namespace bw
