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
// The parent's corner (parents_corner.h) is reached like a web address: the
// menu's parent's button opens kParentsCornerAddress (platform/core/url.h),
// the gate asks first, and once it is passed this object opens the corner
// instead of leaving the game.
#pragma once

#include "care/hints.h"
#include "care/parental_gate.h"
#include "care/parents_corner.h"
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
  ParentsCorner& corner() { return corner_; }
  const ParentsCorner& corner() const { return corner_; }

 private:
  Runtime& runtime_;
  TouchFeedback touch_;
  ParentsCorner corner_;
  ParentalGate gate_;
  IdleHints hints_;
};

}  // namespace bw
