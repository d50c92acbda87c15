// Touch feedback: see touch_feedback.h.
#include "care/touch_feedback.h"

#include <string>

#include "platform/core/runtime.h"

namespace bw {

TouchFeedback::TouchFeedback(Runtime& runtime) : runtime_(runtime) { runtime_.addObserver(*this); }

TouchFeedback::~TouchFeedback() { runtime_.removeObserver(*this); }

void TouchFeedback::pressReached(ObjectId pressed) {
  if (runtime_.settings().get("touchFeedback", "true") == "false") return;
  if (runtime_.settings().get("sounds", "true") == "false") return;  // every sound but the music is off
  const ObjectRecord* o = runtime_.get(pressed);
  if (!o) return;  // empty space
  std::string clip;
  float volume = kTapVolume;
  if (o->button && o->button->enabled) {
    clip = o->button->tapSound.empty() ? kTapClip : o->button->tapSound;
  } else {
    bool answers = false;
    for (const auto& s : o->scripts) answers = answers || (!s->isRemoved() && s->takesPointer());
    if (answers && !o->button) return;  // a tool: its own pick-up sound answers
    if (runtime_.time() < lastNotYet_ + kNotYetGap - kTimeSlack) return;
    lastNotYet_ = runtime_.time();
    clip = kNotYetClip;
    volume = kNotYetVolume;
  }
  if (AudioBackend* audio = runtime_.audio()) audio->play(clip, volume, false);
  if (Trace* trace = runtime_.trace()) trace->feedbackSound(clip);
}

}  // namespace bw
