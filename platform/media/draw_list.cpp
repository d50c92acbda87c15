// The draw list: see draw_list.h.
#include "platform/media/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace bw {
namespace {

constexpr float kDesignAspect = 16.0f / 9.0f;  // width / height of the design area
constexpr float kFlutterMinWidth = 0.12f;      // fraction of the width left when a strip is edge-on
constexpr float kFlutterSway = 0.10f;          // world units of side-to-side sway while fluttering
constexpr float kTwinkleSize = 0.35f;          // fraction of the size that pulses
constexpr float kTwinkleAlpha = 0.45f;         // fraction of the alpha that pulses
constexpr float kTwoPi = 2.0f * kPi;

// Sub-keys of one object's items, so ties in sort order keep a fixed order.
constexpr uint32_t kSubSprite = 0;
constexpr uint32_t kSubRawImage = 1;
constexpr uint32_t kSubText = 2;
// Particles take 3, 4, 5 and so on in list order, so this must stay the highest sub-key.
constexpr uint32_t kSubFirstParticle = 3;

Rect boxOf(const std::array<Vec2, 4>& q) { return Rect::around(q); }

// Boxes that merely touch count as overlapping. As the box surrounds a turned quad, an item just
// outside the view may be kept, but one that reaches into it is not dropped.
bool overlaps(const Rect& a, const Rect& b) {
  return a.minX <= b.maxX && a.maxX >= b.minX && a.minY <= b.maxY && a.maxY >= b.minY;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// A steady per-particle phase, so a burst does not flutter or twinkle in step.
// The lifetime is drawn at random for each particle and never changes.
float phaseOf(const Particle& p) { return std::fmod(p.life * 7919.0f, kTwoPi); }

}  // namespace

Rect visibleWorld(const Camera& camera) {
  // The view keeps the 16:9 design shape whatever the window is: a halfHeight of 4.5 gives a halfW
  // of 8, so 16 by 9 world units.
  float halfW = camera.halfHeight * kDesignAspect;
  return {camera.position.x - halfW, camera.position.y - camera.halfHeight, camera.position.x + halfW,
          camera.position.y + camera.halfHeight};
}

// Works from the settings and the particle alone and stores nothing, so the same age gives the
// same look. `aspect` is height over width.
ParticleLook particleLook(const ParticleSettings& s, const Particle& p, float aspect) {
  // A lifetime of zero or less counts as already over, which also avoids dividing by it.
  float t = p.life > 0.0f ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
  float size = lerp(s.sizeStart, s.sizeEnd, t);
  ParticleLook look;
  look.center = p.pos;
  look.angle = p.rot;
  look.color = p.color;
  if (s.fadeToEnd) {
    // Squaring holds the particle's own colour longer: at half its life, t = 0.5 and k = 0.25,
    // only a quarter of the way to colorEnd.
    float k = t * t;
    look.color = {lerp(p.color.r, s.colorEnd.r, k), lerp(p.color.g, s.colorEnd.g, k), lerp(p.color.b, s.colorEnd.b, k),
                  lerp(p.color.a, s.colorEnd.a, k)};
  }
  float width = size;
  float height = size * aspect;
  if (s.twinkle > 0.0f) {
    // The pulse runs from 0 to 1, so the size factor below runs from 0.65 to 1 and the alpha
    // factor from 0.55 to 1. Twinkling only ever shrinks or dims.
    float pulse = 0.5f + 0.5f * std::sin(kTwoPi * s.twinkle * p.age + phaseOf(p));
    float k = 1.0f - kTwinkleSize + kTwinkleSize * pulse;
    width *= k;
    height *= k;
    look.color.a *= 1.0f - kTwinkleAlpha + kTwinkleAlpha * pulse;
  }
  if (s.flutter > 0.0f) {
    // A paper strip turning over shows its edge twice per flip.
    float turn = kTwoPi * s.flutter * p.age + phaseOf(p);
    // The cosine passes zero twice per turn, and the floor keeps 12% of the width there so the
    // strip does not vanish. The sway uses half the angle, so one full swing takes two turns.
    width *= std::max(kFlutterMinWidth, std::fabs(std::cos(turn)));
    look.center.x += kFlutterSway * std::sin(turn * 0.5f);
  }
  look.width = width;
  look.height = height;
  return look;
}

ColorMod colorModFor(Color c) {
  auto channel = [](float v) {
    // NaN fails both comparisons of clamp's contract, so it is caught first.
    if (!(v > 0.0f)) return uint8_t{0};
    if (v >= 1.0f) return uint8_t{255};
    // Rounds to nearest: 0.5 gives 127.5 and so 128. Values outside 0 to 1, infinities included,
    // were settled by the tests above.
    return static_cast<uint8_t>(std::lround(v * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// The items hold pointers to strings inside the runtime's objects, so the list must be used up
// before those objects change or go away. `out` is cleared but keeps its capacity for the next
// frame.
void buildDrawList(const Runtime& rt, const Rect& visible, const AspectFn& aspect, std::vector<DrawItem>& out) {
  out.clear();
  for (ObjectId id : rt.objects()) {
    const ObjectRecord* o = rt.get(id);
    if (!o || !rt.activeInHierarchy(id)) continue;
    // One item serves the sprite, raw image and text in turn, so each block must set whatever an
    // earlier one may have left behind; that is why the text block resets `image`.
    DrawItem item;
    item.sceneOrder = o->sceneOrder;
    // The order of the tests matters: drawnQuad() fills item.quad, which the overlap test then
    // reads.
    if (o->sprite && rt.drawnQuad(id, item.quad, DrawnPart::Sprite) && overlaps(boxOf(item.quad), visible)) {
      item.kind = DrawItem::Kind::Sprite;
      item.order = o->sprite->order;
      item.sub = kSubSprite;
      item.color = o->sprite->color;
      item.image = &o->sprite->image;
      out.push_back(item);
    }
    // A raw image with no picture (an ad without that part) draws nothing.
    if (o->rawImage && !o->rawImage->image.empty() && rt.drawnQuad(id, item.quad, DrawnPart::RawImage) &&
        overlaps(boxOf(item.quad), visible)) {
      item.kind = DrawItem::Kind::RawImage;
      item.order = o->rawImage->order;
      item.sub = kSubRawImage;
      item.color = o->rawImage->color;
      item.image = &o->rawImage->image;
      out.push_back(item);
    }
    if (o->text && !o->text->text.empty() && rt.drawnQuad(id, item.quad, DrawnPart::Text) &&
        overlaps(boxOf(item.quad), visible)) {
      item.kind = DrawItem::Kind::Text;
      item.order = o->text->order;
      item.sub = kSubText;
      item.color = o->text->color;
      item.image = nullptr;
      item.text = &o->text->text;
      // The absolute value keeps the letter height positive on an object mirrored vertically.
      item.capHeight = o->text->size * std::fabs(rt.worldScale(id).y);
      out.push_back(item);
    }
    if (o->particles && !o->particles->particles.empty()) {
      const ParticleSettings& s = o->particles->settings;
      // Asked once per emitter, as its particles share one sprite; without a callback the sprite
      // is taken as square.
      float a = aspect ? aspect(s.sprite) : 1.0f;
      uint32_t sub = kSubFirstParticle;
      for (const Particle& p : o->particles->particles) {
        ParticleLook look = particleLook(s, p, a);
        // A particle that has shrunk to nothing is skipped before it takes a sub-key.
        if (look.width <= 0.0f || look.height <= 0.0f) continue;
        DrawItem pi;
        pi.kind = DrawItem::Kind::Particle;
        pi.order = s.order;
        pi.sceneOrder = o->sceneOrder;
        pi.sub = sub++;
        pi.color = look.color;
        pi.image = &s.sprite;
        // Takes the larger end of the size range, not the current size, so it stays the same
        // through the particle's life: 0.2 growing to 0.5 gives 0.5 throughout.
        pi.rasterUnits = std::max(s.sizeStart, s.sizeEnd);
        float r = degToRad(look.angle);
        // ux and uy are half the width and half the height along the turned axes. At angle 0 with
        // width 2 and height 1 they are (1, 0) and (0, 0.5), so the corners run from (-1, -0.5)
        // through (1, -0.5) and (1, 0.5) to (-1, 0.5) around the centre.
        Vec2 ux{std::cos(r) * look.width * 0.5f, std::sin(r) * look.width * 0.5f};
        Vec2 uy{-std::sin(r) * look.height * 0.5f, std::cos(r) * look.height * 0.5f};
        Vec2 c = look.center;
        pi.quad = {Vec2{c.x - ux.x - uy.x, c.y - ux.y - uy.y}, Vec2{c.x + ux.x - uy.x, c.y + ux.y - uy.y},
                   Vec2{c.x + ux.x + uy.x, c.y + ux.y + uy.y}, Vec2{c.x - ux.x + uy.x, c.y - ux.y + uy.y}};
        if (!overlaps(boxOf(pi.quad), visible)) continue;
        out.push_back(pi);
      }
    }
  }
  // std::sort does not keep equal items in place, so sceneOrder and then sub settle ties; without
  // them, overlapping items of one order could swap between frames.
  std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.sceneOrder != b.sceneOrder) return a.sceneOrder < b.sceneOrder;
    return a.sub < b.sub;
  });
}

}  // namespace bw

namespace bw {
namespace {

// FNV-1a over 64 bits, fed field by field.
struct Signature {
  uint64_t h = 14695981039346656037ull;
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Each byte is mixed in before the multiply, so the sequence counts as well as the values. The
    // unsigned product wraps by design.
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void add(float f) {
    uint32_t bits = 0;  // the float's own bits (no std::bit_cast in the web build's library)
    std::memcpy(&bits, &f, sizeof bits);
    add(bits);
  }
  void add(uint32_t v) { bytes(&v, sizeof v); }
  void add(const std::string* s) {
    // A marker for a null pointer, distinct from an empty string, which adds a length of 0.
    if (!s) return add(uint32_t{0xffffffffu});
    // The length goes in first so neighbouring strings cannot run together: "ab" then "c" differs
    // from "a" then "bc".
    add(static_cast<uint32_t>(s->size()));
    bytes(s->data(), s->size());
  }
};

void addImages(const ObjectDesc& o, Vec2 scale, std::vector<SceneImage>& out) {
  // Scales multiply down the tree, with the sign dropped because a mirrored image needs the same
  // size: a size of 2 under scales -0.5 and 3 comes to 3.
  Vec2 s{scale.x * std::fabs(o.scale.x), scale.y * std::fabs(o.scale.y)};
  auto add = [&](const std::string& image, Vec2 size) {
    if (!image.empty()) out.push_back({image, {size.x * s.x, size.y * s.y}});
  };
  if (o.sprite) {
    add(o.sprite->image, o.sprite->size);
    // Lists every animation frame with its own size, not just the image shown first. The same
    // image may appear several times, as nothing here merges entries.
    for (const SpriteFrame& f : o.sprite->frames) add(f.image, f.size);
  }
  if (o.rawImage) add(o.rawImage->image, o.rawImage->size);
  for (const ObjectDesc& c : o.children) addImages(c, s, out);
}

}  // namespace

// Hashes the items in list order, so `order`, `sceneOrder` and `sub` need no place of their own:
// they show through the sequence. Strings go in by content, not by address. The overlay pointers
// must not be null.
uint64_t frameSignature(const std::vector<DrawItem>& items, const std::vector<const OverlayItem*>& overlay) {
  Signature sig;
  for (const DrawItem& i : items) {
    sig.add(static_cast<uint32_t>(i.kind));
    for (const Vec2& v : i.quad) {
      sig.add(v.x);
      sig.add(v.y);
    }
    sig.add(i.color.r);
    sig.add(i.color.g);
    sig.add(i.color.b);
    sig.add(i.color.a);
    sig.add(i.image);
    sig.add(i.text);
    sig.add(i.capHeight);
    sig.add(i.rasterUnits);
  }
  for (const OverlayItem* o : overlay) {
    // Packs two fields into one number, distinct as long as `space` is 0 or 1: kind 3 with space 1
    // gives 7.
    sig.add(static_cast<uint32_t>(o->kind) * 2u + static_cast<uint32_t>(o->space));
    for (float f : {o->area.minX, o->area.minY, o->area.maxX, o->area.maxY, o->color.r, o->color.g, o->color.b,
                    o->color.a, o->corner, o->textSize})
      sig.add(f);
    sig.add(&o->image);
    sig.add(&o->text);
  }
  return sig.h;
}

std::vector<SceneImage> sceneImages(const SceneDesc& scene) {
  std::vector<SceneImage> out;
  // Root objects start from a scale of 1, so the sizes come out with each object's own and its
  // parents' scales applied.
  for (const ObjectDesc& o : scene.objects) addImages(o, {1.0f, 1.0f}, out);
  return out;
}

}  // namespace bw
