// Ad events reach a script only while it lives: the SDK may deliver an event
// after the script's object is gone (a scene load), so each handler holds a
// weak token that the script drops in onDestroy.
#pragma once

#include <memory>

#include "platform/ads/primary_ads.h"

namespace bw {

template <class Self, class Args>
typename ads::AdEvent<Args>::Handler bindWhileAlive(Self* self, const std::shared_ptr<int>& alive,
                                                    void (Self::*handler)(const ads::AdSender&, const Args&)) {
  return [self, token = std::weak_ptr<int>(alive), handler](const ads::AdSender& sender, const Args& args) {
    if (!token.expired()) (self->*handler)(sender, args);
  };
}

}  // namespace bw
