// Box2DPhysics: the PhysicsBackend of the game and the simulator.
//
// PLATFORM: Box2D 2.4 (b2World), any OS.
// LIMITATIONS: bodies are dynamic boxes with no other colliders in the world,
//   so things only fall (out of view); no contacts, joints or sensors.
// DEPENDENCIES: box2d (only this file's .cpp includes it).
//
// The world steps at a fixed 1/60 s whatever the frame rate: frame time goes
// into an accumulator and whole steps come out, so a body falls the same way
// at 30, 60 or 144 frames per second.
#pragma once

#include <memory>

#include "platform/core/runtime.h"

namespace bw {

class Box2DPhysics final : public PhysicsBackend {
 public:
  static constexpr float kStep = 1.0f / 60.0f;  // seconds per world step
  static constexpr float kGravity = -9.81f;     // world units per second^2, along y
  static constexpr int kMaxStepsPerFrame = 8;   // a long stall is not caught up beyond this

  Box2DPhysics();
  ~Box2DPhysics() override;
  Box2DPhysics(const Box2DPhysics&) = delete;
  Box2DPhysics& operator=(const Box2DPhysics&) = delete;

  /// Add a dynamic body at a world position; returns its handle.
  int addBody(Vec2 position, float angleDegrees) override;
  void removeBody(int handle) override;
  /// Advance by dt seconds of frame time (whole fixed steps only).
  void step(float dt) override;
  Vec2 position(int handle) const override;
  float angleDegrees(int handle) const override;
  /// Remove every body.
  void clear() override;

  /// Bodies in the world now.
  int bodyCount() const;

 private:
  struct World;
  std::unique_ptr<World> world_;
};

}  // namespace bw
