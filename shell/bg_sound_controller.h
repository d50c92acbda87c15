// BgSoundController: keeps the first music object the player meets playing
// through every later scene. The music itself is the authored sound source
// on the same object; this component only keeps it alive.
#pragma once

#include "platform/core/script.h"

namespace bw {

class BgSoundController : public Script<BgSoundController> {
 public:
  static constexpr std::string_view kClassName = "BgSoundController";

  /// The music component being kept alive in this run (its GameContext
  /// holds it), or none.
  static BgSoundController* Instance();

  void awake() override;
  void onDestroy() override;
};

}  // namespace bw
