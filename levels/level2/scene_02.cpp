// Scene_02: see scene_02.h. End points are exact; start points are authored.
//
// [SECTION] Scene start   [SECTION] Bumpers and cleaning
// [SECTION] Wipers   [SECTION] Engine oil   [SECTION] The end
#include "levels/level2/scene_02.h"

#include "interaction/drag.h"
#include "levels/level_steps.h"
#include "state/game_manager.h"
#include "state/scenes.h"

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

constexpr float kToolIn = 1.79f;     // x where the bottles, cloth and wiper tool wait
constexpr float kBottleOut = 5.14f;  // x where a used bottle is put away
constexpr float kToolOut = 6.0f;     // x where the cloth and wiper tool go
constexpr float kRackOut = 7.72f;    // x where the car-wiper rack goes
constexpr float kDriverWait = 2.405402f;
constexpr Vec2 kDrainHole{-1.465742f, -1.3421f};
constexpr Vec2 kUnderHole{-1.223169f, -1.953673f};
constexpr Vec2 kFiller{-1.706232f, -0.2366814f};
constexpr Vec2 kOverKief{-0.6965573f, 0.5171296f};
constexpr float kPartIn = 2.41f;  // x where kief and the gallon wait
constexpr float kPartOut = 5.86f;
constexpr float kBumperRackIn = 2.84f;  // x where the bumper rack waits
constexpr float kBumperRackOut = 6.502f;
constexpr float kWiperRackIn = 2.7f;  // x where the car-wiper rack waits
constexpr float kTrayIn = 3.176842f;  // x where the oil tray waits
constexpr float kDriverOut = 5.04f;
constexpr float kTrayOut = -4.0f;
constexpr float kPanelUp = 3.75f;
constexpr float kGallonTilt = 111.3655f;

constexpr WiperFit kWiper1{"carWiper1", {-1.34f, 0.42f}, false, 2.0f, 1.0f, 1.0f, Ease::Linear};
constexpr WiperFit kWiper2{"carWiper2", {-1.35f, 0.46f}, true, 1.0f, 2.0f, 2.5f, Ease::InElastic};

TweenOptions linear(float time, const char* onComplete = nullptr, float delay = 0.0f) {
  return {.time = time, .delay = delay, .ease = Ease::Linear, .onComplete = onComplete};
}
TweenOptions eased(float time, Ease ease, const char* onComplete = nullptr) {
  return {.time = time, .ease = ease, .onComplete = onComplete};
}

}  // namespace

std::span<const RestPlace> Scene_02::restPlaces() {
  static constexpr RestPlace places[] = {
      {"bumperBase", kBumperRackOut, {}},
      {"bottle1", kBottleOut, {}},
      {"cloth", kToolOut, {}},
      {"bottle2", kBottleOut, {}},
      {"wiper", kToolOut, {}},
      {"wiperBase", kRackOut, {}},
      {"msgDialouge", {}, kPanelUp},
      {"oilTray", {}, kTrayOut},
      {"screwDriver", kDriverOut, {}},
      {"kief", kPartOut, {}},
      {"oilGallon", kPartOut, {}, kGallonTilt},
  };
  return places;
}

std::span<const LiveGroup> Scene_02::liveGroups() {
  static constexpr LiveGroup groups[] = {
      {.moment = "the damaged bumper", .live = {"bumperDamage"}},
      {.moment = "the bumper rack",
       .places = {{"bumperBase", kBumperRackIn}},
       .live = {"buttonBumper1", "buttonBumper2", "buttonBumper3"}},
      {.moment = "the first spray", .places = {{"bottle1", kToolIn}}, .live = {"bottle1"}},
      {.moment = "the cloth", .places = {{"cloth", kToolIn}}, .live = {"cloth"}},
      {.moment = "the second spray", .places = {{"bottle2", kToolIn}}, .live = {"bottle2"}},
      {.moment = "the wiper tool", .places = {{"wiper", kToolIn}}, .live = {"wiper"}},
      {.moment = "the car wipers", .places = {{"wiperBase", kWiperRackIn}}, .live = {"carWiper1", "carWiper2"}},
      {.moment = "the bonnet", .live = {"bonutButton"}},
      {.moment = "the oil tray", .places = {{"oilTray", kTrayIn}}, .live = {"oilTray"}},
      {.moment = "the drain plug",
       .places = {{"oilTray", kUnderHole.x, kUnderHole.y}, {"screwDriver", kDriverWait}},
       .live = {"screwDriver"}},
      {.moment = "the funnel", .places = {{"kief", kPartIn}}, .live = {"kief"}},
      {.moment = "the gallon",
       .places = {{"kief", kFiller.x, kFiller.y}, {"oilGallon", kPartIn}},
       .live = {"oilGallon"}},
      {.moment = "the end", .live = {"nextButton"}},
  };
  return groups;
}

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
void Scene_02::next() { loadScene(scenes::kLevel3); }

}  // namespace bw
