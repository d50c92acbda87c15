// Runtime: sound, particles and bodies, and their per-frame steps.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/runtime_parts.h"

namespace bw {
namespace {

// Starts and stops sounds and particle emitters, attaches bodies, and advances bodies and
// particles by one time step. The play and stop calls mostly set state on the component and stamp
// it with the runtime clock; the step functions, or a later query, work out the rest from that.
// Audio and physics backends are optional, and each use is guarded, so sounds still count as
// playing and bodies still fall without them. The steps walk the slots directly and move bodies
// through the world position setter, so parented objects work too.
constexpr float kGravity = -9.81f;  // world units per second^2, 3D bodies

}  // namespace

// [SECTION] Sound, particles, bodies

void Runtime::playSound(ObjectId id) {
  ObjectRecord* o = get(id);
  SoundComponent& s = *o->sound;
  // A silenced sound is not played at all: nothing is heard or traced.
  if (!soundAllowed(s)) return;
  if (s.channel >= 0 && audio_) audio_->stop(s.channel);
  s.channel = audio_ ? audio_->play(s.clip, s.volume, s.loop) : -1;
  s.playing = true;
  s.startedAt = time_;
  if (trace_) trace_->sound(o->name, "play");
}

bool Runtime::soundAllowed(const SoundComponent& sound) const {
  return settings_.get(sound.music ? "music" : "sounds", "true") != "false";
}

void Runtime::stopSound(ObjectId id) {
  ObjectRecord* o = get(id);
  SoundComponent& s = *o->sound;
  if (s.channel >= 0 && audio_) audio_->stop(s.channel);
  s.channel = -1;
  s.playing = false;
  if (trace_) trace_->sound(o->name, "stop");
}

bool Runtime::soundPlaying(ObjectId id) const {
  const ObjectRecord* o = get(id);
  const SoundComponent& s = *o->sound;
  if (!s.playing) return false;
  // The end is worked out from the clock, not asked of the audio backend. A 0.5 s clip started at
  // 2.0 counts as finished from 2.5, less the slack; a loop ends only through stopSound().
  return s.loop || time_ < s.startedAt + s.duration - kTimeSlack;
}

void Runtime::playParticles(ObjectId id) {
  ObjectRecord* o = get(id);
  ParticleComponent& p = *o->particles;
  p.emitting = true;
  p.startedAt = time_;
  p.emitCarry = static_cast<float>(p.settings.burst);  // the burst comes out on the next particle step
  if (trace_) trace_->particles(o->name, "play");
  if (!p.settings.stopAt.empty() && !find(p.settings.stopAt).exists()) {
    logWarning("particles of \"" + o->name + "\": no object \"" + p.settings.stopAt + "\" to stop at; they fly on");
  }
}

void Runtime::stopParticles(ObjectId id) {
  ObjectRecord* o = get(id);
  // Particles already in the air live on, because stepParticles() ages them before it looks at
  // emitting. Clearing the carry drops any part of the burst still owed.
  o->particles->emitting = false;
  o->particles->emitCarry = 0.0f;
  if (trace_) trace_->particles(o->name, "stop");
}

void Runtime::addBody2D(ObjectId id) {
  ObjectRecord* o = get(id);
  if (o->body2d) return;
  o->body2d.emplace();
  Vec3 p = worldPosition(id);
  o->body2d->handle = physics_ ? physics_->addBody({p.x, p.y}, worldRotation(id)) : -1;
  if (!physics_) {
    // Without a physics backend the body still falls, by the 3D integrator.
    o->body2d.reset();
    addBody3D(id);
  }
}

void Runtime::addBody3D(ObjectId id) {
  ObjectRecord* o = get(id);
  if (!o->body3d) o->body3d.emplace();
}

void Runtime::stepPhysics(float dt) {
  if (dt <= 0.0f) return;
  if (physics_) physics_->step(dt);
  for (size_t i = 0; i < slots_.size(); ++i) {
    ObjectRecord* o = slots_[i].object.get();
    if (!o) continue;
    ObjectId id{static_cast<int32_t>(i), slots_[i].generation};
    if (o->body2d && physics_ && o->body2d->handle >= 0) {
      Vec2 p = physics_->position(o->body2d->handle);
      // The backend knows only x and y, so the object keeps its own depth.
      setWorldPosition(id, {p.x, p.y, worldPosition(id).z});
    }
    if (o->body3d) {
      // Velocity changes before position. From rest with dt 0.1 it becomes -0.981, and the body
      // drops 0.0981 in that same step.
      o->body3d->velocity.y += kGravity * dt;
      Vec3 p = worldPosition(id);
      setWorldPosition(id, p + o->body3d->velocity * dt);
    }
  }
}

// A particle outside the stopping object's drawn box has hit it: it ends
// (those born outside, too). With the object gone, they fly on.
void Runtime::stopAtEdge(ParticleComponent& pc) {
  SceneObject wall = find(pc.settings.stopAt);
  if (!wall.exists()) return;
  const ObjectRecord* w = get(wall.id());
  if (!w->sprite && !w->rawImage && !w->text) return;
  Rect box = bounds(wall.id());
  for (Particle& p : pc.particles) {
    if (p.pos.x < box.minX || p.pos.x > box.maxX || p.pos.y < box.minY || p.pos.y > box.maxY) p.life = p.age;
  }
}

void Runtime::stepParticles(float dt) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    ObjectRecord* o = slots_[i].object.get();
    if (!o || !o->particles) continue;
    ObjectId id{static_cast<int32_t>(i), slots_[i].generation};
    ParticleComponent& pc = *o->particles;
    const ParticleSettings& s = pc.settings;
    // Age and move what is alive.
    for (Particle& p : pc.particles) {
      p.age += dt;
      p.vel.y += s.gravity * -dt;
      p.pos.x += p.vel.x * dt;
      p.pos.y += p.vel.y * dt;
      p.rot += p.spin * dt;
    }
    if (!s.stopAt.empty()) stopAtEdge(pc);
    std::erase_if(pc.particles, [](const Particle& p) { return p.age >= p.life; });
    if (!pc.emitting) continue;
    // Emit: the burst is owed at play; a rate adds particles per second.
    if (s.rate > 0.0f) pc.emitCarry += s.rate * dt;
    Vec3 origin = worldPosition(id);
    while (pc.emitCarry >= 1.0f) {
      pc.emitCarry -= 1.0f;
      Particle p;
      p.pos = {origin.x + random_.range(-0.5f, 0.5f) * s.area.x, origin.y + random_.range(-0.5f, 0.5f) * s.area.y};
      float dir = degToRad(s.direction + random_.range(-0.5f, 0.5f) * s.spread);
      float speed = s.speed + random_.range(-1.0f, 1.0f) * s.speedJitter;
      p.vel = {std::cos(dir) * speed, std::sin(dir) * speed};
      p.life = std::max(0.05f, s.lifetime + random_.range(-1.0f, 1.0f) * s.lifetimeJitter);
      p.rot = random_.range(0.0f, 360.0f);
      p.spin = s.spin * (random_.range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
      p.color = s.colors.empty()
                    ? Color{}
                    : s.colors[std::min(s.colors.size() - 1, static_cast<size_t>(random_.range(0.0f, 1.0f) *
                                                                                 static_cast<float>(s.colors.size())))];
      pc.particles.push_back(p);
    }
    // A burst emitter stops emitting after its burst; a rate emitter after its
    // duration unless it loops. Either stays "playing" while particles live.
    bool rateDone = s.rate <= 0.0f || (!s.loop && s.duration > 0.0f && time_ - pc.startedAt >= s.duration);
    if (rateDone && pc.particles.empty()) pc.emitting = false;
    if (rateDone && s.rate > 0.0f) pc.emitCarry = 0.0f;
    if (s.rate <= 0.0f && pc.emitCarry < 1.0f && pc.particles.empty()) pc.emitting = false;
  }
}

}  // namespace bw
