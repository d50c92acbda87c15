// End: the last scene. The repaired bus drives in with its horn and spinning
// wheels, the mascot and the closing text arrive, two highlights start to
// blink, the home and play-again buttons drop in, and a cheer with confetti
// opens both buttons. Home leads to the main menu; play again to the loading
// scene and on to level 2.
#pragma once

#include "platform/core/script.h"

namespace bw {

class End : public Script<End> {
 public:
  static constexpr std::string_view kClassName = "End";
  static auto methods() {
    static const Method<End> table[] = {
        method("endScene", &End::endScene),
        method("blinkEffect", &End::blinkEffect),
        method("homeButton", &End::homeButton),
        method("reloadButton", &End::reloadButton),
    };
    return std::span(table);
  }

  static auto lookups() {
    using N = Needs;
    static const Lookup table[] = {
        {"bus", N::Sprite},          {"tyre1", N::Sprite},
        {"tyre2", N::Sprite},        {"character", N::Sprite},
        {"text", N::Sprite},         {"blink1", N::Sprite},
        {"blink2", N::Sprite},       {"homeButton", N::Button},
        {"reloadButton", N::Button}, {"hornSound", N::Sound},
        {"arrivalSound", N::Sound},  {"btnArrival", N::Sound},
        {"cong", N::Sound},          {"FinalParticles", N::Particles},
    };
    return std::span(table);
  }

  void start() override;
  Sequence endScene();
  Sequence blinkEffect();
  void homeButton();
  void reloadButton();

  float time = 0.0f;  // seconds: length of the blink phase under way
};

}  // namespace bw
