// Hints for a child who is stuck: after 8 s without input the game's hint
// source (its rule tables, through the script registry) names the next move
// and a friendly hand shows it in the Hint overlay layer: it glides from the
// tool to the middle of its target area and back, or taps the button to
// press. It comes again every 8 s until the child touches the screen, never
// while a finger is down (the idle clock starts on its release), never while
// something covers the scene (a full-screen ad, or whatever the `covered`
// test given at construction reports: the parental gate), and not with the
// "hints" setting off. Nothing in the scene changes.
//
// PLATFORM: any; plain C++ on the runtime's public face (a FrameObserver).
// SETTING: "hints" (on unless "false"); read every frame.
// TRACE: {"ev":"hint","target":"...","object":"..."} when a hand appears:
//   "target" the area or button the hand points at, "object" what the child
//   moves or presses (the tool for a drag, the button itself for a tap).
#pragma once

#include <functional>
#include <optional>

#include "platform/core/backends.h"
#include "platform/core/hints.h"

namespace bw {

class Runtime;

class IdleHints final : public FrameObserver {
 public:
  static constexpr double kIdleBeforeHint = 8.0;  // seconds, and between hints

  /// `covered` answers whether another feature is in front of the scene.
  explicit IdleHints(Runtime& runtime, std::function<bool()> covered = {});
  ~IdleHints() override;
  IdleHints(const IdleHints&) = delete;
  IdleHints& operator=(const IdleHints&) = delete;

  void pointerSeen(const PointerEvent& e) override;
  void scriptsRan(double dt) override;

  /// The move the hand shows now, if any.
  const std::optional<HintPlan>& showing() const { return plan_; }

 private:
  void reset();
  void draw();

  Runtime& runtime_;
  std::function<bool()> covered_;
  double idle_ = 0.0;  // seconds without input
  double next_ = 0.0;  // idle time of the next hint
  std::optional<HintPlan> plan_;
  double t_ = 0.0;           // seconds into the shown hint
  bool fingerDown_ = false;  // between a press and its release, whoever took them
};

}  // namespace bw
