// The parental gate: see parental_gate.h.
#include "care/parental_gate.h"

#include <algorithm>

#include "care/panel.h"
#include "platform/core/runtime.h"
#include "platform/core/trace.h"

namespace bw {
namespace {

// Layout in world units at a camera half-height of 3 (the design area is
// 10.67 x 6 units); every size scales with the camera.
constexpr float kDesignHalfHeight = 3.0f;
constexpr float kCardHalfW = 3.8f, kCardHalfH = 2.5f;
constexpr float kCorner = 0.4f, kRim = 0.12f;
constexpr float kTitleY = 1.85f, kTitleSize = 0.34f;
constexpr float kWordsY = 1.15f, kWordsSize = 0.3f;
constexpr float kDigitsY = 0.35f, kDigitsSize = 0.5f;
constexpr float kChoiceY = -1.25f, kChoiceHalfW = 0.8f, kChoiceHalfH = 0.7f, kChoiceStep = 1.85f;
constexpr float kNumberSize = 0.55f;
constexpr float kCloseSize = 0.9f, kCloseInset = 0.3f, kCloseHitMargin = 0.3f;

constexpr Color kDim{0.08f, 0.1f, 0.2f, 0.78f};
constexpr Color kCream{1.0f, 0.98f, 0.92f, 1.0f};
constexpr Color kRimColour{0.36f, 0.42f, 0.85f, 1.0f};
constexpr Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
constexpr Color kChoice{0.55f, 0.8f, 1.0f, 1.0f};
// The card: size, corners, title and colours, in the order PanelCard lists them.
constexpr PanelCard kCard{kCardHalfW, kCardHalfH, kCorner, kRim,       kTitleY, kCardHalfW,
                          kTitleSize, kDim,       kCream,  kRimColour, kInk};

constexpr const char* kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

Rect around(float cx, float cy, float hw, float hh, float k) {
  return {(cx - hw) * k, (cy - hh) * k, (cx + hw) * k, (cy + hh) * k};
}

}  // namespace

ParentalGate::ParentalGate(Runtime& runtime, std::function<void(const std::string&)> open)
    : runtime_(runtime), open_(std::move(open)) {
  runtime_.setPointerFilter([this](const PointerEvent& e, Vec2 world) { return filter(e, world); }, OverlayLayer::Gate);
  runtime_.addObserver(*this);
}

ParentalGate::~ParentalGate() {
  runtime_.removeObserver(*this);
  runtime_.setPointerFilter({}, OverlayLayer::Gate);
  runtime_.overlay(OverlayLayer::Gate).clear();
}

bool ParentalGate::enabled() const { return runtime_.settings().get("parentalGate", "true") != "false"; }

void ParentalGate::request(const std::string& url) {
  if (shown_) return;  // one gate at a time
  if (!enabled()) {
    open_(url);
    return;
  }
  show(url);
}

void ParentalGate::show(const std::string& url) {
  Random& random = runtime_.random();
  a_ = 2 + static_cast<int>(random.next() % 8);  // 2..9
  b_ = 2 + static_cast<int>(random.next() % 8);
  int answer = a_ * b_;
  // Three wrong numbers close to the answer, all different and above zero.
  const int nearBy[] = {answer + a_, answer - b_, answer + 1, answer - 1, answer + b_, answer - a_, answer + 10};
  choices_[0] = answer;
  int filled = 1;
  for (int n : nearBy) {
    if (filled == kChoices) break;
    if (n <= 0 || std::find(choices_.begin(), choices_.begin() + filled, n) != choices_.begin() + filled) continue;
    choices_[filled++] = n;
  }
  // The right one goes to a random place among the four.
  std::swap(choices_[0], choices_[random.next() % kChoices]);
  shown_ = true;
  url_ = url;
  idle_ = 0.0;
  pressed_ = -2;
  if (Trace* t = runtime_.trace()) t->event("gate", {{"op", "shown"}, {"url", url_}});
  draw();
}

void ParentalGate::finish(const char* op) {
  shown_ = false;
  runtime_.overlay(OverlayLayer::Gate).clear();
  if (Trace* t = runtime_.trace()) t->event("gate", {{"op", op}, {"url", url_}});
  std::string url = std::move(url_);
  url_.clear();
  if (std::string(op) == "passed") open_(url);
}

void ParentalGate::tick(double dt) {
  if (!shown_) return;
  idle_ += dt;
  if (idle_ >= kTimeout - 1e-6) {
    finish("timeout");
    return;
  }
  draw();  // follows the camera
}

void ParentalGate::answer(bool right) {
  if (!shown_) return;
  finish(right ? "passed" : "failed");
}

float ParentalGate::scale() const { return runtime_.camera().halfHeight / kDesignHalfHeight; }

Rect ParentalGate::choiceArea(int index) const {
  float cx = (static_cast<float>(index) - (kChoices - 1) * 0.5f) * kChoiceStep;
  return around(cx, kChoiceY, kChoiceHalfW, kChoiceHalfH, scale());
}

Rect ParentalGate::closeArea() const {
  float h = kCloseSize * 0.5f + kCloseHitMargin;
  return around(kCardHalfW - kCloseInset - kCloseSize * 0.5f, kCardHalfH - kCloseInset - kCloseSize * 0.5f, h, h,
                scale());
}

void ParentalGate::draw() {
  std::vector<OverlayItem>& items = runtime_.overlay(OverlayLayer::Gate);
  float k = scale();
  drawPanelCard(items, kCard, "Ask a grown-up", k);
  items.push_back(OverlayItem::words(around(0, kWordsY, kCardHalfW, kWordsSize, k),
                                     std::string("What is ") + kWords[a_] + " times " + kWords[b_] + "?",
                                     kWordsSize * k, kInk));
  items.push_back(OverlayItem::words(around(0, kDigitsY, kCardHalfW, kDigitsSize, k),
                                     std::to_string(a_) + " \u00d7 " + std::to_string(b_) + " = ?", kDigitsSize * k,
                                     kInk));
  for (int i = 0; i < kChoices; ++i) {
    Rect r = choiceArea(i);
    items.push_back(OverlayItem::box(r, kChoice, 0.3f * k));
    items.push_back(OverlayItem::words(r, std::to_string(choices_[i]), kNumberSize * k, kInk));
  }
  Rect c = closeArea();
  float m = kCloseHitMargin * k;
  items.push_back(OverlayItem::picture({c.minX + m, c.minY + m, c.maxX - m, c.maxY - m}, "ad_close.svg"));
}

bool ParentalGate::filter(const PointerEvent& e, Vec2 world) {
  if (!shown_) return false;
  idle_ = 0.0;
  const Camera& cam = runtime_.camera();
  Vec2 p{world.x - cam.position.x, world.y - cam.position.y};
  auto hit = [&] {
    if (closeArea().contains(p)) return -1;
    for (int i = 0; i < kChoices; ++i)
      if (choiceArea(i).contains(p)) return i;
    return -2;
  };
  if (e.action == PointerAction::Down) pressed_ = hit();
  if (e.action != PointerAction::Up) return true;
  int on = hit();
  int began = pressed_;
  pressed_ = -2;
  if (on != began || on == -2) return true;  // a tap elsewhere on the panel does nothing
  if (on == -1) {
    finish("failed");
  } else {
    finish(choices_[on] == a_ * b_ ? "passed" : "failed");
  }
  return true;
}

}  // namespace bw
