// GameLoading: see game_loading.h.
#include "shell/game_loading.h"

#include "ads/google_admob_controller.h"
#include "state/game_context.h"

namespace bw {
namespace {

constexpr float kNextDelay = 6.0f;  // seconds on the loading screen, ad or no ad

}  // namespace

void GameLoading::start() {
  // The controller lives from the game's first scene on. Without one (this
  // scene started on its own) there is no ad, but the child still moves on.
  if (GoogleAdMobController* ads = GoogleAdMobController::Instance()) ads->ShowInterstitialAd();
  invoke("next", kNextDelay);
}

void GameLoading::next() { loadNextScene(*this); }

}  // namespace bw
