// The parent's corner: see parents_corner.h.
#include "care/parents_corner.h"

#include <string>

#include "care/panel.h"
#include "platform/core/runtime.h"
#include "platform/core/trace.h"

namespace bw {
namespace {

// One row of the panel: the name a tap script uses, the switch's name in the
// player's user file and the trace, the setting it writes and what a
// grown-up reads.
struct Row {
  std::string_view name;
  std::string_view key;
  const char* setting;
  const char* label;
};

constexpr Row kRows[ParentsCorner::kSwitches] = {
    {"toggleMusic", "music", "music", "Music"},
    {"toggleSounds", "sounds", "sounds", "Sounds (all but the music)"},
    {"toggleHints", "hints", "hints", "Hints (the helping hand)"},
    {"toggleTouchSounds", "touchSounds", "touchFeedback", "Touch sounds (a tap for every press)"},
};

// Layout in world units at a camera half-height of 3 (the design area is
// 10.67 x 6 units); every size scales with the camera.
constexpr float kDesignHalfHeight = 3.0f;
constexpr float kCardHalfW = 4.7f, kCardHalfH = 2.8f;
constexpr float kCorner = 0.45f, kRim = 0.12f;
constexpr float kTitleY = 2.2f, kTitleSize = 0.36f;
constexpr float kRowTop = 1.35f, kRowStep = 0.78f, kRowHalfW = 4.2f, kRowHalfH = 0.34f;
constexpr float kLabelX = -1.2f, kLabelHalfW = 2.8f, kLabelSize = 0.26f;
constexpr float kPillX = 2.55f, kPillHalfW = 0.62f, kPillHalfH = 0.28f, kKnob = 0.22f;
constexpr float kStateX = 3.72f, kStateHalfW = 0.45f, kStateSize = 0.24f;
constexpr float kNoteTop = -1.85f, kNoteStep = 0.3f, kNoteSize = 0.19f;
constexpr float kCloseSize = 0.9f, kCloseInset = 0.3f, kCloseHitMargin = 0.3f;

constexpr Color kDim{0.08f, 0.1f, 0.2f, 0.82f};
constexpr Color kCream{1.0f, 0.98f, 0.92f, 1.0f};
constexpr Color kRimColour{0.98f, 0.62f, 0.25f, 1.0f};
constexpr Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
constexpr Color kSoftInk{0.35f, 0.36f, 0.45f, 1.0f};
constexpr Color kRowColour{1.0f, 0.93f, 0.8f, 1.0f};
constexpr Color kOnColour{0.3f, 0.75f, 0.35f, 1.0f};
constexpr Color kOffColour{0.72f, 0.72f, 0.76f, 1.0f};
constexpr Color kKnobColour{1.0f, 1.0f, 1.0f, 1.0f};
// The card: size, corners, title and colours, in the order PanelCard lists them.
constexpr PanelCard kCard{kCardHalfW, kCardHalfH, kCorner, kRim,       kTitleY, kCardHalfW - 1.2f,
                          kTitleSize, kDim,       kCream,  kRimColour, kInk};

// What the game keeps and shows: one short paragraph, in lines that fit the card.
constexpr const char* kNote[] = {
    "Bus Workshop collects nothing: no names, no places, no data about your child.",
    "Its ads are non-personalised and child-directed, and every way out of the game",
    "waits behind the grown-ups' question.",
};

Rect around(float cx, float cy, float hw, float hh, float k) {
  return {(cx - hw) * k, (cy - hh) * k, (cx + hw) * k, (cy + hh) * k};
}

const Row* rowOf(std::string_view key) {
  for (const Row& row : kRows)
    if (row.key == key) return &row;
  return nullptr;
}

}  // namespace

ParentsCorner::ParentsCorner(Runtime& runtime) : runtime_(runtime) {
  runtime_.setPointerFilter([this](const PointerEvent& e, Vec2 world) { return filter(e, world); },
                            OverlayLayer::Parents);
  runtime_.addObserver(*this);
}

ParentsCorner::~ParentsCorner() {
  runtime_.removeObserver(*this);
  runtime_.setPointerFilter({}, OverlayLayer::Parents);
  runtime_.overlay(OverlayLayer::Parents).clear();
}

std::string_view ParentsCorner::name(int index) {
  return index >= 0 && index < kSwitches ? kRows[index].name : kCloseName;
}

void ParentsCorner::open() {
  if (shown_) return;
  shown_ = true;
  pressed_ = -1;
  // The game waits behind the panel; an ad that paused it keeps its own pause.
  pausedHere_ = !runtime_.paused();
  if (pausedHere_) runtime_.setPaused(true);
  if (Trace* t = runtime_.trace()) t->event("parents", {{"op", std::string_view("shown")}});
  draw();
}

void ParentsCorner::close() {
  if (!shown_) return;
  shown_ = false;
  runtime_.overlay(OverlayLayer::Parents).clear();
  if (pausedHere_) runtime_.setPaused(false);
  pausedHere_ = false;
  if (Trace* t = runtime_.trace()) t->event("parents", {{"op", std::string_view("closed")}});
}

bool ParentsCorner::isOn(std::string_view key) const {
  const Row* row = rowOf(key);
  return row && runtime_.settings().get(row->setting, "true") != "false";
}

bool ParentsCorner::toggle(std::string_view name) {
  for (const Row& row : kRows) {
    if (row.name != name) continue;
    bool on = !isOn(row.key);
    runtime_.settings().set(row.setting, on ? "true" : "false");
    if (Trace* t = runtime_.trace()) t->event("setting", {{"key", row.key}, {"value", on}});
    apply(row.setting, on);
    if (saver_) saver_(runtime_.settings());
    if (shown_) draw();
    return true;
  }
  return false;
}

void ParentsCorner::apply(const char* setting, bool on) {
  // The hints and the touch sounds read their setting at each use; the
  // sounds already playing are stopped (or the music started) here.
  std::string_view which = setting;
  if (which != "music" && which != "sounds") return;
  bool music = which == "music";
  std::vector<ObjectId> objects = runtime_.objects();
  for (ObjectId id : objects) {
    const ObjectRecord* o = runtime_.get(id);
    if (!o || !o->sound || o->sound->music != music) continue;
    if (!on && o->sound->playing) runtime_.stopSound(id);
    // The music comes back at once; other sounds with their next play.
    if (on && music && o->sound->loop && !o->sound->playing) runtime_.playSound(id);
  }
}

float ParentsCorner::scale() const { return runtime_.camera().halfHeight / kDesignHalfHeight; }

Rect ParentsCorner::rowArea(int index) const {
  return around(0.0f, kRowTop - kRowStep * static_cast<float>(index), kRowHalfW, kRowHalfH, scale());
}

Rect ParentsCorner::closeArea() const {
  float h = kCloseSize * 0.5f + kCloseHitMargin;
  return around(kCardHalfW - kCloseInset - kCloseSize * 0.5f, kCardHalfH - kCloseInset - kCloseSize * 0.5f, h, h,
                scale());
}

std::optional<Rect> ParentsCorner::area(std::string_view name) const {
  if (!shown_) return std::nullopt;
  if (name == kCloseName) return closeArea();
  for (int i = 0; i < kSwitches; ++i)
    if (kRows[i].name == name) return rowArea(i);
  return std::nullopt;
}

int ParentsCorner::hit(Vec2 p) const {
  if (closeArea().contains(p)) return kSwitches;
  for (int i = 0; i < kSwitches; ++i)
    if (rowArea(i).contains(p)) return i;
  return -1;
}

bool ParentsCorner::filter(const PointerEvent& e, Vec2 world) {
  if (!shown_) return false;
  const Camera& cam = runtime_.camera();
  Vec2 p{world.x - cam.position.x, world.y - cam.position.y};
  if (e.action == PointerAction::Down) {
    pressed_ = hit(p);
    runtime_.pressTaken(pressed_ >= 0);  // the touch sounds answer: a tap on a switch, "not yet" beside them
  }
  if (e.action != PointerAction::Up) return true;
  int on = hit(p);
  int began = pressed_;
  pressed_ = -1;
  if (on != began || on < 0) return true;  // a tap elsewhere on the panel does nothing
  if (on == kSwitches) {
    close();
  } else {
    toggle(kRows[on].name);
  }
  return true;
}

void ParentsCorner::draw() {
  std::vector<OverlayItem>& items = runtime_.overlay(OverlayLayer::Parents);
  float k = scale();
  drawPanelCard(items, kCard, "For grown-ups", k);
  for (int i = 0; i < kSwitches; ++i) {
    float y = kRowTop - kRowStep * static_cast<float>(i);
    bool on = isOn(kRows[i].key);
    items.push_back(OverlayItem::box(rowArea(i), kRowColour, kRowHalfH * k));
    items.push_back(
        OverlayItem::words(around(kLabelX, y, kLabelHalfW, kLabelSize, k), kRows[i].label, kLabelSize * k, kInk));
    items.push_back(
        OverlayItem::box(around(kPillX, y, kPillHalfW, kPillHalfH, k), on ? kOnColour : kOffColour, kPillHalfH * k));
    float knobX = kPillX + (on ? 1.0f : -1.0f) * (kPillHalfW - kPillHalfH);
    items.push_back(OverlayItem::box(around(knobX, y, kKnob, kKnob, k), kKnobColour, kKnob * k));
    items.push_back(OverlayItem::words(around(kStateX, y, kStateHalfW, kStateSize, k), on ? "On" : "Off",
                                       kStateSize * k, on ? kOnColour : kSoftInk));
  }
  float y = kNoteTop;
  for (const char* line : kNote) {
    items.push_back(OverlayItem::words(around(0, y, kCardHalfW - 0.4f, kNoteSize, k), line, kNoteSize * k, kSoftInk));
    y -= kNoteStep;
  }
  Rect c = closeArea();
  float m = kCloseHitMargin * k;
  items.push_back(OverlayItem::picture({c.minX + m, c.minY + m, c.maxX - m, c.maxY - m}, "ad_close.svg"));
}

}  // namespace bw
