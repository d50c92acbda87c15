// Runtime: calls by name, sequences and the scheduler.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/runtime_parts.h"
#include "platform/core/url.h"

namespace bw {

// [SECTION] Calls by name

bool Runtime::sendMessage(ObjectId target, std::string_view method, std::string_view scriptClass,
                          const std::string& text) {
  ObjectRecord* o = get(target);
  if (!o || o->destroyPending) return false;
  // Each pass of the loop fetches the record again, so the name is copied for the trace and the
  // log instead of being read through an older pointer.
  std::string objName = o->name;
  size_t n = o->scripts.size();
  bool classSeen = false;
  for (size_t i = 0; i < n; ++i) {
    o = get(target);
    if (!o || i >= o->scripts.size()) return false;
    ScriptComponent& b = *o->scripts[i];
    if (!scriptClass.empty() && b.className() != scriptClass) continue;
    classSeen = true;
    if (!b.hasMethod(method)) continue;
    if (trace_) trace_->call(objName, method);
    std::string cls(b.className());
    guarded(cls, method, [&] { b.invokeByName(method, text); });
    // True means a script knew the method, not that it succeeded: a handler that threw has been
    // logged by guarded(), and its result is dropped here.
    return true;
  }
  if (!scriptClass.empty() && !classSeen) {
    logError("object \"" + objName + "\" has no script " + std::string(scriptClass));
  } else {
    logError("no method \"" + std::string(method) + "\" on object \"" + objName + "\"");
  }
  return false;
}

// With a guard set, every address goes to it, the parent's corner included.
void Runtime::openUrl(const std::string& url) {
  if (urlGuard_) {
    urlGuard_(url);
  } else if (url == kParentsCornerAddress) {
    logWarning("the parent's corner is not installed here");  // never a browser tab for it
  } else {
    leaveFor(url);
  }
}

void Runtime::leaveFor(const std::string& url) {
  if (trace_) trace_->url(url);
  if (urlOpener_) urlOpener_(url);
}

void Runtime::reportError(std::string_view what, std::string_view script, std::string_view handler) {
  logError(std::string(what) + " in " + std::string(script) + "." + std::string(handler));
}

// [SECTION] Sequences and scheduler

void Runtime::runSequence(ScriptComponent& owner, std::string_view name, Sequence seq) {
  // runs_ owns the run through a unique_ptr, so the raw pointers kept in scheduled_ stay valid
  // when runs_ grows. The body runs up to its first wait inside this call, and may even finish
  // here, so `r` must not be used after resumeRun().
  auto run = std::make_unique<SequenceRun>();
  run->owner = &owner;
  run->ownerSerial = owner.serial_;
  run->name = std::string(name);
  run->handle = seq.release();
  SequenceRun* r = run.get();
  runs_.push_back(std::move(run));
  if (trace_) {
    if (const ObjectRecord* o = get(owner.object_)) trace_->sequence(o->name, r->name, "start");
  }
  resumeRun(r);
}

// Runs the sequence to its next wait, its return or an exception, then either ends the run or
// queues the next resumption. `running` makes a stop from inside the body only set a mark, since a
// coroutine frame may not be destroyed while it executes. A sequence that stops itself and then
// returns is traced as "end", because done() is tested before `stopped`.
void Runtime::resumeRun(SequenceRun* run) {
  run->running = true;
  run->handle.resume();
  run->running = false;
  auto& promise = run->handle.promise();
  if (promise.error) {
    std::exception_ptr error = std::exchange(promise.error, nullptr);
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reportError(e.what(), run->owner->className(), run->name);
    }
    finishRun(run, "stop");
    return;
  }
  if (run->handle.done()) {
    finishRun(run, "end");
    return;
  }
  if (run->stopped) {
    finishRun(run, "stop");
    return;
  }
  Scheduled s;
  s.due = time_ + static_cast<double>(promise.waitSeconds);
  s.order = nextOrder_++;
  // The scheduler skips entries created in the current frame, so a wait of 0 s begun in frame 10
  // resumes in frame 11 at the earliest.
  s.createdFrame = frame_;
  s.ownerSerial = run->ownerSerial;
  s.owner = run->owner;
  s.run = run;
  scheduled_.push_back(std::move(s));
}

// Frees the run, so the caller's pointer dangles afterwards. Its queue entries are only marked
// dead, because runScheduler() may be walking scheduled_ by index.
void Runtime::finishRun(SequenceRun* run, const char* op) {
  if (trace_) {
    if (const ObjectRecord* o = get(run->owner->object_)) trace_->sequence(o->name, run->name, op);
  }
  for (Scheduled& s : scheduled_) {
    if (s.run == run) s.dead = true;
  }
  if (run->handle) run->handle.destroy();
  run->handle = {};
  auto it = std::find_if(runs_.begin(), runs_.end(), [&](const auto& p) { return p.get() == run; });
  if (it != runs_.end()) runs_.erase(it);
}

void Runtime::stopSequences(ScriptComponent& owner, std::string_view name) {
  // Collected first, since finishRun() erases from runs_ and would upset a loop over it.
  std::vector<SequenceRun*> victims;
  for (auto& r : runs_) {
    if (r->owner == &owner && r->name == name && !r->stopped) victims.push_back(r.get());
  }
  for (SequenceRun* r : victims) {
    if (r->running) {
      r->stopped = true;  // ends when it next waits or returns
    } else {
      finishRun(r, "stop");
    }
  }
}

int Runtime::runningSequences(const ScriptComponent& owner, std::string_view name) const {
  int n = 0;
  for (const auto& r : runs_) {
    if (r->owner == &owner && r->name == name && !r->stopped) ++n;
  }
  return n;
}

void Runtime::dropRunsOf(const ScriptComponent& owner) {
  std::vector<SequenceRun*> victims;
  for (auto& r : runs_) {
    if (r->owner == &owner) victims.push_back(r.get());
  }
  for (SequenceRun* r : victims) {
    if (r->running) {
      r->stopped = true;
    } else {
      finishRun(r, "stop");
    }
  }
  // Plain delayed calls have no run, so they are cancelled here.
  for (Scheduled& s : scheduled_) {
    if (s.owner == &owner && s.ownerSerial == owner.serial_) s.dead = true;
  }
}

// The method is looked up now, so an unknown name is logged at once and nothing is queued. A
// period of 0 or less means a single call.
void Runtime::invoke(ScriptComponent& owner, std::string_view method, double delay, double period) {
  if (!owner.hasMethod(method)) {
    const ObjectRecord* o = get(owner.object_);
    logError("no method \"" + std::string(method) + "\" on object \"" + (o ? o->name : std::string("?")) + "\"");
    return;
  }
  Scheduled s;
  s.due = time_ + delay;
  s.order = nextOrder_++;
  s.createdFrame = frame_;
  s.ownerSerial = owner.serial_;
  s.owner = &owner;
  s.method = std::string(method);
  s.period = period;
  scheduled_.push_back(std::move(s));
}

void Runtime::runScheduler() {
  dueScratch_.clear();
  for (size_t i = 0; i < scheduled_.size(); ++i) {
    const Scheduled& s = scheduled_[i];
    if (!s.dead && s.createdFrame < frame_ && s.due <= time_ + kTimeSlack) dueScratch_.push_back(i);
  }
  std::sort(dueScratch_.begin(), dueScratch_.end(), [&](size_t a, size_t b) {
    const Scheduled& x = scheduled_[a];
    const Scheduled& y = scheduled_[b];
    // Equal due times run in the order they were queued.
    return x.due != y.due ? x.due < y.due : x.order < y.order;
  });
  for (size_t idx : dueScratch_) {
    // Entries may be added while we run, so re-index each time.
    if (scheduled_[idx].dead) continue;
    ScriptComponent* owner = scheduled_[idx].owner;
    if (SequenceRun* run = scheduled_[idx].run) {
      // This entry is spent: resumeRun() queues a new one if the sequence waits again.
      scheduled_[idx].dead = true;
      if (!callable(*owner)) continue;
      resumeRun(run);
      continue;
    }
    // Copied, because the handler may queue more calls and move the entries in memory.
    std::string method = scheduled_[idx].method;
    if (scheduled_[idx].period > 0.0) {
      // Counted from the old due time, so late frames add no drift. With a period of 0.1 s and due
      // at 1.0, a frame at 1.35 makes one call and sets 1.1; the backlog then clears by one call
      // per frame.
      scheduled_[idx].due += scheduled_[idx].period;
    } else {
      scheduled_[idx].dead = true;
    }
    if (!callable(*owner)) continue;
    if (trace_) trace_->call(get(owner->object_)->name, method);
    guarded(owner->className(), method, [&] { owner->invokeByName(method); });
  }
  // Erasing waits until the loop is over, as it would shift the indices in dueScratch_.
  std::erase_if(scheduled_, [](const Scheduled& s) { return s.dead; });
}

}  // namespace bw
