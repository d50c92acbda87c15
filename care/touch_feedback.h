// Touch feedback: every touch gets an answer. A press on a button that
// works plays its tap sound ("tap" unless the scene names another); a press
// on a button that is off, or on a thing that does nothing when pressed,
// plays a soft "not_yet", at most one per 0.3 s. A tool answers with its own
// pick-up sound, and empty space stays quiet. Nothing a script sees changes.
//
// PLATFORM: any; plain C++ on the runtime's public face (a FrameObserver
//   hearing each press before the pressed object's scripts do).
// SETTING: "touchFeedback" (on unless "false"), and "sounds" (every sound but
//   the music; on unless "false"); both read at each press.
// TRACE: {"ev":"sound","obj":"tap","op":"play","feedback":true} (the clip
//   played as "obj").
#pragma once

#include "platform/core/backends.h"

namespace bw {

class Runtime;

class TouchFeedback final : public FrameObserver {
 public:
  static constexpr const char* kTapClip = "tap";
  static constexpr const char* kNotYetClip = "not_yet";
  static constexpr float kTapVolume = 0.7f;
  static constexpr float kNotYetVolume = 0.6f;
  static constexpr double kNotYetGap = 0.3;  // seconds: at most one "not yet" per gap

  explicit TouchFeedback(Runtime& runtime);
  ~TouchFeedback() override;
  TouchFeedback(const TouchFeedback&) = delete;
  TouchFeedback& operator=(const TouchFeedback&) = delete;

  void pressReached(ObjectId pressed) override;

 private:
  Runtime& runtime_;
  double lastNotYet_ = -1e9;
};

}  // namespace bw
