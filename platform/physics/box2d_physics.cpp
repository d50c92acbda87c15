// Box2DPhysics: see box2d_physics.h.
#include "platform/physics/box2d_physics.h"

#include <box2d/box2d.h>

#include <vector>

namespace bw {
namespace {

constexpr float kBodyHalfSize = 0.1f;   // world units: a small box, enough for Box2D to give it mass
constexpr float kBodyDensity = 1.0f;    // kg per square unit; only gives the box a mass
constexpr int kVelocityIterations = 8;  // Box2D's usual values
constexpr int kPositionIterations = 3;
// Frame times are floats: a 1/60 s frame must still make one step.
constexpr double kStepSlack = 1e-7;  // seconds

}  // namespace

struct Box2DPhysics::World {
  b2World world{b2Vec2(0.0f, kGravity)};
  std::vector<b2Body*> bodies;  // by handle; nullptr once removed
  std::vector<int> freeHandles;
  double accumulator = 0.0;  // seconds of frame time not yet stepped
};

Box2DPhysics::Box2DPhysics() : world_(std::make_unique<World>()) {}

Box2DPhysics::~Box2DPhysics() = default;  // b2World destroys its bodies

int Box2DPhysics::addBody(Vec2 position, float angleDegrees) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(position.x, position.y);
  def.angle = degToRad(angleDegrees);
  b2Body* body = world_->world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(kBodyHalfSize, kBodyHalfSize);
  body->CreateFixture(&box, kBodyDensity);

  int handle;
  if (!world_->freeHandles.empty()) {
    handle = world_->freeHandles.back();
    world_->freeHandles.pop_back();
    world_->bodies[static_cast<size_t>(handle)] = body;
  } else {
    handle = static_cast<int>(world_->bodies.size());
    world_->bodies.push_back(body);
  }
  return handle;
}

void Box2DPhysics::removeBody(int handle) {
  if (handle < 0 || handle >= static_cast<int>(world_->bodies.size())) return;
  b2Body*& body = world_->bodies[static_cast<size_t>(handle)];
  if (!body) return;
  world_->world.DestroyBody(body);
  body = nullptr;
  world_->freeHandles.push_back(handle);
}

void Box2DPhysics::step(float dt) {
  if (dt <= 0.0f) return;
  World& w = *world_;
  w.accumulator += static_cast<double>(dt);
  int steps = 0;
  while (w.accumulator + kStepSlack >= static_cast<double>(kStep) && steps < kMaxStepsPerFrame) {
    w.world.Step(kStep, kVelocityIterations, kPositionIterations);
    w.accumulator -= static_cast<double>(kStep);
    ++steps;
  }
  // After a stall, drop the time we will never catch up rather than run
  // a burst of steps on every following frame.
  if (steps == kMaxStepsPerFrame && w.accumulator >= static_cast<double>(kStep)) w.accumulator = 0.0;
  if (w.accumulator < 0.0) w.accumulator = 0.0;
}

Vec2 Box2DPhysics::position(int handle) const {
  if (handle < 0 || handle >= static_cast<int>(world_->bodies.size())) return {};
  const b2Body* body = world_->bodies[static_cast<size_t>(handle)];
  if (!body) return {};
  b2Vec2 p = body->GetPosition();
  return {p.x, p.y};
}

float Box2DPhysics::angleDegrees(int handle) const {
  if (handle < 0 || handle >= static_cast<int>(world_->bodies.size())) return 0.0f;
  const b2Body* body = world_->bodies[static_cast<size_t>(handle)];
  if (!body) return 0.0f;
  return body->GetAngle() * (180.0f / kPi);
}

void Box2DPhysics::clear() {
  for (size_t i = 0; i < world_->bodies.size(); ++i) removeBody(static_cast<int>(i));
  world_->accumulator = 0.0;
}

int Box2DPhysics::bodyCount() const { return world_->world.GetBodyCount(); }

}  // namespace bw
