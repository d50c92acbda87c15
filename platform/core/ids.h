// Object identity. An ObjectId is an index into the runtime's object table
// plus the generation of that slot, so a handle to a destroyed object can
// never reach whatever object reuses the slot later.
#pragma once

#include <cstdint>

namespace bw {

struct ObjectId {
  int32_t index = -1;
  uint32_t generation = 0;

  bool isNull() const { return index < 0; }
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

}  // namespace bw
