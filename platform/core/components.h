// The built-in (non-script) components a ObjectRecord can carry. Each is a
// plain struct held in an optional on the object; scripts reach them through
// the SceneObject handle, the loader fills them from scene files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ids.h"
#include "platform/core/math.h"

namespace bw {

// A named picture a sprite can switch to (a button's lit and unlit look).
struct SpriteFrame {
  std::string name;
  std::string image;  // file name under sprites/
  Vec2 size;          // world units at scale 1
};

struct SpriteComponent {
  std::string image;                // file name under sprites/
  Color color;                      // tint, never clamped (see Color)
  int order = 0;                    // sorting order: higher draws in front
  Vec2 pivot{0.5f, 0.5f};           // fraction of the image, from the bottom-left
  Vec2 size{1.0f, 1.0f};            // world units at scale 1 (image pixels / pixels-per-unit)
  std::vector<SpriteFrame> frames;  // the authored frames, by name
  std::string frame;                // the frame showing; empty: the authored image
};

struct ButtonComponent {
  std::string message;  // method name sent on tap
  std::string target;   // object that receives it; empty: the scene script object
  ObjectId handler;     // with no target: the scene script object, linked once at scene load
  bool enabled = true;
  std::string tapSound;  // clip played in the press frame; empty: the platform's "tap"
};

// Where a press lands on an object: its sprite's rectangle, or an authored
// box or circle in local units (so it scales and turns with the object),
// which may reach past the art.
struct ColliderComponent {
  bool fromSprite = true;   // use the sprite's rectangle
  Vec2 size{1.0f, 1.0f};    // local units, when not from the sprite
  Vec2 offset{0.0f, 0.0f};  // local units, centre of the box or circle
  float radius = 0.0f;      // local units; above 0 a circle of this radius instead of the box

  bool isCircle() const { return !fromSprite && radius > 0.0f; }
  /// Whether a local point lies on the authored box or circle (not for fromSprite).
  bool covers(Vec2 local) const {
    float dx = local.x - offset.x, dy = local.y - offset.y;
    if (isCircle()) return dx * dx + dy * dy <= radius * radius;
    return dx >= -size.x * 0.5f && dx <= size.x * 0.5f && dy >= -size.y * 0.5f && dy <= size.y * 0.5f;
  }
};

struct SoundComponent {
  std::string clip;  // recipe name under sounds/
  float volume = 1.0f;
  bool loop = false;
  bool playOnStart = false;
  // The background music: the "music" setting silences it, the "sounds"
  // setting every other sound.
  bool music = false;
  double duration = 0.0;  // seconds, from the rendered clip
  // Playback state, kept on the runtime's clock so is-playing is exact.
  bool playing = false;
  double startedAt = 0.0;
  int channel = -1;  // audio backend's channel while playing
};

// Emitter settings. Burst emitters fire `burst` particles at play; rate
// emitters emit `rate` per second while playing.
struct ParticleSettings {
  std::string sprite = "dot.svg";
  int burst = 0;
  float rate = 0.0f;            // particles per second
  float duration = 1.0f;        // seconds an emitter keeps emitting (rate mode); <= 0 means until stopped
  float lifetime = 1.0f;        // seconds
  float lifetimeJitter = 0.0f;  // +- seconds
  float speed = 2.0f;           // world units per second
  float speedJitter = 0.0f;
  float direction = 90.0f;  // degrees, 90 = up
  float spread = 360.0f;    // degrees, full cone width
  float gravity = 0.0f;     // world units per second^2, downwards
  float sizeStart = 0.2f;   // world units
  float sizeEnd = 0.0f;
  float spin = 0.0f;          // degrees per second (random sign)
  std::vector<Color> colors;  // start colours, one picked per particle
  Color colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
  bool fadeToEnd = true;  // blend to colorEnd over the lifetime
  Vec2 area{0.0f, 0.0f};  // emission box size around the object
  bool loop = false;      // rate emitters: emit until stopped
  bool playOnStart = false;
  int order = 20;        // sorting order of the particles
  float flutter = 0.0f;  // paper flips per second, drawn only (confetti); 0 = none
  float twinkle = 0.0f;  // twinkles per second, drawn only (sparkles); 0 = none
  // Name of an object whose drawn box the particles stay inside: one that
  // flies out of it ends at its edge (spray that hits a bus stops on it).
  std::string stopAt;
};

struct Particle {
  Vec2 pos;
  Vec2 vel;
  float age = 0.0f;
  float life = 1.0f;
  float rot = 0.0f;
  float spin = 0.0f;
  Color color;
};

struct ParticleComponent {
  ParticleSettings settings;
  // Playing from play() until stop(), or until a finite emitter has emitted
  // everything and its last particle has died. Particles alive at stop() fly on.
  bool emitting = false;
  double startedAt = 0.0;
  float emitCarry = 0.0f;  // fractional particles owed to the rate
  std::vector<Particle> particles;
  bool isPlaying() const { return emitting; }
};

struct TextComponent {
  std::string text;
  float size = 0.5f;  // world units, cap height
  Color color{0.17f, 0.18f, 0.26f, 1.0f};
  int order = 100;
};

struct RawImageComponent {
  std::string image;
  Color color;
  Vec2 size{1.0f, 1.0f};  // world units
  int order = 100;
};

// Rigid bodies added at run time make an object fall. 2D bodies live in the
// physics world; 3D bodies use a tiny integrator (gravity only).
struct Body2DComponent {
  int handle = -1;  // physics world's body index
};

struct Body3DComponent {
  Vec3 velocity;
};

// The parts an object may carry as its scene file authors them. The loader's
// description and the runtime's record both hold them, so a scene load copies
// them across in one go; particles differ (settings there, a live emitter here).
struct AuthoredParts {
  std::optional<SpriteComponent> sprite;
  std::optional<ButtonComponent> button;
  std::optional<ColliderComponent> collider;
  std::optional<SoundComponent> sound;
  std::optional<TextComponent> text;
  std::optional<RawImageComponent> rawImage;
};

}  // namespace bw
