// Kivra's calls: forwards to the installed Kivra network.
//
// PLATFORM: any; plain C++.
#include "platform/ads/kivra.h"

#include "platform/ads/ad_networks.h"

namespace bw::ads {
namespace {

constexpr bool kChildAudience = true;  // every player of Bus Workshop is a child

}  // namespace

const char* showResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  return "failed";
}

void Kivra::addListener(KivraListener* listener) { kivraNetwork().addListener(listener); }
void Kivra::removeListener(KivraListener* listener) { kivraNetwork().removeListener(listener); }
void Kivra::initialize(const std::string& gameId, bool testMode) {
  kivraNetwork().initialize(gameId, testMode, kChildAudience);
}
bool Kivra::isReady() {
  KivraNetwork& net = kivraNetwork();
  return net.isReady(net.defaultPlacement());
}
bool Kivra::isReady(const std::string& placementId) { return kivraNetwork().isReady(placementId); }
void Kivra::show() {
  KivraNetwork& net = kivraNetwork();
  net.show(net.defaultPlacement());
}
void Kivra::show(const std::string& placementId) { kivraNetwork().show(placementId); }

}  // namespace bw::ads
