// Simulator backends: the media layer (screenshots) and the offline test ad
// networks each contribute hooks; this file chains them.
#include "app/sim_setup.h"

#include "app/sim_ads.h"
#include "app/sim_media.h"

namespace bw {

SimHooks makeSimHooks() {
  SimHooks media = makeMediaSimHooks();
  SimHooks ads = makeAdSimHooks();
  SimHooks all;
  all.setup = [media, ads](Runtime& rt, const SimOptions& o) {
    if (media.setup) media.setup(rt, o);
    if (ads.setup) ads.setup(rt, o);
  };
  all.beforeFrame = [media, ads](Runtime& rt) {
    if (media.beforeFrame) media.beforeFrame(rt);
    if (ads.beforeFrame) ads.beforeFrame(rt);
  };
  all.screenshot = media.screenshot;
  all.closeAd = ads.closeAd;
  all.teardown = [media, ads] {
    if (ads.teardown) ads.teardown();
    if (media.teardown) media.teardown();
  };
  return all;
}

}  // namespace bw
