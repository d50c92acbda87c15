// Touch feedback: see touch_feedback.h.
#include "care/touch_feedback.h"

#include <string>

#include "platform/core/runtime.h"

namespace bw {

TouchFeedback::TouchFeedback(Runtime& runtime) : runtime_(runtime) { runtime_.addObserver(*this); }

TouchFeedback::~TouchFeedback() { runtime_.removeObserver(*this); }

bool TouchFeedback::on() const {
  // The touch sounds have their own switch, and keep quiet with every sound
  // but the music switched off.
  const Settings& s = runtime_.settings();
  return s.get("touchFeedback", "true") != "false" && s.get("sounds", "true") != "false";
}

void TouchFeedback::play(const std::string& clip, float volume) {
  if (AudioBackend* audio = runtime_.audio()) audio->play(clip, volume, false);
  if (Trace* trace = runtime_.trace()) trace->feedbackSound(clip);
}

void TouchFeedback::notYet() {
  if (runtime_.time() < lastNotYet_ + kNotYetGap - kTimeSlack) return;
  lastNotYet_ = runtime_.time();
  play(kNotYetClip, kNotYetVolume);
}

void TouchFeedback::pressReached(ObjectId pressed) {
  if (!on()) return;
  const ObjectRecord* o = runtime_.get(pressed);
  if (o && o->button && o->button->enabled) {
    play(o->button->tapSound.empty() ? kTapClip : o->button->tapSound, kTapVolume);
    return;
  }
  bool answers = false;
  if (o)
    for (const auto& s : o->scripts) answers = answers || (!s->isRemoved() && s->takesPointer());
  if (answers && !o->button) return;  // a tool: its own pick-up sound answers
  notYet();                           // a button that is off, scenery or empty space
}

void TouchFeedback::pressTaken(bool works) {
  if (!on()) return;
  if (works) {
    play(kTapClip, kTapVolume);
  } else {
    notYet();
  }
}

}  // namespace bw
