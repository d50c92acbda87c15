// AdmobNative: see admob_native.h.
#include "ads/admob_native.h"

#include "ads/event_binding.h"
#include "platform/core/log.h"
#include "state/game_context.h"

namespace bw {
namespace {

// Polls for a native ad while the panel content is hidden and, once one loads, copies its pictures
// and texts into scene objects and registers those objects with the ad. The repeating call set up
// in start runs Requestnative, whose loader answers through one of two handlers: success shows the
// panel, failure hides it. The panel's active flag is the state they share, and it decides whether
// a tick asks again.
constexpr float kFirstRequest = 0.5f;  // seconds after the scene starts
// Ticks fall 0.5, 2.5, 4.5 seconds after start and so on; they are not cancelled when an ad
// arrives, they just return early.
constexpr float kRequestPeriod = 2.0f;

}  // namespace

AdmobNative::AdmobNative() : alive_(std::make_shared<int>(0)) {}

AdmobNative*& AdmobNative::Instance() { return GameContext::current().nativeAd; }

void AdmobNative::awake() { Instance() = this; }

void AdmobNative::start() {
  ads::MobileAds::initialize(AppId);
  // A panel authored with its content showing never asks for an ad.
  if (!find(NativePanelChild).activeSelf()) invokeRepeating("Requestnative", kFirstRequest, kRequestPeriod);
}

void AdmobNative::onDestroy() {
  // A newer panel may have taken the slot in its awake, so only the current holder clears it.
  if (Instance() == this) Instance() = nullptr;
  alive_.reset();
}

void AdmobNative::Requestnative() {
  if (find(NativePanelChild).activeSelf()) return;  // an ad is showing
  loader_ = std::make_unique<ads::AdLoader>(NativeAdId);
  // Both handlers are subscribed before loadAd, so even an immediate answer would be heard.
  loader_->onNativeAdLoaded().subscribe(bindWhileAlive(this, alive_, &AdmobNative::HandleOnUnifiedNativeAdLoaded));
  loader_->onAdFailedToLoad().subscribe(bindWhileAlive(this, alive_, &AdmobNative::HandleNativeAdFailedToLoad));
  loader_->loadAd(AdRequestBuild());
}

ads::AdRequest AdmobNative::AdRequestBuild() const { return {}; }

void AdmobNative::HandleOnUnifiedNativeAdLoaded(const ads::AdSender&, const ads::NativeAdEventArgs& args) {
  // Sharing ownership keeps the ad alive after the event's arguments are gone.
  adNative = args.nativeAd;
  DisplayAd(adNative);
}

void AdmobNative::DisplayAd(const std::shared_ptr<ads::NativeAd>& ad) {
  if (!ad) return;
  find(NativePanelChild).setActive(true);
  const std::string& icon = ad->iconTexture();
  const std::string& choices = ad->adChoicesLogoTexture();
  const std::vector<std::string>& images = ad->imageTextures();
  if (!images.empty()) {
    // Only the first picture is used; front() on an empty list would be undefined, hence the
    // check.
    SceneObject body = find(BodyImage);
    body.setRawImage(images.front());
    ad->registerImageGameObjects({body});
  }
  // A part the ad lacks leaves its element empty (nothing drawn).
  find(adIcon).setRawImage(icon);
  find(adChoices).setRawImage(choices);
  find(adHeadline).setText(ad->headlineText());
  find(adAdvertiser).setText(ad->advertiserText());
  find(adCallToAction).setText(ad->callToActionText());
  ad->registerIconImageGameObject(find(adIcon));
  ad->registerAdChoicesLogoGameObject(find(adChoices));
  ad->registerHeadlineTextGameObject(find(adHeadline));
  ad->registerCallToActionGameObject(find(adCallToAction));
  ad->registerAdvertiserTextGameObject(find(adAdvertiser));
}

void AdmobNative::HandleNativeAdFailedToLoad(const ads::AdSender&, const ads::AdErrorEventArgs& args) {
  std::string text = "Native ad failed to load: " + args.message;
  logInfo(text);
  // The headline is inside the panel content, so the text is never shown.
  find(adHeadline).setText(text);
  // With the content hidden, the next tick passes the check in Requestnative and asks again.
  find(NativePanelChild).setActive(false);
}

}  // namespace bw
