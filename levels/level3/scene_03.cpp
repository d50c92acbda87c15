// Scene_03: see scene_03.h. End points are exact; start points are authored.
//
// [SECTION] Scene start   [SECTION] Pipe and wash   [SECTION] Dialogue and dents
// [SECTION] Stains   [SECTION] Glass cutting   [SECTION] New glass and the end
#include "levels/level3/scene_03.h"

#include "ads/google_admob_controller.h"
#include "interaction/attention_effects.h"
#include "levels/level3/level3.h"
#include "levels/level_steps.h"
#include "platform/core/log.h"
#include "state/game_context.h"

namespace bw {
namespace {

using namespace level3;

constexpr float kWashStep = 0.01f;  // mud alpha per 0.1 s of water
constexpr float kDentStep = 0.02f;  // dent alpha per 0.1 s of pulling
constexpr float kFadedOut = 0.1f;
constexpr Vec3 kShake{0.01f, 0.01f, 0.0f};
constexpr float kCutTime = 7.0f;

constexpr Color faded(float a) { return {1.0f, 1.0f, 1.0f, a}; }

TweenOptions linear(float time, const char* onComplete = nullptr) {
  return {.time = time, .ease = Ease::Linear, .onComplete = onComplete};
}
TweenOptions eased(float time, Ease ease) { return {.time = time, .ease = ease}; }
TweenOptions shaking() { return {.time = 0.25f, .ease = Ease::Linear, .loop = LoopKind::Loop}; }

}  // namespace

// [SECTION] Scene start

void Scene_03::start() {
  // The controller comes from the menu and lives on; without one (the level
  // started on its own, or the controller failed to start) there is no ad,
  // but the level plays.
  if (GoogleAdMobController* ads = GoogleAdMobController::Instance()) {
    ads->ShowKivraInterstitial();
  } else {
    logWarning("Scene_03: no GoogleAdMobController, the level starts without its interstitial");
  }
  count = 0;
  cutterMachineCount = 0;
  SceneObject nextButton = find("nextButton");
  nextButton.setButtonEnabled(false);
  nextButton.setColor(kHidden);
  for (const char* ind : {"ind1", "ind2", "ind3", "ind4", "ind5", "ind6"}) find(ind).setColor(kHidden);
  for (const char* b : {"pipe", "btnMachine", "btnCutter"}) find(b).setButtonEnabled(false);
  tween(find("pipe"), moveY(kPipeUp, linear(1.0f, "pipeIndication")));
}

void Scene_03::finalCelebrations() { level::celebrate(*this); }

// [SECTION] Pipe and wash

void Scene_03::pipeIndication() {
  SceneObject pipe = find("pipe");
  pipe.addComponent<ScaleBtnEffect>();
  pipe.setButtonEnabled(true);
}

void Scene_03::pipeButton() {
  SceneObject pipe = find("pipe");
  pipe.setButtonEnabled(false);
  stopTweens(pipe);  // the pulse stops where it stands
  find("showerSound").playSound();
  find("waterParticles").playParticles();
  startSequence("pipeAction");
}

// One 0.1 s step of washing; each run starts the next until the mud is gone.
Sequence Scene_03::pipeAction() {
  co_await wait(0.1f);
  SceneObject mud = find("mudLayer");
  float a = mud.color().a;
  if (a > kFadedOut) {
    mud.setColor(faded(a - kWashStep));
    startSequence("pipeAction");
    co_return;
  }
  finalCelebrations();
  find("waterParticles").stopParticles();
  find("showerSound").stopSound();
  mud.setColor(kHidden);
  tween(find("pipe"), moveY(kPipeDown, linear(1.0f)));
  co_await wait(0.1f);
  startSequence("msgDialouge");
}

// [SECTION] Dialogue and dents

Sequence Scene_03::msgDialouge() {
  co_await wait(2.0f);
  find("arrivalSound").playSound();
  tween(find("msgDialouge"), moveY(kPanelDown, eased(1.5f, Ease::OutElastic)));
  co_await wait(1.5f);
  find("dialougeSound").playSound();
  co_await wait(1.0f);
  tween(find("msgDialouge"), moveY(kPanelUp, eased(1.5f, Ease::InElastic)));
  co_await wait(1.5f);
  tween(find("dentMachine"), moveY(kMachineUp, linear(1.0f)));
  co_await wait(1.0f);
  find("ind1").setColor(kShown);
  find("btnMachine").setButtonEnabled(true);
}

void Scene_03::btnMachine() {
  count += 1;
  find("btnMachine").setButtonEnabled(false);
  find("machineSound").playSound();
  tween(find("dentMachine"), shakeScale(kShake, shaking()));
  if (count == 1) {
    find("ind1").setColor(kHidden);
    startSequence("repairDent1");
  }
  if (count == 2) {
    find("ind2").setColor(kHidden);
    startSequence("repairDent2");
  }
}

// The machine pulls the dent out, 0.02 of alpha every 0.1 s; its shake and
// sound stop with it. After the first dent it moves on to the second and
// waits for a tap; after the second it leaves and the stain remover comes.
Sequence Scene_03::repairDent1() { return pullDent("dent1", false); }
Sequence Scene_03::repairDent2() { return pullDent("dent2", true); }

Sequence Scene_03::pullDent(const char* dent, bool last) {
  co_await wait(0.1f);
  for (;;) {
    SceneObject d = find(dent);
    float a = d.color().a - kDentStep;
    d.setColor(faded(a));
    if (!(a > kFadedOut)) break;
    co_await wait(0.1f);
  }
  find("machineSound").stopSound();
  stopTweens(find("dentMachine"));  // the shake ends where it stands
  find(dent).setColor(kHidden);
  co_await wait(0.5f);
  if (!last) {
    tween(find("dentMachine"), moveXY(kSecondDent.x, kSecondDent.y, linear(1.0f)));
    co_await wait(1.0f);
    find("ind2").setColor(kShown);
    find("btnMachine").setButtonEnabled(true);
    co_return;
  }
  tween(find("dentMachine"), moveY(kMachineDown, linear(1.0f)));
  co_await wait(1.0f);
  tween(find("stainRemover"), moveX(kRemoverIn, eased(1.0f, Ease::OutElastic)));
  co_await wait(1.0f);
  find("ind3").setColor(kShown);
  level::makeDraggable(*this, "stainRemover");
}

// [SECTION] Stains

void Scene_03::stains() {
  finalCelebrations();
  tween(find("stainRemover"), moveX(kRemoverOut, linear(1.0f, "showGlassCutter")));
}

// [SECTION] Glass cutting

Sequence Scene_03::showGlassCutter() {
  co_await wait(1.0f);
  tween(find("glassCutter"), moveX(kCutterIn, linear(1.0f)));
  co_await wait(1.0f);
  find("ind4").setColor(kShown);
  find("btnCutter").setButtonEnabled(true);
}

void Scene_03::btnCutter() {
  cutterMachineCount += 1;
  find("cuttingSound").playSound();
  SceneObject button = find("btnCutter");
  button.setSpriteFrame(kCutterOn);
  button.setButtonEnabled(false);
  if (cutterMachineCount == 1) {
    find("ind4").setColor(kHidden);
    startSequence("cutGlassLeft");
  }
  if (cutterMachineCount == 2) {
    find("ind5").setColor(kHidden);
    startSequence("cutGlassRight");
  }
}

Sequence Scene_03::cutGlassLeft() { return cut(false); }
Sequence Scene_03::cutGlassRight() { return cut(true); }

// The cutter shakes as it runs along the drawn path round one broken half;
// the half then falls away. After the left half the cutter moves over to the
// right one and waits for a tap; after the right half it leaves and the rack
// brings the new glass.
Sequence Scene_03::cut(bool last) {
  SceneObject cutter = find("glassCutter");
  // The wheel leaves a bright cut line on the glass as it goes.
  SceneObject line = find(last ? "cutLine2" : "cutLine1");
  line.playParticles();
  tween(cutter, shakeScale(kShake, shaking()));
  tween(cutter, movePath(last ? "path2" : "path1", linear(kCutTime)));
  co_await wait(kCutTime);
  // The move takes its last step in this frame, after the sequences: one
  // more frame lets it reach the path's end (the cut closes) before it stops.
  co_await wait(0.0f);
  if (last) {
    find("glassDamage2").addBody3D();
  } else {
    find("glassDamage1").addBody2D();
  }
  // The cut piece falls away, and its line with it.
  line.stopParticles();
  line.setActive(false);
  find("btnCutter").setSpriteFrame(kCutterOff);
  stopTweens(find("glassCutter"));
  find("cuttingSound").stopSound();
  if (last) finalCelebrations();
  co_await wait(1.0f);
  if (!last) {
    tween(find("glassCutter"), moveX(kSecondCut, linear(1.0f)));
    co_await wait(1.0f);
    find("ind5").setColor(kShown);
    find("btnCutter").setButtonEnabled(true);
    co_return;
  }
  tween(find("glassCutter"), moveX(kCutterOut, linear(1.0f)));
  co_await wait(1.0f);
  find("arrivalSound").playSound();
  tween(find("glassBase"), moveX(kBaseIn, eased(2.0f, Ease::OutElastic)));
  co_await wait(2.0f);
  level::makeDraggable(*this, "glass1");
}

// [SECTION] New glass and the end

void Scene_03::glass1() {
  tween(find("glass1"), moveXY(kGlass1Fitted.x, kGlass1Fitted.y, {.time = 1.0f, .ease = Ease::Linear, .local = true}));
  level::makeDraggable(*this, "glass2");
}

void Scene_03::glass2() {
  tween(find("glass2"), moveXY(kGlass2Fitted.x, kGlass2Fitted.y,
                               {.time = 1.0f, .ease = Ease::Linear, .local = true, .onComplete = "glass2Action"}));
}

Sequence Scene_03::glass2Action() {
  co_await wait(0.2f);
  SceneObject bus = find("bus");
  find("glass1").setParent(bus);
  find("glass2").setParent(bus);
  co_await wait(0.3f);
  tween(find("glassBase"), moveX(kBaseOut, linear(1.0f)));
  co_await wait(1.0f);
  finalCelebrations2();
}

void Scene_03::finalCelebrations2() {
  tween(find("textGreat"), scaleXY(1.0f, 1.0f, eased(0.5f, Ease::OutBounce)));
  find("greatSound").playSound();
  invoke("shownextButton", 3.0f);
}

void Scene_03::shownextButton() { level::showNextButton(*this, "textGreat"); }

void Scene_03::next() { loadNextScene(*this); }

}  // namespace bw
