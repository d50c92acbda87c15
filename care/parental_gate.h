// The parental gate: before the game leaves for a web address (the store
// page of rate-us), a grown-up answers a small multiplication. A full-screen
// panel asks it in words and digits ("What is seven times six?", "7 × 6 = ?")
// with four big numbers to tap. The right one opens the address; a wrong
// one, the close mark, or 10 s without any input closes the panel and opens
// nothing. Other taps on the panel do nothing, and nothing reaches the scene
// while it is up. One gate at a time: requests while it is up are ignored.
//
// PLATFORM: any; plain C++ on the runtime's public face. It draws through the
//   Gate overlay layer (camera space, laid out for a camera half-height of 3
//   and scaled to the scene's), takes the pointer through that layer's filter
//   and counts its timeout on the frame's clock (a FrameObserver).
// SETTING: "parentalGate" (on unless "false"); read at each request.
// TRACE: {"ev":"gate","op":"shown"|"passed"|"failed"|"timeout","url":"..."};
//   the address's own "url" event follows "passed" only.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/core/backends.h"
#include "platform/core/math.h"

namespace bw {

class Runtime;

class ParentalGate final : public FrameObserver {
 public:
  static constexpr double kTimeout = 10.0;  // seconds without input
  static constexpr int kChoices = 4;

  /// `open` leaves for the address once the grown-up has answered.
  ParentalGate(Runtime& runtime, std::function<void(const std::string& url)> open);
  ~ParentalGate() override;
  ParentalGate(const ParentalGate&) = delete;
  ParentalGate& operator=(const ParentalGate&) = delete;

  /// Whether requests ask first: the "parentalGate" setting.
  bool enabled() const;
  /// Ask for `url`: the panel comes up (or, with the gate off, it opens now).
  void request(const std::string& url);
  /// Advance the gate's clock by one frame.
  void tick(double dt);
  void frameBegins(double dt) override { tick(dt); }

  bool shown() const { return shown_; }
  /// The question on the panel, and the numbers offered, left to right.
  int factorA() const { return a_; }
  int factorB() const { return b_; }
  const std::array<int, kChoices>& choices() const { return choices_; }
  /// Where each number and the close mark can be tapped (camera space).
  Rect choiceArea(int index) const;
  Rect closeArea() const;

  /// Answer as a tap on the right number (or on a wrong one) would.
  void answer(bool right);

 private:
  void show(const std::string& url);
  void finish(const char* op);
  void draw();
  bool filter(const PointerEvent& e, Vec2 world);
  float scale() const;  // camera half-height / 3

  Runtime& runtime_;
  std::function<void(const std::string&)> open_;
  bool shown_ = false;
  std::string url_;
  int a_ = 0, b_ = 0;
  std::array<int, kChoices> choices_{};
  double idle_ = 0.0;  // seconds since the last input while shown
  int pressed_ = -2;   // what the press began on: a choice, -1 the close mark, -2 nothing
};

}  // namespace bw
