#include "app/game_ads.h"

namespace bw {

void setupGameAds(Runtime& runtime) { (void)runtime; }
void pumpGameAds(Runtime& runtime, double dt) {
  (void)runtime;
  (void)dt;
}
void shutdownGameAds() {}

}  // namespace bw
