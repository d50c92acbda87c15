// Scene_01: see scene_01.h. Tween names (T1..T16, W1..W19) follow the
// level's animation sheet; end points are exact, start points are authored.
//
// [SECTION] Scene start   [SECTION] Rack   [SECTION] Body work
// [SECTION] Lifter and wheels   [SECTION] The end
#include "levels/level1/scene_01.h"

#include "interaction/attention_effects.h"
#include "interaction/drag.h"
#include "interaction/drag1.h"
#include "levels/level1/level1.h"
#include "levels/level_steps.h"
#include "state/game_context.h"
#include "state/game_manager.h"

namespace bw {

// A screw or wheel that wobbles loose: its sequence, the tool on it and the
// tool's two y scales per pass, the working sound and the part that falls.
struct WheelWork {
  const char* sequence;
  const char* tool;
  float firstY, secondY;
  const char* sound;
  const char* part;
};

namespace {

using namespace level1;

constexpr float kBlow = 0.3f;    // seconds per hammer flip
constexpr int kWobbles = 9;      // wobbles before a screw or wheel comes off
constexpr float kWobble = 0.2f;  // seconds per wobble flip

TweenOptions linear(float time, const char* onComplete = nullptr, bool local = false) {
  return {.time = time, .ease = Ease::Linear, .local = local, .onComplete = onComplete};
}
TweenOptions elastic(float time, const char* onComplete = nullptr) {
  return {.time = time, .ease = Ease::OutElastic, .onComplete = onComplete};
}

// Rack steps after the first: which button each brings, and whether it
// advances the sanding phase (countSandPaper).
struct RackStep {
  int count;
  bool sanding;
  const char* button;
};
constexpr RackStep kRackSteps[] = {
    {2, false, "hammer1"}, {3, false, "tray"},    {4, true, "sandPaper"},
    {5, true, "paintGun"}, {6, true, "tyreTool"}, {7, true, "hammer1"},
};

constexpr WheelWork kScrew1{"screw1Action", "tyreTool2", -1.0f, 1.0f, "screwSound", "screw1"};
constexpr WheelWork kScrew2{"screw2Action", "tyreTool2", -1.0f, 1.0f, "screwSound", "screw2"};
constexpr WheelWork kTyre1{"tyre1Action", "hammer4", 1.0f, -1.0f, "hammerSound", "tyre1"};
constexpr WheelWork kTyre2{"tyre2Action", "hammer4", 1.0f, -1.0f, "hammerSound", "tyre2"};

}  // namespace

// [SECTION] Scene start

void Scene_01::start() {
  count = 0;
  wobblePasses = 0;
  hammerButtonTaps = 0;
  countLifter = 0;
  GameManager& gm = GameManager::Instance();
  gm.countTyreTool = 1;
  gm.countHammer = 0;
  gm.countSandPaper = 0;
  SceneObject nextButton = find("nextButton");
  nextButton.setButtonEnabled(false);
  nextButton.setColor(kHidden);
  for (const char* b :
       {"sandPaper", "hammer1", "hammer2", "lifterHandle", "tray", "brush", "tyreTool", "tape", "paintGun"})
    find(b).setButtonEnabled(false);
  find("textWow").setLocalScale(0.0f, 0.0f);
  for (const char* l : {"afterScratches", "fillerLayer", "afterFiller", "ind1", "ind2", "ind3", "ind4", "indRed1",
                        "indRed2", "indRed3"})
    find(l).setColor(kHidden);
  find("arrivalSound").playSound();
  tween(find("msgDialouge"), moveY(1.63f, elastic(1.5f, "showToolsRack")));  // T1
}

void Scene_01::finalCelebrations() { level::celebrate(*this); }

// [SECTION] Rack

void Scene_01::reveal(const char* button) {
  SceneObject b = find(button);
  b.addComponent<ScaleBtnEffect>();
  b.setButtonEnabled(true);
  stopSequence("showToolsRack");
}

Sequence Scene_01::showToolsRack() {
  GameManager& gm = GameManager::Instance();
  count += 1;
  co_await wait(0.1f);
  auto rackIn = [this] { tween(find("toolRack"), moveX(kRackIn, linear(2.0f))); };  // T3
  if (count == 1) {
    gm.countSandPaper += 1;
    find("msgSound").playSound();
    co_await wait(2.0f);
    tween(find("msgDialouge"), moveY(kMessageUp, {.time = 1.0f, .ease = Ease::InElastic}));  // T2
    co_await wait(1.0f);
    rackIn();
    co_await wait(2.0f);
    reveal("sandPaper");
  }
  // Steps 2 to 7: the rack comes in and, 2 s later, one button pulses. At
  // most one step matches this run's count.
  for (const RackStep& step : kRackSteps) {
    if (count != step.count) continue;
    if (step.sanding) gm.countSandPaper += 1;
    rackIn();
    co_await wait(2.0f);
    reveal(step.button);
  }
}

// Every rack handler: this button is done (a second tap does nothing), its
// pulse ends, and the rack slides away while the tool flies in.
void Scene_01::slideRackOut(const char* button) {
  SceneObject b = find(button);
  b.setButtonEnabled(false);
  stopTweens(b);
}

void Scene_01::sandPaperButton() {
  slideRackOut("sandPaper");
  tween(find("toolRack"), moveX(kRackOut, linear(1.0f)));                                // T4
  tween(find("sandPaper2"), moveX(kSandPaperIn, elastic(1.0f, "applyDragSandPaper2")));  // T5
}

void Scene_01::hammer1Button() {
  hammerButtonTaps += 1;
  slideRackOut("hammer1");
  tween(find("toolRack"), moveX(kRackOut, linear(1.0f)));                                                  // T4
  if (hammerButtonTaps == 1) tween(find("hammer3"), moveX(kHammerIn, elastic(1.0f, "applyDragHammer3")));  // T8
  if (hammerButtonTaps == 2) tween(find("hammer4"), moveX(kHammerIn, elastic(1.0f, "applyDragHammer4")));  // T9
}

void Scene_01::trayButton() {
  slideRackOut("tray");
  tween(find("toolRack"), moveX(kRackOut, linear(1.0f)));                 // T4
  tween(find("tray2"), moveY(kTrayIn, elastic(1.0f, "applyDragBrush")));  // T12
}

void Scene_01::paintGunButton() {
  slideRackOut("paintGun");
  // Of the damaged area only the sanded filler is left for the pipe to paint.
  for (const char* l : {"scratches", "afterScratches", "fillerLayer"}) find(l).setColor(kHidden);
  tween(find("toolRack"), moveX(kRackOut, linear(1.0f)));                         // T4
  tween(find("paintPipe"), moveY(kPipeIn, elastic(1.0f, "applyDragPaintPipe")));  // T15
}

void Scene_01::makeDraggable(const char* tool, bool paintPipe) {
  SceneObject t = find(tool);
  if (paintPipe) {
    t.addComponent<Drag1>();
  } else {
    t.addComponent<Drag>();
  }
  t.addComponent<ScaleBtnEffect>();
}

void Scene_01::applyDragSandPaper2() { makeDraggable("sandPaper2"); }
void Scene_01::applyDragHammer3() { makeDraggable("hammer3"); }
void Scene_01::applyDragHammer4() { makeDraggable("hammer4"); }
void Scene_01::applyDragBrush() { makeDraggable("brush2"); }
void Scene_01::applyDragPaintPipe() { makeDraggable("paintPipe", true); }
void Scene_01::applyDragTyreTool() { makeDraggable("tyreTool2"); }

// [SECTION] Body work

void Scene_01::scratches() {
  finalCelebrations();
  tween(find("sandPaper2"), moveX(kSandPaperAside, linear(1.0f, "showToolsRack")));  // T6
}

void Scene_01::hammer1() { startSequence("hammerAction1"); }
void Scene_01::hammer2() { startSequence("hammerAction2"); }
void Scene_01::hammer3() { startSequence("hammerAction3"); }
Sequence Scene_01::hammerAction1() { return hammerDent(0); }
Sequence Scene_01::hammerAction2() { return hammerDent(1); }
Sequence Scene_01::hammerAction3() { return hammerDent(2); }

// One dent: the hammer moves onto it, three blows (the y scale flips between
// 1 and -1, 0.6 s a blow) with the hammer sound, then it steps back.
Sequence Scene_01::hammerDent(int dent) {
  const Dent& d = kDents[dent];
  GameManager::Instance().countHammer += 1;
  tween(find("hammer3"), moveXY(d.at.x, d.at.y, linear(0.2f)));  // T10
  co_await wait(kBlow);
  find("hammerSound").playSound();
  // Six settings of the hammer, one every 0.3 s: up, down, up, down, up, down.
  for (int i = 0; i < 6; ++i) {
    if (i > 0) co_await wait(kBlow);
    find("hammer3").setLocalScale(1.0f, i % 2 == 0 ? 1.0f : -1.0f);
  }
  find("hammerSound").stopSound();
  co_await wait(0.5f);
  tween(find("hammer3"), moveXY(d.leave.x, d.leave.y, linear(0.5f)));  // T11
  if (dent == 2) {
    // The last dent: cheer as the hammer leaves, then the rack brings the filler.
    finalCelebrations();
    co_await wait(1.0f);
    startSequence("showToolsRack");
    co_return;
  }
  // Ready for the next dent.
  co_await wait(0.5f);
  SceneObject h = find("hammer3");
  h.addComponent<Drag>();
  h.addComponent<ScaleBtnEffect>();
}

void Scene_01::fillerLayer() { startSequence("brushAction"); }

Sequence Scene_01::brushAction() {
  finalCelebrations();
  tween(find("brush2"), moveXY(0.5827727f, 0.1879079f, linear(0.5f, nullptr, true)));  // T13, on the tray
  co_await wait(0.6f);
  tween(find("tray2"), moveY(kTrayOut, linear(1.0f)));  // T14
  co_await wait(1.0f);
  startSequence("showToolsRack");
}

void Scene_01::afterFiller() { startSequence("sandPaperAction2"); }

Sequence Scene_01::sandPaperAction2() {
  finalCelebrations();
  tween(find("sandPaper2"), moveX(kSandPaperOut, linear(0.5f)));  // T7
  co_await wait(1.0f);
  startSequence("showToolsRack");
}

void Scene_01::paintPipe() {
  finalCelebrations();
  tween(find("paintPipe"), moveY(kPipeOut, linear(1.0f, "showLifter")));  // T16
}

// [SECTION] Lifter and wheels

Sequence Scene_01::showLifter() {
  tween(find("lifter"), moveY(-1.38f, linear(2.0f)));  // W1
  co_await wait(2.0f);
  find("bus").setParent(find("jack"));
  find("ind2").setColor(kShown);
  find("lifterHandle").setButtonEnabled(true);
}

void Scene_01::lifterHandle() {
  countLifter += 1;
  find("lifterHandle").setButtonEnabled(false);
  find("ind2").setColor(kHidden);
  if (countLifter == 1) startSequence("liftBus");
  if (countLifter == 2) startSequence("dropBus");
}

Sequence Scene_01::liftBus() {
  tween(find("jack"), moveY(kJackUp, linear(3.0f, nullptr, true)));  // W13
  // Sixteen settings of the handle, one every 0.2 s: eight pumps.
  for (int i = 0; i < 16; ++i) {
    find("lifterHandle").setLocalScale(1.0f, i % 2 == 0 ? -1.0f : 1.0f);
    co_await wait(0.2f);
  }
  startSequence("showToolsRack");
}

void Scene_01::tyreToolButton() {
  slideRackOut("tyreTool");
  tween(find("toolRack"), moveX(kRackOut, linear(1.0f)));                          // T4
  tween(find("tyreTool2"), moveX(kWrenchIn, elastic(1.0f, "applyDragTyreTool")));  // W2
}

void Scene_01::openScrew1() {
  tween(find("tyreTool2"), moveXY(2.474854f, -0.8897583f, linear(0.2f, "playScrewSound")));  // W3
  startSequence("screw1Action");
}

void Scene_01::openScrew2() {
  wobblePasses = 0;
  tween(find("tyreTool2"), moveXY(-1.528f, -0.8897583f, linear(0.2f, "playScrewSound")));  // W4
  startSequence("screw2Action");
}

void Scene_01::openTyre1() {
  wobblePasses = 0;
  tween(find("hammer4"), moveXY(3.37f, -0.23f, linear(0.2f, "playHammerSound")));  // W7
  startSequence("tyre1Action");
}

void Scene_01::openTyre2() {
  wobblePasses = 0;
  tween(find("hammer4"), moveXY(-0.64f, -0.23f, linear(0.2f, "playHammerSound")));  // W8
  startSequence("tyre2Action");
}

void Scene_01::playScrewSound() {
  SceneObject screw = find(GameManager::Instance().countTyreTool == 1 ? "screw1" : "screw2");
  tween(screw, rotateZ(-1500.0f, {.speed = 100.0f, .ease = Ease::Linear, .loop = LoopKind::Loop}));  // W5
  find("screwSound").playSound();
}

void Scene_01::playHammerSound() {
  SceneObject tyre = find(GameManager::Instance().countTyreTool == 1 ? "tyre1" : "tyre2");
  tween(tyre, rotateZ(1500.0f, {.speed = 40.0f, .ease = Ease::Linear, .loop = LoopKind::Loop}));  // W6
  find("hammerSound").playSound();
}

// A screw or wheel wobbles loose under its tool: each pass flips the tool
// twice and starts the sequence again, until the part comes off.
bool Scene_01::loose() { return ++wobblePasses > kWobbles; }

Sequence Scene_01::wobblePass(const WheelWork& w) {
  co_await wait(kWobble);
  find(w.tool).setLocalScale(1.0f, w.firstY);
  co_await wait(kWobble);
  find(w.tool).setLocalScale(1.0f, w.secondY);
  startSequence(w.sequence);
}

// Wheel 1's screw or wheel is off: the part falls, the tool steps aside and
// comes back draggable for wheel 2.
Sequence Scene_01::firstWheelOff(const WheelWork& w, Vec2 aside) {
  find(w.sound).stopSound();
  tween(find(w.tool), moveXY(aside.x, aside.y, linear(0.5f)));  // W9, W11
  find(w.part).addBody2D();
  co_await wait(0.5f);
  GameManager::Instance().countTyreTool += 1;
  makeDraggable(w.tool);
  stopSequence(w.sequence);
}

Sequence Scene_01::screw1Action() { return loose() ? firstWheelOff(kScrew1, kWrenchAside) : wobblePass(kScrew1); }
Sequence Scene_01::tyre1Action() { return loose() ? firstWheelOff(kTyre1, kWheelHammerAside) : wobblePass(kTyre1); }
Sequence Scene_01::screw2Action() { return loose() ? screw2Off() : wobblePass(kScrew2); }
Sequence Scene_01::tyre2Action() { return loose() ? tyre2Off() : wobblePass(kTyre2); }

// Both screws are off: the wrench leaves and the rack brings the hammer.
Sequence Scene_01::screw2Off() {
  find("screwSound").stopSound();
  GameManager::Instance().countTyreTool = 1;
  tween(find("tyreTool2"), moveX(kWrenchOut, linear(0.5f)));  // W10
  find("screw2").addBody2D();
  startSequence("showToolsRack");
  stopSequence("screw2Action");
  co_return;
}

// Both wheels are off: cheer, and the first new tyre rolls in.
Sequence Scene_01::tyre2Off() {
  find("hammerSound").stopSound();
  tween(find("hammer4"), moveXY(kWheelHammerOutX, 0.45f, linear(0.5f)));  // W12
  find("tyre2").addBody2D();
  finalCelebrations();
  co_await wait(2.0f);
  find("arrivalSound").playSound();
  tween(find("newTyre1"), moveX(kNewTyreIn, elastic(0.5f)));  // W16
  co_await wait(0.5f);
  makeDraggable("newTyre1");
  stopSequence("tyre2Action");
}

void Scene_01::placeNewTyre1() { startSequence("newTyreAction1"); }
void Scene_01::placeNewTyre2() { startSequence("newTyreAction2"); }

Sequence Scene_01::newTyreAction1() {
  tween(find("newTyre1"), moveXY(-1.731064f, -1.263166f, linear(0.5f, nullptr, true)));  // W17
  co_await wait(0.5f);
  tween(find("newTyre2"), moveX(kNewTyreIn, linear(0.5f)));  // W18
  co_await wait(0.5f);
  makeDraggable("newTyre2");
}

Sequence Scene_01::newTyreAction2() {
  tween(find("newTyre2"), moveXY(2.254221f, -1.263166f, linear(0.5f, nullptr, true)));  // W19
  finalCelebrations();
  co_await wait(2.0f);
  find("ind2").setColor(kShown);
  find("lifterHandle").setButtonEnabled(true);
}

// [SECTION] The end

Sequence Scene_01::dropBus() {
  find("lifterHandle").setLocalScale(1.0f, -1.0f);
  co_await wait(0.5f);
  tween(find("jack"), moveY(kJackDown, linear(3.0f, nullptr, true)));  // W15
  co_await wait(3.0f);
  finalCelebrations2();
}

void Scene_01::finalCelebrations2() {
  tween(find("textWow"), scaleXY(1.0f, 1.0f, elastic(1.0f)));  // W14
  find("wow").playSound();
  invoke("shownextButton", 3.0f);
}

void Scene_01::shownextButton() { level::showNextButton(*this, "textWow"); }

void Scene_01::next() { loadNextScene(*this); }

}  // namespace bw
