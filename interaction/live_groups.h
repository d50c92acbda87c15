// The moments of a level: what a child can press or drag at the same time,
// and where the level has put things then. A tool that arrives by a move
// waits where the move ends; a rack's buttons ride the rack in. The scene
// checker holds the authored scenes to these: the hit areas of the things
// live in one moment never overlap (a press in the overlap would go to only
// one of them), and everything a moment places or makes live shows wholly on
// the 16:9 stage. Things live in different moments (tools that come one
// after another) may share the same spot.
#pragma once

#include <optional>

#include "interaction/rule_data.h"

namespace bw {

// Where a thing stands in a moment (world units): the axes its move there
// names; an axis not named is where it was authored, shifted by dx or dy
// when what it stands on has moved (the bus on the jack). Its children go
// with it. `flipped`: its y scale turned over (a pumped handle).
struct LivePlace {
  const char* object = nullptr;
  std::optional<float> x{}, y{};
  float dx = 0.0f, dy = 0.0f;
  bool flipped = false;
};

struct LiveGroup {
  const char* moment = nullptr;      // what the child is doing, for the report
  FixedList<LivePlace, 3> places{};  // where the level has put things by then
  FixedList<const char*, 8> live{};  // what a child can press or drag then
};

}  // namespace bw
