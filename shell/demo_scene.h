// DemoScene: the runtime's show-and-tell. A star flies in along a path, a
// button drops in with a springy ease, the star pulses, and every tap on the
// button spins the star once and plays a cheer. Used by the README's first
// command and by the simulator's own tests.
#pragma once

#include "platform/core/script.h"

namespace bw {

class DemoScene : public Script<DemoScene> {
 public:
  static constexpr std::string_view kClassName = "DemoScene";
  static auto methods() {
    static const Method<DemoScene> table[] = {
        method("intro", &DemoScene::intro),
        method("spinButton", &DemoScene::spinButton),
        method("starArrived", &DemoScene::starArrived),
        method("twinkle", &DemoScene::twinkle),
    };
    return std::span(table);
  }
  static auto fields() {
    static const Field<DemoScene> table[] = {
        field("spinDegrees", &DemoScene::spinDegrees),
    };
    return std::span(table);
  }

  void start() override;
  Sequence intro();
  void spinButton();
  void starArrived();
  void twinkle();

  // Half a turn per tap, clockwise: a rotate-to more than half a turn away is
  // brought one turn closer, so a whole turn would not move at all.
  float spinDegrees = -180.0f;
  int32_t taps = 0;
};

}  // namespace bw
