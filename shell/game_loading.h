// GameLoading: the loading scene between level 1 and level 2 (and on the way
// back from the end screen's play again). It asks the ad controller for the
// primary network's interstitial and moves on to level 2 six seconds after it
// started, whatever the ad did. What the child sees meanwhile is authored
// content (assets/scenes/loading.json); no script here reacts to input.
#pragma once

#include "platform/core/script.h"

namespace bw {

class GameLoading : public Script<GameLoading> {
 public:
  static constexpr std::string_view kClassName = "GameLoading";
  static auto methods() {
    static const Method<GameLoading> table[] = {method("next", &GameLoading::next)};
    return std::span(table);
  }

  void start() override;
  /// Load level 2.
  void next();
};

}  // namespace bw
