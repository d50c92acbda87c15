// A named point list of a scene: what a path move follows.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bw {

struct Path {
  std::string name;
  std::vector<Vec3> points;
};

}  // namespace bw
