// Particle presets, tuned by eye on the 1280x720 design area (1 unit = 120 px).
//
// Confetti: a festive burst of bright rounded paper strips that shoot up in a
// wide fan, spin, and fall back while the drawing flips them like paper.
// Sparkle: a small puff of twinkly stars that drift out and up and shrink away.
#include "platform/io/particle_presets.h"

#include <vector>

namespace bw {
namespace {

// Bright, saturated party colours that read well on the game's pastel
// backgrounds; every confetti strip picks one.
const std::vector<Color> kConfettiColors = {
    {0.96f, 0.26f, 0.34f, 1.0f},  // cherry red
    {1.00f, 0.58f, 0.10f, 1.0f},  // orange
    {1.00f, 0.85f, 0.14f, 1.0f},  // sunflower yellow
    {0.30f, 0.80f, 0.36f, 1.0f},  // grass green
    {0.22f, 0.62f, 1.00f, 1.0f},  // sky blue
    {0.62f, 0.40f, 0.96f, 1.0f},  // purple
    {1.00f, 0.42f, 0.72f, 1.0f},  // bubblegum pink
};

const std::vector<Color> kSparkleColors = {
    {1.00f, 0.90f, 0.35f, 1.0f},  // gold
    {1.00f, 1.00f, 1.00f, 1.0f},  // white
    {1.00f, 0.62f, 0.86f, 1.0f},  // pink
    {0.58f, 0.86f, 1.00f, 1.0f},  // ice blue
};

ParticleSettings confetti() {
  ParticleSettings p;
  p.sprite = "confetti.svg";
  p.burst = 90;
  p.lifetime = 3.4f;  // seconds: rise, hang, fall and fade out
  p.lifetimeJitter = 0.4f;
  p.speed = 5.2f;  // world units per second: rises about 3.5 units (over half the screen)
  p.speedJitter = 1.2f;
  p.direction = 90.0f;  // straight up
  p.spread = 80.0f;     // degrees: a wide fan
  p.gravity = 3.2f;     // world units per second^2: weaker than real, so it floats down
  p.sizeStart = 0.30f;  // world units (36 px strips)
  p.sizeEnd = 0.26f;
  p.spin = 280.0f;  // degrees per second
  p.colors = kConfettiColors;
  p.colorEnd = {1.0f, 1.0f, 1.0f, 0.0f};
  p.fadeToEnd = true;
  p.area = {1.2f, 0.2f};  // world units: a short strip, not a single point
  p.order = 30;
  p.flutter = 1.2f;  // flips per second
  return p;
}

ParticleSettings sparkle() {
  ParticleSettings p;
  p.sprite = "sparkle.svg";
  p.burst = 18;
  p.lifetime = 0.9f;  // seconds
  p.lifetimeJitter = 0.3f;
  p.speed = 1.6f;  // world units per second
  p.speedJitter = 0.9f;
  p.direction = 90.0f;
  p.spread = 360.0f;    // all around
  p.gravity = -0.5f;    // a gentle upward drift
  p.sizeStart = 0.50f;  // world units
  p.sizeEnd = 0.08f;
  p.spin = 90.0f;  // degrees per second
  p.colors = kSparkleColors;
  p.colorEnd = {1.0f, 1.0f, 0.9f, 0.0f};
  p.fadeToEnd = true;
  p.area = {0.6f, 0.6f};  // world units
  p.order = 30;
  p.twinkle = 5.0f;  // twinkles per second
  return p;
}

}  // namespace

bool particlePreset(std::string_view name, ParticleSettings& out) {
  if (name == "confetti") {
    out = confetti();
    return true;
  }
  if (name == "sparkle") {
    out = sparkle();
    return true;
  }
  return false;
}

}  // namespace bw
