// The parental gate: before the game leaves the child's hands (a web address
// such as the store page of rate-us, or an ad's click), a grown-up answers a
// small multiplication with a two-digit answer. A full-screen panel asks it
// in words and digits ("What is seven times six?", "7 × 6 = ?") above a
// digit pad: the grown-up types the answer, which shows in a box beside the
// question, and presses OK (the clear key starts the typing again). The
// right answer lets the action through; a wrong one, OK before two digits,
// the close mark, or 10 s without any input closes the panel and lets
// nothing through. After a failed gate every request is ignored for 10 s,
// so a child tapping the same button again and again gets nowhere. Other
// taps on the panel do nothing, and nothing reaches the scene while it is
// up. One gate at a time: requests while it is up are ignored.
//
// A child tapping at random passes about one gate in three hundred: the
// first two keys hit must be the two digits (12 keys: 1 in 144), and OK must
// come before the close mark (a test measures it: 2 of 1,000).
//
// PLATFORM: any; plain C++ on the runtime's public face. It draws through the
//   Gate overlay layer (camera space, laid out for a camera half-height of 3
//   and scaled to the scene's; the dim covers the whole window, pillarbox and
//   letterbox bars included), takes the pointer through that layer's filter
//   and counts its timeout on the frame's clock (a FrameObserver). Each press
//   on the panel is told to the runtime (pressTaken: a key or the close mark
//   works), so the touch sounds answer it.
// SETTING: "parentalGate" (on unless "false"); read at each request.
// TRACE: {"ev":"gate","op":"shown"|"passed"|"failed"|"timeout","url":"..."};
//   "url" is the address, or what else asked (an ad's click: "ad:banner").
//   What the action does follows "passed" only (an address: its "url" event).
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
  static constexpr double kTimeout = 10.0;         // seconds without input
  static constexpr double kQuietAfterFail = 10.0;  // seconds of ignored requests after a failed gate
  static constexpr int kDigits = 2;                // every answer has two digits
  // The pad's keys: 0-9 are the digits, then these two.
  static constexpr int kClearKey = 10;
  static constexpr int kOkKey = 11;
  static constexpr int kKeys = 12;

  /// `open` leaves for an address once the grown-up has answered.
  ParentalGate(Runtime& runtime, std::function<void(const std::string& url)> open);
  ~ParentalGate() override;
  ParentalGate(const ParentalGate&) = delete;
  ParentalGate& operator=(const ParentalGate&) = delete;

  /// Whether requests ask first: the "parentalGate" setting.
  bool enabled() const;
  /// Ask for `url`: the panel comes up (or, with the gate off, it opens now).
  void request(const std::string& url);
  /// Ask before `passed` runs; `what` names it in the trace. With the gate
  /// off it runs now. Otherwise exactly one of the two runs: `passed` once a
  /// grown-up has answered, `failed` (when given) when the gate closes
  /// without a pass, or at once when the request is ignored (a gate is up,
  /// or it is quiet after a failure).
  void ask(const std::string& what, std::function<void()> passed, std::function<void()> failed = {});
  /// Advance the gate's clock by one frame.
  void tick(double dt);
  void frameBegins(double dt) override { tick(dt); }

  bool shown() const { return shown_; }
  /// Whether requests are ignored now (for a while after a failed gate).
  bool quiet() const;
  /// The question on the panel, and what has been typed so far.
  int factorA() const { return a_; }
  int factorB() const { return b_; }
  const std::string& typed() const { return typed_; }
  /// Where each key (kClearKey, kOkKey, 0-9), the close mark and the whole
  /// card can be tapped (camera space).
  Rect keyArea(int key) const;
  Rect closeArea() const;
  Rect cardArea() const;

  /// Answer as typing the right answer (or a wrong one) and OK would.
  void answer(bool right);

 private:
  void show(const std::string& what, std::function<void()> passed, std::function<void()> failed);
  void finish(const char* op);
  void press(int key);
  void draw();
  bool filter(const PointerEvent& e, Vec2 world);
  float scale() const;  // camera half-height / 3

  Runtime& runtime_;
  std::function<void(const std::string&)> open_;
  bool shown_ = false;
  std::string what_;
  std::function<void()> passed_, failed_;
  int a_ = 0, b_ = 0;
  std::string typed_;
  double idle_ = 0.0;       // seconds since the last input while shown
  double failedAt_ = -1e9;  // clock time of the last failed gate
  int pressed_ = -3;        // what the press began on: a key, -1 the close mark, -2 the card, -3 nothing
};

}  // namespace bw
