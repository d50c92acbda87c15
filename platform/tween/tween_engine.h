// The tween engine: storage and per-frame stepping of running tweens.
// Only platform/ includes this; game code uses tween.h through ScriptComponent.
// The engine reaches the objects it moves through TweenTargets only.
//
// Storage is one vector reserved up front; finished tweens are compacted in
// place, so stepping running tweens allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ids.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_targets.h"

namespace bw {

class TweenEngine {
 public:
  explicit TweenEngine(TweenTargets& targets);
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  /// Start a tween on `target`. `caller` receives the completion call.
  /// Returns false, starting nothing, when a path move names a path the
  /// scene does not have.
  bool start(ObjectId target, ObjectId caller, const TweenRequest& request, int64_t frame);
  void pauseAll(ObjectId target);
  void resumeAll(ObjectId target);
  void stopAll(ObjectId target);
  /// Drop every tween whose object is gone (after a scene load).
  void dropDead();
  void clear() { tweens_.clear(); }

  /// Advance every running tween by dt seconds, apply values, make
  /// completion calls. Tweens started during this frame wait for the next.
  void update(double dt, int64_t frame);

  int activeCount() const;
  int countFor(ObjectId target) const;

  /// Position on a path at curve parameter u (0..1): a uniform Catmull-Rom
  /// curve that passes through every point (point i at u = i / segments),
  /// ends clamped. Equal steps of u are equal time per segment, not equal
  /// distance: a path move goes by arc length instead (below).
  static Vec3 pathPoint(const std::vector<Vec3>& points, float u);
  /// Fill `table` with the curve's length from its start to each of
  /// kArcSamples equal steps of u per segment (first entry 0, last the
  /// whole length). A path move builds it once, when it starts.
  static void arcTable(const std::vector<Vec3>& points, std::vector<float>& table);
  /// The curve parameter u at which the length `fraction` (0..1) of the
  /// whole curve has been travelled, read from an arc table.
  static float arcParameter(const std::vector<float>& table, float fraction);
  static constexpr int kArcSamples = 24;  // table steps per segment

 private:
  struct Tween {
    ObjectId target;
    ObjectId caller;
    TweenKind kind = TweenKind::Move;
    uint8_t axes = kAxisAll;
    bool local = false;
    bool paused = false;
    bool dead = false;
    bool begun = false;  // start values captured (after the delay)
    Ease ease = Ease::Linear;
    LoopKind loop = LoopKind::None;
    Vec3 from;
    Vec3 to;
    Vec3 requested;  // target as asked, before the rotate adjustment
    float time = 1.0f;
    float speed = 0.0f;
    float duration = 1.0f;
    float delay = 0.0f;
    double elapsed = 0.0;  // within the current pass (double: 3 s of 1/60 steps must sum to 3)
    int64_t pass = 0;      // completed passes (pingPong: odd = backwards)
    int64_t createdFrame = 0;
    std::vector<Vec3> path;  // copied at start: the scene's table may go first
    std::vector<float> arc;  // path length up to each table step (arcTable)
    std::string onComplete;
  };

  void begin(Tween& tw);
  void apply(const Tween& tw, float progress);

  TweenTargets& targets_;
  std::vector<Tween> tweens_;
};

}  // namespace bw
