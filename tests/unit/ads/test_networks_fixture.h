// A runtime without a scene with our test networks on it, for the tests that
// drive the networks through the SDK calls (and, where they say so, the
// network interface itself), plus small readers of the overlay.
#pragma once

#include <string>

#include "platform/ads/ad_networks.h"
#include "platform/ads/test_networks.h"
#include "tests/unit/ads/ads_test_support.h"

namespace bw::test {

inline constexpr double kFrame = 1.0 / 60.0;  // seconds

// The networks are installed for the SDK calls while the fixture lives.
struct Networks {
  explicit Networks(ads::TestNetworkConfig config = {}) : rt(registry), net(rt, config) {
    rt.setTrace(&trace);
    ads::installAdNetworks(&net, &net);
  }
  ~Networks() { ads::removeAdNetworks(&net, &net); }
  void pumpFor(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) net.pump(kFrame);
  }
  ScriptRegistry registry;
  Trace trace;
  Runtime rt;
  ads::TestAdNetworks net;
};

inline bool overlayHasText(const Runtime& rt, const std::string& text) {
  for (const OverlayItem& item : rt.overlay()) {
    if (item.kind == OverlayItem::Kind::Text && item.text == text) return true;
  }
  return false;
}

/// A point as an input script writes it: "x,y".
inline std::string at(Vec2 p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace bw::test
