// Runtime: hints for an idle child. After 8 s without input the hint source
// (the game's rule tables) names the next move and a hand shows it: it
// glides from the tool to the middle of its target area and back, or taps
// the button to press. It comes again every 8 s until the child touches the
// screen, never while a full-screen ad or the parental gate is up, and not
// with the "hints" setting off. Traced as {"ev":"hint","target":"..."}.
#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/core/runtime_parts.h"

namespace bw {
namespace {

constexpr double kIdleBeforeHint = 8.0;  // seconds, and between hints
constexpr float kHandSize = 1.1f;        // world units at camera half-height 3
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
  std::vector<SceneObject> withScript(std::string_view className) const override {
    std::vector<SceneObject> out;
    for (ObjectId id : rt_.objects()) {
      const ObjectRecord* o = rt_.get(id);
      if (!o || o->destroyPending || !rt_.activeInHierarchy(id)) continue;
      for (const auto& s : o->scripts) {
        if (!s->isRemoved() && s->className() == className) {
          out.push_back(rt_.handle(id));
          break;
        }
      }
    }
    return out;
  }
  std::vector<SceneObject> enabledButtons() const override {
    std::vector<SceneObject> out;
    for (ObjectId id : rt_.objects()) {
      const ObjectRecord* o = rt_.get(id);
      if (o && !o->destroyPending && o->button && o->button->enabled && rt_.activeInHierarchy(id))
        out.push_back(rt_.handle(id));
    }
    return out;
  }

 private:
  Runtime& rt_;
};

}  // namespace

void Runtime::inputSeen() {
  hint_.idle = 0.0;
  hint_.next = kIdleBeforeHint;
  if (hint_.plan) {
    hint_.plan.reset();
    overlay(OverlayLayer::Hint).clear();
  }
}

void Runtime::stepHints(double dt) {
  if (hint_.next <= 0.0) hint_.next = kIdleBeforeHint;
  bool off = settings_.get("hints", "true") == "false" || !registry_.hintSource();
  // A full-screen ad or the gate: the child is not stuck, something else is up.
  bool covered = gate_->shown();
  for (const OverlayItem& o : overlay(OverlayLayer::Ads)) covered = covered || o.space == OverlayItem::Space::Scene;
  if (off || covered) {
    inputSeen();
    return;
  }
  hint_.idle += dt;
  if (hint_.plan) {
    hint_.t += dt;
    if (hint_.t >= (hint_.plan->tap ? kTapLength : kGlideLength)) {
      hint_.plan.reset();
      overlay(OverlayLayer::Hint).clear();
    } else {
      drawHint();
    }
    return;
  }
  if (hint_.idle < hint_.next - kTimeSlack) return;
  hint_.next += kIdleBeforeHint;
  RuntimeHintScene scene(*this);
  std::optional<HintPlan> plan;
  try {
    plan = registry_.hintSource()(scene);
  } catch (const ScriptError&) {
    plan.reset();  // a scene without the names the source expects: no hint
  }
  if (!plan) return;
  hint_.plan = std::move(plan);
  hint_.t = 0.0;
  if (trace_) trace_->event("hint", {{"target", hint_.plan->target}});
  drawHint();
}

void Runtime::drawHint() {
  const HintPlan& p = *hint_.plan;
  double t = hint_.t;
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
  float k = camera_.halfHeight / 3.0f;
  float size = kHandSize * k * static_cast<float>(1.0 - 0.12 * press);
  Vec2 tip{at.x - camera_.position.x, at.y - camera_.position.y};
  Rect area{tip.x - kFingertip.x * size, tip.y - kFingertip.y * size, tip.x + (1.0f - kFingertip.x) * size,
            tip.y + (1.0f - kFingertip.y) * size};
  std::vector<OverlayItem>& items = overlay(OverlayLayer::Hint);
  items.clear();
  items.push_back(
      OverlayItem::picture(area, "hint_hand.svg", {1.0f, 1.0f, 1.0f, static_cast<float>(std::clamp(alpha, 0.0, 1.0))}));
}

}  // namespace bw
