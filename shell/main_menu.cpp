// MainMenu: see main_menu.h. Only the end point of each arrival is fixed;
// start positions are authored in the scene, off-screen.
#include "shell/main_menu.h"

#include "interaction/attention_effects.h"
#include "platform/core/url.h"
#include "state/game_context.h"

namespace bw {
namespace {

constexpr float kWheelSpinTarget = -1500.0f;  // degrees; far enough to spin for the whole drive
constexpr float kWheelSpinSpeed = 200.0f;     // degrees per second
const char* const kDefaultStoreHost = "play.google.com";

}  // namespace

void MainMenu::start() { startSequence("mainMenuAction"); }

Sequence MainMenu::mainMenuAction() {
  // t = 0: buttons wait; the van drives in with spinning wheels and its horn.
  find("playButton").setButtonEnabled(false);
  find("rateusButton").setButtonEnabled(false);
  TweenOptions spin{.speed = kWheelSpinSpeed, .ease = Ease::Linear, .loop = LoopKind::Loop};
  tween(find("tyre1"), rotateZ(kWheelSpinTarget, spin));
  tween(find("tyre2"), rotateZ(kWheelSpinTarget, spin));
  tween(find("van"), moveX(1.650401f, {.time = 3.0f, .ease = Ease::Linear}));
  find("hornSound").playSound();
  co_await wait(3.0f);

  // t = 3.0: the wheels stop where they are; the title drops in.
  stopTweens(find("tyre1"));
  stopTweens(find("tyre2"));
  find("arrivalSound").playSound();
  tween(find("title"), moveY(1.470357f, {.time = 1.5f, .ease = Ease::OutElastic}));
  co_await wait(1.5f);

  // t = 4.5
  tween(find("tools"), moveX(3.555864f, {.time = 0.5f, .ease = Ease::OutElastic}));
  co_await wait(0.5f);

  // t = 5.0
  find("tools").addComponent<ArrowEffect>();
  tween(find("can"), moveX(-3.890081f, {.time = 0.5f, .ease = Ease::OutElastic}));
  co_await wait(0.5f);

  // t = 5.5
  find("btnArrival").playSound();
  tween(find("rateusButton"), moveX(-4.306047f, {.time = 1.0f, .ease = Ease::OutElastic}));
  co_await wait(0.5f);

  // t = 6.0: play becomes pressable while it is still arriving.
  find("playButton").setButtonEnabled(true);
  find("rateusButton").addComponent<ButtonEffect>();
  find("btnArrival").playSound();
  tween(find("playButton"), moveY(0.8702118f, {.time = 2.0f, .ease = Ease::OutElastic}));
  co_await wait(2.0f);

  // t = 8.0
  find("playButton").addComponent<ButtonEffect>();
  find("rateusButton").setButtonEnabled(true);
  find("arrivalSound").playSound();
  tween(find("character"), moveX(-3.0f, {.time = 1.0f, .ease = Ease::OutElastic}));
  co_await wait(1.0f);

  // t = 9.0
  find("character").addComponent<ArrowEffect>();
}

void MainMenu::playButton() { loadNextScene(*this); }

std::string MainMenu::storeAddress(const Settings& settings) {
  std::string host = settings.get("storeHost", kDefaultStoreHost);
  // The host is ours, but a hand-edited settings file must not turn the link
  // into something else: anything but a plain host name falls back.
  if (!isPlainHost(host)) {
    logWarning("settings: storeHost \"" + host + "\" is not a plain host name; using " + kDefaultStoreHost);
    host = kDefaultStoreHost;
  }
  return "https://" + host + "/store/apps/details?id=" + percentEncode(settings.get("packageId"));
}

void MainMenu::rateusButton() {
  // Nothing is awaited and no answer is read: the menu goes on as it is.
  openUrl(storeAddress(settings()));
}

void MainMenu::parentButton() { openUrl(std::string(kParentsCornerAddress)); }

}  // namespace bw
