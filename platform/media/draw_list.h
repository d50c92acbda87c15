// The draw list: everything a frame shows, back to front, in world units.
//
// PLATFORM: any; plain C++ (the renderer turns the list into SDL calls), so
//   the order and the looks can be tested without pixels.
// ORDER: higher sorting order draws in front; ties keep scene order (the
//   object created first is behind); within one object its sprite, raw image,
//   text, then its particles in the order they were emitted. Particles sort
//   at their settings' order, in the same sort as sprites.
// WHAT IS DRAWN: objects active in the hierarchy (an inactive parent hides
//   its children) with a sprite, raw image, text or live particles. The
//   overlay is not in the list: the renderer draws it last, above everything.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/core/scene_desc.h"

namespace bw {

struct DrawItem {
  enum class Kind : uint8_t { Sprite, RawImage, Text, Particle };
  Kind kind = Kind::Sprite;
  int order = 0;                       // sorting order
  uint64_t sceneOrder = 0;             // the object's creation order
  uint32_t sub = 0;                    // keeps an object's own items in a fixed order
  std::array<Vec2, 4> quad;            // world corners: bottom-left, bottom-right, top-right, top-left
  Color color;                         // as stored (unclamped); the renderer clamps
  const std::string* image = nullptr;  // Sprite, RawImage, Particle: file under sprites/
  const std::string* text = nullptr;   // Text: what it says
  float capHeight = 0.0f;              // Text: cap height in world units, scale included
  float rasterUnits = 0.0f;            // Particle: widest it gets, world units (rasterised once at that)
};

/// Height / width of an image, by sprite file name (particles keep it).
using AspectFn = std::function<float(const std::string& image)>;

/// Fill `out` with what the runtime shows this frame, back to front. Items
/// wholly outside `visible` (world units) are left out.
void buildDrawList(const Runtime& rt, const Rect& visible, const AspectFn& aspect, std::vector<DrawItem>& out);

/// A 64-bit summary of what a frame draws: each item's kind, quad, colour,
/// image and text (by content) and sizes, in order, then each overlay item
/// the same way. Two frames with the same signature (and the same layout
/// and background) show the same picture (the chance that two different
/// frames share one is 2^-64), so a frame like the one before need not be
/// drawn again.
uint64_t frameSignature(const std::vector<DrawItem>& items, const std::vector<const OverlayItem*>& overlay);

/// An image a scene shows, and its size in world units as authored (scales
/// of the object and its parents included; a turn does not change it).
struct SceneImage {
  std::string image;
  Vec2 size;
};

/// Every image the scene's objects show as authored, inactive ones and
/// sprite frames included (a rack of tools arrives later): what to have
/// rasterised before the scene starts. Particles are left out.
std::vector<SceneImage> sceneImages(const SceneDesc& scene);

/// The part of the world the camera shows in a 16:9 design area.
Rect visibleWorld(const Camera& camera);

// How one particle looks at its age.
struct ParticleLook {
  Vec2 center;         // world units
  float width = 0.0f;  // world units
  float height = 0.0f;
  float angle = 0.0f;  // degrees, counter-clockwise
  Color color;
};

/// Size over life (sizeStart to sizeEnd, linear), colour over life (to
/// colorEnd when fadeToEnd, eased in so colours stay bright most of the life),
/// the paper flip of `flutter` and the pulse of `twinkle`.
ParticleLook particleLook(const ParticleSettings& s, const Particle& p, float aspect);

// An 8-bit colour and alpha modulation, as SDL takes it.
struct ColorMod {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  friend bool operator==(const ColorMod&, const ColorMod&) = default;
};

/// The tint as drawn: each channel clamped to 0..1 (only here; the stored
/// colour keeps whatever a script wrote), then scaled to 0..255.
ColorMod colorModFor(Color c);

}  // namespace bw
