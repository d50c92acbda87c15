// What the runtime_*.cpp files share and nobody else needs. Include it from
// those files only, after runtime.h.
#pragma once

#include "platform/core/runtime.h"

namespace bw {

/// The object's drawn rectangle in its own space, or false if it draws
/// nothing (runtime_transform.cpp; hit tests use it too).
bool localRect(const ObjectRecord& o, Rect& r, DrawnPart part = DrawnPart::Primary);

// Calls fn on each script of the object until the object goes or is marked
// for destruction; scripts added meanwhile wait for the next pass.
template <class F>
void Runtime::forEachScript(ObjectId id, F&& fn) {
  ObjectRecord* o = get(id);
  if (!o) return;
  size_t n = o->scripts.size();
  for (size_t i = 0; i < n; ++i) {
    o = get(id);
    if (!o || o->destroyPending || i >= o->scripts.size()) return;
    fn(*o->scripts[i]);
  }
}

}  // namespace bw
