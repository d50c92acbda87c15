// Where the level scripts leave their tools and racks once done with them.
// A leaving move names one axis; the other keeps whatever the child's drag
// left. The scene checker holds the authored scenes to these: along the
// named axis a parked thing rests wholly off the stage, never half on screen
// or over a button, wherever the other axis left it.
#pragma once

#include <optional>

namespace bw {

struct RestPlace {
  const char* object = nullptr;
  std::optional<float> x, y;  // the axis its leaving move names
  float rotation = 0.0f;      // degrees about z, when it leaves turned
};

}  // namespace bw
