// Touch feedback: every touch gets an answer, in its press frame. A press
// on a button that works plays its tap sound ("tap" unless the scene names
// another), as does a press a panel in front of the scene takes where
// something will happen (a key of the parental gate, an ad's close button or
// content). A press where nothing can happen (a button that is off, a thing
// that does nothing when pressed, scenery, empty space, an ad card or the
// gate's panel beside its keys) plays a soft "not_yet", at most one per
// 0.3 s. A tool answers with its own pick-up sound. Nothing a script sees
// changes.
//
// PLATFORM: any; plain C++ on the runtime's public face (a FrameObserver
//   hearing each press before the pressed object's scripts do, and each
//   press a pointer filter takes).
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
  void pressTaken(bool works) override;

 private:
  bool on() const;
  void play(const std::string& clip, float volume);
  void notYet();

  Runtime& runtime_;
  double lastNotYet_ = -1e9;
};

}  // namespace bw
