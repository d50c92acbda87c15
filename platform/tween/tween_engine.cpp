// Tween engine. A tween captures its start values when it begins (after its
// delay), works out its pass duration (from the speed when one is given),
// and on every later frame writes the eased value of the axes it names.
//
// Passes: none runs once and then makes its completion call; loop jumps
// back to the start at the end of every pass; pingPong plays the same curve
// backwards in time on every other pass, so an overshooting ease overshoots
// at the target end both ways.
#include "platform/tween/tween_engine.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace {

constexpr size_t kReserve = 2048;        // running tweens before the vector ever grows
constexpr float kShakeFrequency = 6.0f;  // wiggles per pass of a shake

float component(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
void setComponent(Vec3& v, int axis, float value) {
  if (axis == 0) {
    v.x = value;
  } else if (axis == 1) {
    v.y = value;
  } else {
    v.z = value;
  }
}

}  // namespace

TweenEngine::TweenEngine(TweenTargets& targets) : targets_(targets) { tweens_.reserve(kReserve); }

bool TweenEngine::start(ObjectId target, ObjectId caller, const TweenRequest& r, int64_t frame) {
  Tween tw;
  tw.target = target;
  tw.caller = caller;
  tw.kind = r.kind;
  tw.axes = r.axes;
  tw.local = r.options.local;
  tw.ease = r.options.ease;
  tw.loop = r.options.loop;
  tw.requested = r.to;
  tw.time = r.options.time;
  tw.speed = r.options.speed;
  tw.delay = std::max(0.0f, r.options.delay);
  tw.createdFrame = frame;
  if (r.options.onComplete) tw.onComplete = r.options.onComplete;
  if (r.kind == TweenKind::MovePath) {
    const std::vector<Vec3>* points = targets_.pathPoints(r.path);
    if (points) tw.path = *points;
    if (tw.path.empty()) return false;
    arcTable(tw.path, tw.arc);
  }
  tweens_.push_back(std::move(tw));
  // With no delay the start values are those of this moment.
  if (tweens_.back().delay <= 0.0f) begin(tweens_.back());
  return true;
}

void TweenEngine::begin(Tween& tw) {
  tw.begun = true;
  if (!targets_.exists(tw.target)) {
    tw.dead = true;
    return;
  }
  switch (tw.kind) {
    case TweenKind::Move:
      tw.from = targets_.position(tw.target, tw.local);
      break;
    case TweenKind::MovePath:
      tw.from = tw.path.front();
      break;
    case TweenKind::Scale:
    case TweenKind::ShakeScale:
      tw.from = targets_.localScale(tw.target);
      break;
    case TweenKind::Rotate:
      tw.from = {0.0f, 0.0f, targets_.rotation(tw.target, tw.local)};
      break;
  }
  // Unnamed axes aim at where they already are.
  tw.to = tw.from;
  for (int axis = 0; axis < 3; ++axis) {
    if (tw.axes & (1 << axis)) setComponent(tw.to, axis, component(tw.requested, axis));
  }
  if (tw.kind == TweenKind::MovePath) tw.to = tw.path.back();
  if (tw.kind == TweenKind::ShakeScale) tw.to = tw.requested;
  if (tw.kind == TweenKind::Rotate) {
    // Bring a target more than half a turn away one full turn closer (once).
    float d = tw.to.z - tw.from.z;
    if (d < -180.0f) {
      tw.to.z += 360.0f;
    } else if (d > 180.0f) {
      tw.to.z -= 360.0f;
    }
  }
  tw.duration = tw.time;
  if (tw.speed > 0.0f) {
    float distance = 0.0f;
    if (tw.kind == TweenKind::MovePath) {
      distance = tw.arc.back();
    } else if (tw.kind == TweenKind::ShakeScale) {
      distance = tw.to.length();
    } else {
      distance = (tw.to - tw.from).length();
    }
    tw.duration = distance / tw.speed;
  }
  tw.duration = std::max(0.0f, tw.duration);
}

void TweenEngine::apply(const Tween& tw, float p) {
  if (!targets_.exists(tw.target)) return;
  float e = easeEvaluate(tw.ease, p);
  auto mix = [&](const Vec3& cur) {
    Vec3 out = cur;
    for (int axis = 0; axis < 3; ++axis) {
      if (!(tw.axes & (1 << axis))) continue;
      float a = component(tw.from, axis);
      float b = component(tw.to, axis);
      setComponent(out, axis, a + (b - a) * e);
    }
    return out;
  };
  switch (tw.kind) {
    case TweenKind::Move:
      targets_.setPosition(tw.target, mix(targets_.position(tw.target, tw.local)), tw.local);
      break;
    case TweenKind::MovePath:
      // The ease shapes the distance travelled, so linear is constant speed.
      targets_.setPosition(tw.target, pathPoint(tw.path, arcParameter(tw.arc, e)), tw.local);
      break;
    case TweenKind::Scale:
      targets_.setLocalScale(tw.target, mix(targets_.localScale(tw.target)));
      break;
    case TweenKind::Rotate:
      targets_.setRotation(tw.target, tw.from.z + (tw.to.z - tw.from.z) * e, tw.local);
      break;
    case TweenKind::ShakeScale: {
      float wave = std::sin(p * kShakeFrequency * 2.0f * kPi) * (1.0f - e);
      if (p >= 1.0f) wave = 0.0f;
      targets_.setLocalScale(tw.target, tw.from + tw.to * wave);
      break;
    }
  }
}

void TweenEngine::update(double dt, int64_t frame) {
  // Completion calls may start or stop tweens: iterate by index over the
  // tweens that existed when the frame began; new ones wait for the next frame.
  size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    if (tweens_[i].dead || tweens_[i].paused || tweens_[i].createdFrame >= frame) continue;
    if (!targets_.exists(tweens_[i].target)) {
      tweens_[i].dead = true;
      continue;
    }
    double step = dt;
    if (!tweens_[i].begun) {
      tweens_[i].delay -= static_cast<float>(step);
      if (tweens_[i].delay > 1e-6f) continue;
      step = std::max(0.0, static_cast<double>(-tweens_[i].delay));
      begin(tweens_[i]);
      if (tweens_[i].dead) continue;
    }
    Tween& tw = tweens_[i];
    tw.elapsed += step;
    if (tw.loop == LoopKind::None) {
      if (tw.duration <= 0.0f || tw.elapsed >= static_cast<double>(tw.duration) - 1e-6) {
        apply(tw, 1.0f);
        tw.dead = true;
        if (!tw.onComplete.empty()) {
          std::string method = std::move(tweens_[i].onComplete);
          ObjectId caller = tweens_[i].caller;
          targets_.sendCompletion(caller, method);  // may grow tweens_: no references kept
        }
        continue;
      }
      apply(tw, static_cast<float>(tw.elapsed / static_cast<double>(tw.duration)));
      continue;
    }
    if (tw.duration <= 0.0f) {
      apply(tw, 1.0f);
      continue;
    }
    const double duration = tw.duration;
    if (tw.elapsed >= duration) {
      auto passes = static_cast<int64_t>(tw.elapsed / duration);
      tw.elapsed -= static_cast<double>(passes) * duration;
      tw.pass += passes;
    }
    auto p = static_cast<float>(tw.elapsed / duration);
    if (tw.loop == LoopKind::PingPong && (tw.pass % 2) == 1) p = 1.0f - p;
    apply(tw, p);
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

void TweenEngine::pauseAll(ObjectId target) {
  for (Tween& t : tweens_) {
    if (t.target == target) t.paused = true;
  }
}

void TweenEngine::resumeAll(ObjectId target) {
  for (Tween& t : tweens_) {
    if (t.target == target) t.paused = false;
  }
}

void TweenEngine::stopAll(ObjectId target) {
  for (Tween& t : tweens_) {
    if (t.target == target) t.dead = true;
  }
}

void TweenEngine::dropDead() {
  std::erase_if(tweens_, [&](const Tween& t) { return t.dead || !targets_.exists(t.target); });
}

int TweenEngine::activeCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

int TweenEngine::countFor(ObjectId target) const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return !t.dead && t.target == target; }));
}

Vec3 TweenEngine::pathPoint(const std::vector<Vec3>& pts, float u) {
  if (pts.empty()) return {};
  if (pts.size() == 1) return pts.front();
  u = std::clamp(u, 0.0f, 1.0f);
  size_t segments = pts.size() - 1;
  float f = u * static_cast<float>(segments);
  size_t i = std::min(static_cast<size_t>(f), segments - 1);
  float t = f - static_cast<float>(i);
  const Vec3& p1 = pts[i];
  const Vec3& p2 = pts[i + 1];
  // End points are doubled so the curve starts and ends on them.
  const Vec3& p0 = i == 0 ? p1 : pts[i - 1];
  const Vec3& p3 = i + 2 < pts.size() ? pts[i + 2] : p2;
  float t2 = t * t;
  float t3 = t2 * t;
  auto cr = [&](float a, float b, float c, float d) {
    return 0.5f * ((2.0f * b) + (-a + c) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                   (-a + 3.0f * b - 3.0f * c + d) * t3);
  };
  return {cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y), cr(p0.z, p1.z, p2.z, p3.z)};
}

void TweenEngine::arcTable(const std::vector<Vec3>& pts, std::vector<float>& table) {
  table.assign(1, 0.0f);
  if (pts.size() < 2) return;
  const size_t steps = (pts.size() - 1) * static_cast<size_t>(kArcSamples);
  table.reserve(steps + 1);
  Vec3 last = pts.front();
  float total = 0.0f;
  for (size_t k = 1; k <= steps; ++k) {
    Vec3 here = pathPoint(pts, static_cast<float>(k) / static_cast<float>(steps));
    total += (here - last).length();
    table.push_back(total);
    last = here;
  }
}

float TweenEngine::arcParameter(const std::vector<float>& table, float fraction) {
  const size_t steps = table.size() - 1;
  if (steps == 0 || table.back() <= 0.0f) return std::clamp(fraction, 0.0f, 1.0f);
  float s = std::clamp(fraction, 0.0f, 1.0f) * table.back();
  // First entry at or past s; the step before it holds s.
  size_t k = static_cast<size_t>(std::lower_bound(table.begin(), table.end(), s) - table.begin());
  if (k == 0) return 0.0f;
  if (k > steps) return 1.0f;
  float a = table[k - 1], b = table[k];
  float within = b > a ? (s - a) / (b - a) : 0.0f;
  return (static_cast<float>(k - 1) + within) / static_cast<float>(steps);
}

}  // namespace bw
