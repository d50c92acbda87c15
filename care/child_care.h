// The child-care features, installed together on one runtime: touch sounds
// for every press, the idle hints' hand and the parental gate in front of
// every web address. Each is one file that reads alone (touch_feedback.h,
// hints.h, parental_gate.h) and rides on the runtime's public face; this
// object owns them, wires the gate in as the runtime's URL guard and tells
// the hints when the gate covers the scene.
//
// Create it after the runtime and destroy it before; the game, the simulator
// and the tests install it the same way, so what a player sees is what the
// simulator traces.
//
// Next here: the parent's corner (a panel behind the gate with switches for
// music, sounds, hints and touch sounds). It becomes one more file,
// care/parents_corner.{h,cpp}, owned here; it asks the gate first (the
// gate's "passed" path, its open callback generalised from an address to an
// action) and writes the "hints", "touchFeedback" (read at each use already),
// "music" and "sounds" settings (docs/architecture.md, section 9).
#pragma once

#include "care/hints.h"
#include "care/parental_gate.h"
#include "care/touch_feedback.h"

namespace bw {

class Runtime;

class ChildCare {
 public:
  explicit ChildCare(Runtime& runtime);
  ~ChildCare();
  ChildCare(const ChildCare&) = delete;
  ChildCare& operator=(const ChildCare&) = delete;

  ParentalGate& gate() { return gate_; }
  const ParentalGate& gate() const { return gate_; }
  const IdleHints& hints() const { return hints_; }

 private:
  Runtime& runtime_;
  TouchFeedback touch_;
  ParentalGate gate_;
  IdleHints hints_;
};

}  // namespace bw
