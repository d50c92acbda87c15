// The drawn paths a level moves a machine along. A path move jumps to the
// path's first point, so each path must begin where the walker stands when
// its walk starts, and it must keep to the outline of the piece it works on.
// The scene checker holds the authored scenes to these.
#pragma once

#include <optional>

namespace bw {

struct PathWalk {
  const char* path = nullptr;    // the scene's path
  const char* walker = nullptr;  // the object that walks it
  // Where the walker stands as the walk starts: the axes its move there
  // names; an axis not named is where it was authored, or, after an earlier
  // walk, that path's last point.
  std::optional<float> startX, startY;
  const char* after = nullptr;    // the walk before this one, or none
  const char* outline = nullptr;  // the piece whose edge the path follows
};

}  // namespace bw
