// The parental gate: see parental_gate.h.
#include "care/parental_gate.h"

#include "care/panel.h"
#include "platform/core/runtime.h"
#include "platform/core/trace.h"

namespace bw {
namespace {

// Layout in world units at a camera half-height of 3 (the design area is
// 10.67 x 6 units); every size scales with the camera.
constexpr float kDesignHalfHeight = 3.0f;
constexpr float kCardHalfW = 4.3f, kCardHalfH = 2.75f;
constexpr float kCorner = 0.4f, kRim = 0.12f;
constexpr float kTitleY = 2.25f, kTitleSize = 0.3f;
constexpr float kWordsY = 1.7f, kWordsSize = 0.28f;
constexpr float kQuestionY = 0.95f, kQuestionSize = 0.5f;
constexpr float kQuestionX = -0.7f, kQuestionHalfW = 1.9f;
constexpr float kAnswerX = 1.75f, kAnswerHalfW = 0.8f, kAnswerHalfH = 0.45f;
// Two rows of six keys: 1-6, then 7, 8, 9, 0, clear and OK.
constexpr float kKeyRowY[2] = {-0.3f, -1.6f};
constexpr float kKeyHalfW = 0.58f, kKeyHalfH = 0.56f, kKeyStep = 1.3f;
constexpr int kKeysPerRow = 6;
constexpr float kKeySize = 0.48f, kWordKeySize = 0.3f;
constexpr float kCloseSize = 0.9f, kCloseInset = 0.3f, kCloseHitMargin = 0.25f;

constexpr Color kDim{0.08f, 0.1f, 0.2f, 0.78f};
constexpr Color kCream{1.0f, 0.98f, 0.92f, 1.0f};
constexpr Color kRimColour{0.36f, 0.42f, 0.85f, 1.0f};
constexpr Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
constexpr Color kKey{0.55f, 0.8f, 1.0f, 1.0f};
constexpr Color kClearColour{1.0f, 0.8f, 0.55f, 1.0f};
constexpr Color kOkColour{0.55f, 0.88f, 0.55f, 1.0f};
constexpr Color kAnswerBox{1.0f, 1.0f, 1.0f, 1.0f};
// The card: size, corners, title and colours, in the order PanelCard lists them.
constexpr PanelCard kCard{kCardHalfW, kCardHalfH, kCorner, kRim,       kTitleY, kCardHalfW,
                          kTitleSize, kDim,       kCream,  kRimColour, kInk};

constexpr const char* kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// Centre and half sizes are both multiplied by k, so the layout grows about the camera's centre:
// at a half-height of 6, k is 2 and a centre x of 1.75 becomes 3.5.
Rect around(float cx, float cy, float hw, float hh, float k) {
  return {(cx - hw) * k, (cy - hh) * k, (cx + hw) * k, (cy + hh) * k};
}

// The pad's place of each key, left to right, top row first.
int slotOf(int key) {
  // Digit 1 takes slot 0 and digit 9 slot 8; 0 comes after 9, in slot 9, so that the pad reads 1
  // to 9, then 0.
  if (key >= 1 && key <= 9) return key - 1;
  if (key == 0) return 9;
  return key == ParentalGate::kClearKey ? 10 : 11;
}

std::string labelOf(int key) {
  if (key == ParentalGate::kClearKey) return "Clear";
  if (key == ParentalGate::kOkKey) return "OK";
  return std::to_string(key);
}

}  // namespace

ParentalGate::ParentalGate(Runtime& runtime, std::function<void(const std::string&)> open)
    : runtime_(runtime), open_(std::move(open)) {
  // The filter and the observer entry both lead back to this object, so the destructor has to take
  // both out again.
  runtime_.setPointerFilter([this](const PointerEvent& e, Vec2 world) { return filter(e, world); }, OverlayLayer::Gate);
  runtime_.addObserver(*this);
}

ParentalGate::~ParentalGate() {
  runtime_.removeObserver(*this);
  runtime_.setPointerFilter({}, OverlayLayer::Gate);
  runtime_.overlay(OverlayLayer::Gate).clear();
}

bool ParentalGate::enabled() const { return runtime_.settings().get("parentalGate", "true") != "false"; }

// Only a "failed" finish moves failedAt_; its far negative start keeps the first request from
// counting as quiet. A failure at 20 s holds requests off until about 30 s.
bool ParentalGate::quiet() const { return runtime_.time() < failedAt_ + kQuietAfterFail - kTimeSlack; }

void ParentalGate::request(const std::string& url) {
  // The callback may run many frames later, so it holds its own copy of the address. No failed
  // callback is given: a refused request simply ends here.
  ask(url, [this, url] { open_(url); });
}

void ParentalGate::ask(const std::string& what, std::function<void()> passed, std::function<void()> failed) {
  // The setting is tested before the quiet time, so with the gate off a recent failure holds
  // nothing back.
  if (!enabled()) {
    if (passed) passed();
    return;
  }
  if (shown_ || quiet()) {  // one gate at a time, and none for a while after a failure
    if (failed) failed();
    return;
  }
  show(what, std::move(passed), std::move(failed));
}

void ParentalGate::show(const std::string& what, std::function<void()> passed, std::function<void()> failed) {
  Random& random = runtime_.random();
  // Two factors from 2 to 9 whose product has two digits.
  do {
    // The remainder 0 to 7 plus 2 gives 2 to 9, which also keeps kWords in range. A pair such as 2
    // and 4 (product 8) is drawn again as a whole; the largest product is 81, so kDigits always
    // fits.
    a_ = 2 + static_cast<int>(random.next() % 8);
    b_ = 2 + static_cast<int>(random.next() % 8);
  } while (a_ * b_ < 10);
  shown_ = true;
  what_ = what;
  passed_ = std::move(passed);
  failed_ = std::move(failed);
  typed_.clear();
  idle_ = 0.0;
  // No press has begun on this panel yet, so the release of a touch that was already down when it
  // came up cannot work a key.
  pressed_ = -3;
  if (Trace* t = runtime_.trace()) t->event("gate", {{"op", "shown"}, {"url", what_}});
  draw();
}

void ParentalGate::finish(const char* op) {
  shown_ = false;
  runtime_.overlay(OverlayLayer::Gate).clear();
  if (Trace* t = runtime_.trace()) t->event("gate", {{"op", op}, {"url", what_}});
  what_.clear();
  // The callbacks move into locals and the members are emptied before either runs, because a
  // callback may call ask() again and show() would then overwrite them. For the same reason shown_
  // is cleared and failedAt_ set beforehand: a failed callback that asks again at once meets the
  // quiet time.
  std::function<void()> passed = std::move(passed_), failed = std::move(failed_);
  passed_ = failed_ = nullptr;
  std::string result(op);
  if (result == "failed") failedAt_ = runtime_.time();
  // Every result but "passed" goes to the failed callback, a timeout included, though a timeout
  // starts no quiet time.
  std::function<void()>& then = result == "passed" ? passed : failed;
  if (then) then();
}

void ParentalGate::tick(double dt) {
  if (!shown_) return;
  idle_ += dt;
  // The small slack lets the frame that should land on 10 s count even when the summed frame times
  // fall just short of it.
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

void ParentalGate::press(int key) {
  if (key == kClearKey) {
    typed_.clear();
  } else if (key == kOkKey) {
    // The typed text is compared as text: for 7 times 6 only "42" passes, while an empty box or a
    // lone "4" fails.
    finish(typed_ == std::to_string(a_ * b_) ? "passed" : "failed");
    return;
  } else if (static_cast<int>(typed_.size()) < kDigits) {
    // Clear and OK were handled above, so key is 0 to 9 here and the sum is a digit character. A
    // third digit is dropped.
    typed_ += static_cast<char>('0' + key);
  }
  draw();
}

float ParentalGate::scale() const { return runtime_.camera().halfHeight / kDesignHalfHeight; }

Rect ParentalGate::keyArea(int key) const {
  int slot = slotOf(key);
  // Columns are centred on zero: slot 0 sits at -2.5 * 1.3 = -3.25 and slot 5 at 3.25. Key 0, in
  // slot 9, falls in column 3 of the lower row, at 0.65.
  float cx = (static_cast<float>(slot % kKeysPerRow) - (kKeysPerRow - 1) * 0.5f) * kKeyStep;
  return around(cx, kKeyRowY[slot / kKeysPerRow], kKeyHalfW, kKeyHalfH, scale());
}

Rect ParentalGate::closeArea() const {
  // The tappable square reaches beyond the picture on each side: 0.45 + 0.25 gives a half size of
  // 0.7 for a mark 0.9 wide. draw() takes the margin off again.
  float h = kCloseSize * 0.5f + kCloseHitMargin;
  return around(kCardHalfW - kCloseInset - kCloseSize * 0.5f, kCardHalfH - kCloseInset - kCloseSize * 0.5f, h, h,
                scale());
}

Rect ParentalGate::cardArea() const { return around(0, 0, kCardHalfW, kCardHalfH, scale()); }

void ParentalGate::draw() {
  std::vector<OverlayItem>& items = runtime_.overlay(OverlayLayer::Gate);
  // The whole list is rebuilt at each call, so typing, clearing and a camera change need no
  // separate update.
  items.clear();
  float k = scale();
  drawPanelCard(items, kCard, "Ask a grown-up", k);
  items.push_back(OverlayItem::words(around(0, kWordsY, kCardHalfW, kWordsSize, k),
                                     std::string("What is ") + kWords[a_] + " times " + kWords[b_] + "?",
                                     kWordsSize * k, kInk));
  items.push_back(OverlayItem::words(around(kQuestionX, kQuestionY, kQuestionHalfW, kQuestionSize, k),
                                     std::to_string(a_) + " \u00d7 " + std::to_string(b_) + " =", kQuestionSize * k,
                                     kInk));
  Rect box = around(kAnswerX, kQuestionY, kAnswerHalfW, kAnswerHalfH, k);
  // This box is 0.06 larger on each side than the white one pushed next, which leaves a thin rim
  // around the answer.
  items.push_back(OverlayItem::box(around(kAnswerX, kQuestionY, kAnswerHalfW + 0.06f, kAnswerHalfH + 0.06f, k),
                                   kRimColour, 0.24f * k));
  items.push_back(OverlayItem::box(box, kAnswerBox, 0.2f * k));
  items.push_back(OverlayItem::words(box, typed_.empty() ? "?" : typed_, kQuestionSize * k, kInk));
  for (int key = 0; key < kKeys; ++key) {
    Rect r = keyArea(key);
    Color c = key == kClearKey ? kClearColour : key == kOkKey ? kOkColour : kKey;
    items.push_back(OverlayItem::box(r, c, 0.3f * k));
    items.push_back(OverlayItem::words(r, labelOf(key), (key >= kClearKey ? kWordKeySize : kKeySize) * k, kInk));
  }
  Rect c = closeArea();
  float m = kCloseHitMargin * k;
  items.push_back(OverlayItem::picture({c.minX + m, c.minY + m, c.maxX - m, c.maxY - m}, "ad_close.svg"));
}

bool ParentalGate::filter(const PointerEvent& e, Vec2 world) {
  if (!shown_) return false;
  // Any pointer event restarts the timeout, even a move or a tap that does nothing.
  idle_ = 0.0;
  const Camera& cam = runtime_.camera();
  // The key and card areas are relative to the camera, so its position is taken off the world
  // point first.
  Vec2 p{world.x - cam.position.x, world.y - cam.position.y};
  auto hit = [&] {
    if (closeArea().contains(p)) return -1;
    for (int key = 0; key < kKeys; ++key)
      if (keyArea(key).contains(p)) return key;
    return cardArea().contains(p) ? -2 : -3;
  };
  if (e.action == PointerAction::Down) {
    // Remembers where the press began; the action waits for the release, so sliding off a key
    // before letting go cancels it.
    pressed_ = hit();
    runtime_.pressTaken(pressed_ >= -1);
  }
  if (e.action != PointerAction::Up) return true;
  int on = hit();
  int began = pressed_;
  pressed_ = -3;
  // Both ends must be on the same key or the close mark. Down on 4 and up on 5 does nothing, nor
  // does a release with no press before it, since pressed_ is then -3.
  if (on != began || on < -1) return true;  // a tap elsewhere on the panel does nothing
  if (on == -1) {
    // Closing by the mark counts as a failure, so the quiet time follows it too.
    finish("failed");
  } else {
    press(on);
  }
  return true;
}

}  // namespace bw
