// Scene_02: see scene_02.h. End points are exact; start points are authored.
//
// [SECTION] Scene start   [SECTION] Bumpers and cleaning
// [SECTION] Wipers   [SECTION] Engine oil   [SECTION] The end
#include "levels/level2/scene_02.h"

#include "interaction/drag.h"
#include "levels/level2/level2.h"
#include "levels/level_steps.h"
#include "state/game_context.h"
#include "state/game_manager.h"

namespace bw {

// What tells the two car-wiper fittings apart.
struct WiperFit {
  const char* wiper;
  Vec2 fitted;      // its place on the windscreen
  bool cheer;       // the second wiper cheers as the rack leaves
  float rackTime;   // the rack's leaving move, seconds
  float afterRack;  // wait after the rack starts to leave
  float dialogue;   // how long the message panel stays down
  Ease riseOut;     // how the panel leaves
};

namespace {

using namespace level2;

constexpr WiperFit kWiper1{"carWiper1", {-1.34f, 0.42f}, false, 2.0f, 1.0f, 1.0f, Ease::Linear};
constexpr WiperFit kWiper2{"carWiper2", {-1.35f, 0.46f}, true, 1.0f, 2.0f, 2.5f, Ease::InElastic};

TweenOptions linear(float time, const char* onComplete = nullptr, float delay = 0.0f) {
  return {.time = time, .delay = delay, .ease = Ease::Linear, .onComplete = onComplete};
}
TweenOptions eased(float time, Ease ease, const char* onComplete = nullptr) {
  return {.time = time, .ease = ease, .onComplete = onComplete};
}

}  // namespace

// [SECTION] Scene start

void Scene_02::start() {
  count = 0;
  GameManager& gm = GameManager::Instance();
  gm.mudLightLeft = false;
  gm.mudLightRight = false;
  for (const char* b : {"buttonBumper1", "buttonBumper2", "buttonBumper3", "bonutButton", "nextButton"})
    find(b).setButtonEnabled(false);
  find("nextButton").setColor(kHidden);
  for (const char* o : {"bumper1", "bumper2", "bumper3", "oilHole", "wellDone", "bonut"})
    find(o).setLocalScale(0.0f, 0.0f);
  for (const char* l :
       {"ind2", "ind3", "ind4", "ind5", "ind6", "ind7", "ind8", "bubbleLayer1", "bubbleLayer2", "mirrorWaterLayer"})
    find(l).setColor(kHidden);
  // Nothing moves yet: the level waits for a tap on the damaged bumper.
}

void Scene_02::finalCelebrations() { level::celebrate(*this); }

// [SECTION] Bumpers and cleaning

void Scene_02::bumperDamage() {
  SceneObject bumper = find("bumperDamage");
  bumper.setButtonEnabled(false);
  find("ind1").setColor(kHidden);
  bumper.addBody3D();  // falls away and is never picked up again
  startSequence("showBumperBase");
}

Sequence Scene_02::showBumperBase() {
  tween(find("bumperBase"), moveX(kBumperRackIn, eased(2.0f, Ease::OutBack)));
  find("arrivalSound").playSound();
  co_await wait(2.0f);
  for (const char* b : {"buttonBumper1", "buttonBumper2", "buttonBumper3"}) find(b).setButtonEnabled(true);
  find("ind2").setColor(kShown);
}

void Scene_02::chooseBumper(int which) {
  const char* bumpers[] = {"bumper1", "bumper2", "bumper3"};
  const char* bumper = bumpers[which - 1];
  GameManager::Instance().bumperChosen = which;  // the bus keeps it in the later scenes
  find("oilHole").setLocalScale(1.0f, 1.0f);
  for (const char* b : {"buttonBumper1", "buttonBumper2", "buttonBumper3"}) find(b).setButtonEnabled(false);
  find("ind2").setColor(kHidden);
  find(bumper).setLocalScale(1.0f, 1.0f);
  finalCelebrations();
  tween(find("bumperBase"), moveX(kBumperRackOut, linear(2.0f, "showBottle1")));
}

void Scene_02::buttonBumper1() { chooseBumper(1); }
void Scene_02::buttonBumper2() { chooseBumper(2); }
void Scene_02::buttonBumper3() { chooseBumper(3); }

Sequence Scene_02::showBottle1() {
  GameManager::Instance().mudLightRight = true;
  tween(find("bottle1"), moveX(kToolIn, linear(1.0f)));
  co_await wait(1.0f);
  level::makeDraggable(*this, "bottle1");
}

void Scene_02::bottle1() {
  tween(find("bottle1"), moveX(kBottleOut, linear(1.0f)));
  tween(find("cloth"), moveX(kToolIn, linear(1.0f, "applyClothDrag", 1.0f)));
}

void Scene_02::applyClothDrag() {
  GameManager::Instance().mudLightRight = true;
  level::makeDraggable(*this, "cloth");
}

void Scene_02::mudLightRight() {
  GameManager::Instance().mudLightLeft = true;
  find("ind4").setColor(kShown);
}

void Scene_02::mudLightLeft() {
  find("cloth").removeComponent<Drag>();  // its pulse stays
  finalCelebrations();
  tween(find("cloth"), moveX(kToolOut, linear(1.0f, "showBottle2")));
}

Sequence Scene_02::showBottle2() {
  tween(find("bottle2"), moveX(kToolIn, linear(1.0f)));
  co_await wait(1.0f);
  level::makeDraggable(*this, "bottle2");
}

void Scene_02::bottle2() {
  tween(find("bottle2"), moveX(kBottleOut, linear(1.0f)));
  tween(find("wiper"), moveX(kToolIn, linear(1.0f, "applyWiperDrag", 1.0f)));
}

void Scene_02::applyWiperDrag() { level::makeDraggable(*this, "wiper"); }

void Scene_02::wiper() {
  finalCelebrations();
  tween(find("wiper"), moveX(kToolOut, linear(1.0f)));
  startSequence("showCarWipers");
}

// [SECTION] Wipers

Sequence Scene_02::showCarWipers() {
  co_await wait(2.0f);
  tween(find("wiperBase"), moveX(kWiperRackIn, eased(2.0f, Ease::OutBack)));
  find("arrivalSound").playSound();
  co_await wait(2.0f);
  level::makeDraggable(*this, "carWiper1");
  level::makeDraggable(*this, "carWiper2");
}

void Scene_02::carWiper1() { startSequence("carWiper1Action"); }
void Scene_02::carWiper2() { startSequence("carWiper2Action"); }
Sequence Scene_02::carWiper1Action() { return fitWiper(kWiper1); }
Sequence Scene_02::carWiper2Action() { return fitWiper(kWiper2); }

// The wiper goes onto the windscreen and stays with the bus; the rack
// leaves; a message panel drops in and rises out; the bonnet is next.
Sequence Scene_02::fitWiper(const WiperFit& fit) {
  tween(find(fit.wiper), moveXY(fit.fitted.x, fit.fitted.y, linear(0.5f)));
  co_await wait(0.7f);
  find(fit.wiper).setParent(find("bus"));
  co_await wait(0.2f);
  if (fit.cheer) finalCelebrations();
  tween(find("wiperBase"), moveX(kRackOut, linear(fit.rackTime)));
  co_await wait(fit.afterRack);
  find("arrivalSound").playSound();
  tween(find("msgDialouge"), moveY(1.63f, eased(1.0f, Ease::OutElastic)));
  co_await wait(1.0f);
  find("dialougeSound").playSound();
  co_await wait(fit.dialogue);
  tween(find("msgDialouge"), moveY(kPanelUp, eased(1.0f, fit.riseOut)));
  co_await wait(1.0f);
  find("ind6").setColor(kShown);
  find("bonutButton").setButtonEnabled(true);
}

// [SECTION] Engine oil

void Scene_02::bonutButton() {
  find("ind6").setColor(kHidden);
  for (const char* w : {"carWiper1", "carWiper2"}) find(w).setColor(kHidden);  // hidden while the bonnet is up
  find("bonutButton").setButtonEnabled(false);
  find("bonut").setLocalScale(1.0f, 1.0f);
  tween(find("oilTray"), moveX(kTrayIn, eased(1.0f, Ease::OutBack, "applyOilTrayDrag")));
}

void Scene_02::applyOilTrayDrag() { level::makeDraggable(*this, "oilTray"); }

void Scene_02::oilTray() { startSequence("oilTrayAction"); }

Sequence Scene_02::oilTrayAction() {
  tween(find("oilTray"), moveXY(kUnderHole.x, kUnderHole.y, linear(0.5f)));
  co_await wait(0.5f);
  tween(find("screwDriver"), moveX(kDriverWait, linear(0.5f)));
  co_await wait(0.5f);
  level::makeDraggable(*this, "screwDriver");
}

void Scene_02::screwDriver() {
  int32_t before = count;
  count += 1;
  if (before == 0) startSequence("screwDriverAction1");
  if (count == 2) startSequence("screwDriverAction2");
}

Sequence Scene_02::screwDriverAction1() { return turnScrewDriver(true); }
Sequence Scene_02::screwDriverAction2() { return turnScrewDriver(false); }

// The screwdriver turns the drain plug: four flips of its y scale. The first
// time the old oil drains into the tray and the screwdriver comes back for
// the plug; the second time the plug is closed and "kief" comes in.
Sequence Scene_02::turnScrewDriver(bool drain) {
  tween(find("screwDriver"), moveXY(kDrainHole.x, kDrainHole.y, linear(0.2f)));
  co_await wait(0.2f);
  for (int i = 0; i < 4; ++i) {
    find("screwDriver").setLocalScale(1.0f, i % 2 == 0 ? -1.0f : 1.0f);
    co_await wait(i < 3 ? 0.2f : 0.1f);
  }
  if (drain) {
    find("oilParticles1").playParticles();
    tween(find("screwDriver"), moveX(kDriverOut, linear(2.0f)));
    co_await wait(4.0f);
    find("oilParticles1").stopParticles();
    co_await wait(0.5f);
    tween(find("oilTray"), moveY(kTrayOut, linear(1.0f)));
    tween(find("screwDriver"), moveX(kDriverWait, linear(0.5f)));
    co_await wait(0.5f);
    level::makeDraggable(*this, "screwDriver");
    co_return;
  }
  tween(find("screwDriver"), moveX(kDriverOut, linear(2.0f)));
  co_await wait(2.0f);
  tween(find("kief"), moveX(kPartIn, eased(1.5f, Ease::OutElastic)));
  co_await wait(1.5f);
  level::makeDraggable(*this, "kief");
}

void Scene_02::kief() { startSequence("kiefAction"); }

Sequence Scene_02::kiefAction() {
  tween(find("kief"), moveXY(kFiller.x, kFiller.y, linear(0.5f)));
  co_await wait(0.5f);
  tween(find("oilGallon"), moveX(kPartIn, eased(1.5f, Ease::OutElastic)));
  co_await wait(1.5f);
  level::makeDraggable(*this, "oilGallon");
}

void Scene_02::oilGallon() { startSequence("oilGallonAction"); }

Sequence Scene_02::oilGallonAction() {
  tween(find("oilGallon"), moveXY(kOverKief.x, kOverKief.y, linear(0.5f)));
  co_await wait(0.5f);
  tween(find("oilGallon"), rotateZ(kGallonTilt, linear(0.3f)));
  co_await wait(0.5f);
  find("oilParticles2").playParticles();
  co_await wait(4.0f);
  find("oilParticles2").stopParticles();
  co_await wait(0.5f);
  tween(find("oilGallon"), moveX(kPartOut, linear(1.0f)));  // it leaves tilted
  co_await wait(1.0f);
  co_await wait(0.3f);
  tween(find("kief"), moveX(kPartOut, linear(1.0f)));
  co_await wait(0.5f);
  for (const char* w : {"carWiper1", "carWiper2"}) find(w).setColor(kShown);
  find("bonut").setLocalScale(0.0f, 0.0f);  // the bonnet closes
  co_await wait(0.5f);
  finalCelebrations2();
}

// [SECTION] The end

void Scene_02::finalCelebrations2() {
  tween(find("wellDone"), scaleXY(1.0f, 1.0f, eased(0.5f, Ease::OutBounce)));
  find("wellDoneSound").playSound();
  invoke("shownextButton", 3.0f);
}

void Scene_02::shownextButton() { level::showNextButton(*this, "wellDone"); }

// Straight on to level 3: no loading scene or ad between levels 2 and 3.
void Scene_02::next() { loadNextScene(*this); }

}  // namespace bw
