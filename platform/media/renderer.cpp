// Renderer: see renderer.h.
//
// [SECTION] Geometry   [SECTION] Frame   [SECTION] Scene items   [SECTION] Overlay
#include "platform/media/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/media/text_cache.h"

#ifndef BW_FONT_FILE
#define BW_FONT_FILE ""
#endif

namespace bw {
namespace {

constexpr float kMinDrawnPixels = 0.01f;  // pixels: thinner quads are not drawn
constexpr double kStraightAngle = 1e-3;   // degrees: closer to 0 than this draws unrotated
constexpr float kRadToDeg = 180.0f / kPi;
constexpr double kPrepareBudgetMs = 3.0;  // per frame, for opening the next scene's images

}  // namespace

// [SECTION] Geometry

// The camera's view onto the target: world units to target pixels.
struct Renderer::View {
  PixelRect area;
  float ppu = 120.0f;  // target pixels per world unit
  Vec2 camera;

  Vec2 toTarget(Vec2 w) const {
    return {static_cast<float>(area.x) + static_cast<float>(area.w) * 0.5f + (w.x - camera.x) * ppu,
            static_cast<float>(area.y) + static_cast<float>(area.h) * 0.5f - (w.y - camera.y) * ppu};
  }
};

namespace {

// A quad as SDL_RenderCopyEx takes it: an upright rectangle turned about its
// centre, mirrored first when the quad's corners run clockwise.
struct Placed {
  SDL_FRect dst{};
  double angle = 0.0;  // SDL degrees: clockwise on the target
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  float width = 0.0f;  // target pixels along the quad's own axes
  float height = 0.0f;
};

// The view is passed as a template so these helpers need not name the
// renderer's private View type.
template <class V>
bool placeQuad(const V& v, const std::array<Vec2, 4>& q, Placed& out) {
  Vec2 across{q[1].x - q[0].x, q[1].y - q[0].y};
  Vec2 up{q[3].x - q[0].x, q[3].y - q[0].y};
  out.width = std::hypot(across.x, across.y) * v.ppu;
  out.height = std::hypot(up.x, up.y) * v.ppu;
  if (!(out.width >= kMinDrawnPixels) || !(out.height >= kMinDrawnPixels)) return false;
  if (!std::isfinite(out.width) || !std::isfinite(out.height)) return false;
  Vec2 c = v.toTarget({(q[0].x + q[2].x) * 0.5f, (q[0].y + q[2].y) * 0.5f});
  out.dst = {c.x - out.width * 0.5f, c.y - out.height * 0.5f, out.width, out.height};
  // World angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
  double phi = std::atan2(across.y, across.x) * kRadToDeg;
  out.angle = std::fabs(phi) < kStraightAngle ? 0.0 : -phi;
  // Corners running clockwise mean one axis is mirrored (a negative scale).
  out.flip = across.x * up.y - across.y * up.x < 0.0f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  return true;
}

void copy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const Placed& p) {
  if (p.angle == 0.0 && p.flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(r, t, src, &p.dst);
  } else {
    SDL_RenderCopyExF(r, t, src, &p.dst, p.angle, nullptr, p.flip);
  }
}

// A quad drawn much larger than the output is cut down to the part the clip
// rectangle shows before it is drawn: a software renderer turns a rotated
// copy into a surface of the whole drawn size (a sprite a hundred times the
// screen's size took gigabytes). Smaller quads are drawn whole, as before.
constexpr float kClipAbove = 2.0f;  // times the clip rectangle's longer side

// The part of `p` (with the source `src`) inside `clip`, in the quad's own
// frame, snapped out to whole source pixels; false when none of it shows.
bool clipPlaced(const SDL_Rect& clip, Placed& p, SDL_Rect& src) {
  const double w = p.dst.w;
  const double h = p.dst.h;
  const double cx = p.dst.x + w * 0.5;
  const double cy = p.dst.y + h * 0.5;
  const double a = p.angle * kPi / 180.0;
  const double cs = std::cos(a);
  const double sn = std::sin(a);
  // The clip's corners in the quad's frame: u across, v down, 0..w, 0..h.
  double u0 = w, u1 = 0.0, v0 = h, v1 = 0.0;
  for (int i = 0; i < 4; ++i) {
    double x = clip.x + ((i & 1) ? clip.w : 0) - cx;
    double y = clip.y + ((i & 2) ? clip.h : 0) - cy;
    double u = x * cs + y * sn + w * 0.5;
    double v = -x * sn + y * cs + h * 0.5;
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
  u0 = std::max(u0, 0.0);
  v0 = std::max(v0, 0.0);
  u1 = std::min(u1, w);
  v1 = std::min(v1, h);
  if (u0 >= u1 || v0 >= v1) return false;
  // Whole source pixels, one more on each side for filtering; a vertical
  // flip reads the source rows from the bottom.
  const bool flipped = p.flip == SDL_FLIP_VERTICAL;
  const double kx = src.w / w;
  const double ky = src.h / h;
  auto snap = [](double lo, double hi, int size, int& a0, int& a1) {
    a0 = std::clamp(static_cast<int>(std::floor(lo)) - 1, 0, size);
    a1 = std::clamp(static_cast<int>(std::ceil(hi)) + 1, 0, size);
  };
  int sx0 = 0, sx1 = 0, sy0 = 0, sy1 = 0;
  snap(u0 * kx, u1 * kx, src.w, sx0, sx1);
  snap((flipped ? h - v1 : v0) * ky, (flipped ? h - v0 : v1) * ky, src.h, sy0, sy1);
  if (sx0 >= sx1 || sy0 >= sy1) return false;
  u0 = sx0 / kx;
  u1 = sx1 / kx;
  v0 = flipped ? h - sy1 / ky : sy0 / ky;
  v1 = flipped ? h - sy0 / ky : sy1 / ky;
  // The part's centre back on the target, turned as the whole quad is.
  double du = (u0 + u1) * 0.5 - w * 0.5;
  double dv = (v0 + v1) * 0.5 - h * 0.5;
  double pcx = cx + du * cs - dv * sn;
  double pcy = cy + du * sn + dv * cs;
  auto pw = static_cast<float>(u1 - u0);
  auto ph = static_cast<float>(v1 - v0);
  p.dst = {static_cast<float>(pcx) - pw * 0.5f, static_cast<float>(pcy) - ph * 0.5f, pw, ph};
  src = {src.x + sx0, src.y + sy0, sx1 - sx0, sy1 - sy0};
  return true;
}

void copy(SDL_Renderer* r, const ImageCache::Found& f, Placed p) {
  SDL_Rect src{f.x, f.y, f.w, f.h};
  SDL_Rect clip{};
  SDL_RenderGetClipRect(r, &clip);
  if (clip.w <= 0 || clip.h <= 0) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    clip = {0, 0, ow, oh};
  }
  float limit = kClipAbove * static_cast<float>(std::max(clip.w, clip.h));
  if ((p.dst.w > limit || p.dst.h > limit) && !clipPlaced(clip, p, src)) return;
  copy(r, f.texture, &src, p);
}

// Tint a texture for one draw; false when it would not show at all.
bool tint(SDL_Texture* t, Color c) {
  ColorMod m = colorModFor(c);
  if (m.a == 0) return false;
  SDL_SetTextureColorMod(t, m.r, m.g, m.b);
  SDL_SetTextureAlphaMod(t, m.a);
  return true;
}

}  // namespace

// [SECTION] Frame

Renderer::Renderer(SDL_Renderer* target, AssetPaths paths, ImageCache::Mode mode)
    : target_(target),
      images_(std::make_unique<ImageCache>(target, std::move(paths), mode)),
      text_(std::make_unique<TextCache>(target, BW_FONT_FILE)) {}

Renderer::~Renderer() = default;

void Renderer::gather(const Runtime& rt, const ScreenLayout& layout) {
  const Camera& cam = rt.camera();
  const PixelRect& area = layout.view;
  items_.clear();
  overlayItems_.clear();
  if (area.w <= 0 || area.h <= 0 || !(cam.halfHeight > 0.0f)) return;
  ImageCache& images = *images_;
  buildDrawList(
      rt, visibleWorld(cam),
      [&](const std::string& name) {
        ImageCache::Image* img = images.image(name);
        Vec2 s = img ? ImageCache::size(*img) : Vec2{1.0f, 1.0f};
        return s.x > 0.0f ? s.y / s.x : 1.0f;
      },
      items_);
  for (int l = 0; l < kOverlayLayers; ++l) {
    auto layer = static_cast<OverlayLayer>(l);
    for (const OverlayItem& o : rt.overlay(layer)) {
      if (o.space == OverlayItem::Space::Banner && layout.banner.w <= 0) continue;  // no strip: not shown
      overlayItems_.push_back(&o);
    }
  }
}

bool Renderer::changed(const Runtime& rt, const ScreenLayout& layout) {
  gather(rt, layout);
  return !shown_ || shown_->layout != layout || shown_->background != rt.camera().background ||
         shown_->signature != frameSignature(items_, overlayItems_) || shown_->standIns;
}

void Renderer::warm() {
  text_->warm();
  // One invisible pixel of each: the atlas's and the text's format, the
  // rasteriser's own (sprites too large for the atlas), and a fill, blended
  // and not. Flushed now, so the programs are built before any frame.
  SDL_Rect pixel{0, 0, 1, 1};
  for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    SDL_Texture* t = SDL_CreateTexture(target_, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!t) continue;
    const uint32_t clear = 0;
    SDL_UpdateTexture(t, nullptr, &clear, 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(target_, t, nullptr, &pixel);
    SDL_RenderFlush(target_);
    SDL_DestroyTexture(t);
  }
  for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
    SDL_SetRenderDrawBlendMode(target_, mode);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 0);
    SDL_RenderFillRect(target_, &pixel);
  }
  SDL_RenderFlush(target_);
}

void Renderer::prepareScene(const SceneDesc& scene, const ScreenLayout& layout) {
  if (layout.view.h <= 0 || !(scene.camera.halfHeight > 0.0f)) return;
  if (prepared_ != &scene) {
    prepared_ = &scene;
    preparedImages_ = sceneImages(scene);
    preparedFrom_ = 0;
  }
  // The first frames open the scene's image files, a few milliseconds' worth
  // a frame (all at once cost a slow phone 15 ms), and the next frame goes
  // on from there; once open, the whole list is a few lookups.
  auto start = std::chrono::steady_clock::now();
  float ppu = static_cast<float>(layout.view.h) / (2.0f * scene.camera.halfHeight);
  size_t n = preparedImages_.size();
  for (size_t k = 0; k < n; ++k) {
    size_t i = (preparedFrom_ + k) % n;
    if (k > 0 && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >
                     kPrepareBudgetMs) {
      preparedFrom_ = i;
      return;
    }
    const SceneImage& s = preparedImages_[i];
    ImageCache::Image* img = images_->image(s.image);
    if (!img) continue;
    Vec2 px = ImageCache::size(*img);
    images_->prepare(img, std::max(s.size.x * ppu / std::max(1.0f, px.x), s.size.y * ppu / std::max(1.0f, px.y)));
  }
  preparedFrom_ = 0;
}

bool Renderer::draw(const Runtime& rt, const ScreenLayout& layout) {
  const PixelRect& area = layout.view;
  const Camera& cam = rt.camera();
  gather(rt, layout);
  shown_.reset();
  auto clear = [&] {
    ColorMod bg = colorModFor(cam.background);
    SDL_RenderSetClipRect(target_, nullptr);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(target_);
  };
  if (area.w <= 0 || area.h <= 0 || !(cam.halfHeight > 0.0f)) {
    clear();
    return true;
  }

  View v{area, static_cast<float>(area.h) / (2.0f * cam.halfHeight), cam.position};
  ImageCache& images = *images_;
  // Tell the cache every image and size this frame needs, then let it
  // rasterise them all at once (in parallel where it can).
  resolved_.assign(items_.size(), {});
  for (size_t i = 0; i < items_.size(); ++i) {
    const DrawItem& item = items_[i];
    if (!item.image) continue;
    Resolved& r = resolved_[i];
    r.image = images.image(*item.image);
    if (!r.image) continue;
    Vec2 px = ImageCache::size(*r.image);
    if (item.kind == DrawItem::Kind::Particle) {
      r.scale = item.rasterUnits * v.ppu / std::max(1.0f, px.x);
    } else {
      const auto& q = item.quad;
      float w = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y) * v.ppu;
      float h = std::hypot(q[3].x - q[0].x, q[3].y - q[0].y) * v.ppu;
      r.scale = std::max(w / std::max(1.0f, px.x), h / std::max(1.0f, px.y));
    }
    images.want(r.image, r.scale);
  }
  // The banner strip's own units: 1 high, origin at its bottom-left.
  const PixelRect& strip = layout.banner;
  float stripPpu = static_cast<float>(std::max(1, strip.h));
  View bannerView{strip,
                  stripPpu,
                  {static_cast<float>(strip.w) / (2.0f * stripPpu), static_cast<float>(strip.h) / (2.0f * stripPpu)}};
  auto viewOf = [&](const OverlayItem& o) -> const View& {
    return o.space == OverlayItem::Space::Banner ? bannerView : v;
  };
  overlayResolved_.assign(overlayItems_.size(), {});
  for (size_t i = 0; i < overlayItems_.size(); ++i)
    prepareOverlay(viewOf(*overlayItems_[i]), *overlayItems_[i], overlayResolved_[i]);
  images.settle();
  // An image with no raster yet (made on the main thread, a little each
  // frame): the last picture stays up rather than one with holes in it.
  if (!images.complete()) return false;

  clear();
  SDL_Rect clip{area.x, area.y, area.w, area.h};
  SDL_Rect stripClip{strip.x, strip.y, strip.w, strip.h};
  SDL_RenderSetClipRect(target_, &clip);
  for (size_t i = 0; i < items_.size(); ++i) drawItem(v, items_[i], resolved_[i]);
  for (size_t i = 0; i < overlayItems_.size(); ++i) {
    const OverlayItem& o = *overlayItems_[i];
    const SDL_Rect* within = o.space == OverlayItem::Space::Banner   ? &stripClip
                             : o.space == OverlayItem::Space::Window ? nullptr
                                                                     : &clip;
    SDL_RenderSetClipRect(target_, within);
    drawOverlay(viewOf(o), o, overlayResolved_[i]);
  }
  SDL_RenderSetClipRect(target_, nullptr);

  shown_ = Shown{layout, cam.background, frameSignature(items_, overlayItems_), images.drewStandIns()};
  images.endFrame();
  text_->endFrame();
  return true;
}

// [SECTION] Scene items

void Renderer::drawItem(const View& v, const DrawItem& item, const Resolved& r) {
  Placed p;
  if (!placeQuad(v, item.quad, p)) return;
  if (item.kind == DrawItem::Kind::Text) {
    TextCache::Found f = text_->get(*item.text, item.capHeight * v.ppu);
    if (!f.texture || !tint(f.texture, item.color)) return;
    // Centred in its quad at the font's own width; squeezed (evenly) only
    // when it would run past the quad, so it never draws outside its bounds.
    float w = static_cast<float>(f.width);
    float h = static_cast<float>(f.height);
    float fit = std::min(1.0f, p.width / std::max(1.0f, w));
    float cx = p.dst.x + p.dst.w * 0.5f;
    float cy = p.dst.y + p.dst.h * 0.5f;
    p.dst = {cx - w * fit * 0.5f, cy - h * fit * 0.5f, w * fit, h * fit};
    copy(target_, f.texture, nullptr, p);
    return;
  }
  ImageCache::Found t = images_->texture(r.image, r.scale);
  if (!t.texture || !tint(t.texture, item.color)) return;
  copy(target_, t, p);
}

// [SECTION] Overlay

namespace {

// An overlay area (world units) as target pixels, rounded to whole pixels so
// boxes rasterised at that size land on the pixel grid.
// A box's corner radius in whole pixels, at most half its shorter side.
int cornerRadius(const SDL_Rect& px, float corner) {
  return std::clamp(static_cast<int>(std::lround(corner)), 0, std::min(px.w, px.h) / 2);
}

template <class V>
SDL_Rect areaPixels(const V& v, const Rect& a) {
  Vec2 tl = v.toTarget({a.minX, a.maxY});
  Vec2 br = v.toTarget({a.maxX, a.minY});
  int x0 = static_cast<int>(std::lround(tl.x));
  int y0 = static_cast<int>(std::lround(tl.y));
  int x1 = static_cast<int>(std::lround(br.x));
  int y1 = static_cast<int>(std::lround(br.y));
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace

void Renderer::prepareOverlay(const View& v, const OverlayItem& o, Resolved& r) {
  SDL_Rect px = areaPixels(v, o.area);
  if (px.w <= 0 || px.h <= 0) return;
  if (o.kind == OverlayItem::Kind::Box) {
    // Only the corners are a raster; a square box is a plain fill.
    int radius = cornerRadius(px, o.corner * v.ppu);
    if (radius == 0) return;
    r.image = images_->roundedCorners(radius);
    r.scale = 1.0f;
  } else if (o.kind == OverlayItem::Kind::Image) {
    r.image = images_->image(o.image);
    if (!r.image) return;
    // Fitted inside the area, keeping the image's proportions.
    Vec2 s = ImageCache::size(*r.image);
    r.scale = std::min(static_cast<float>(px.w) / std::max(1.0f, s.x), static_cast<float>(px.h) / std::max(1.0f, s.y));
  } else {
    return;
  }
  images_->want(r.image, r.scale);
}

void Renderer::drawBox(const SDL_Rect& px, int radius, const Resolved& r, Color color) {
  ColorMod m = colorModFor(color);
  if (m.a == 0) return;
  ImageCache::Found corners = radius > 0 ? images_->texture(r.image, r.scale) : ImageCache::Found{};
  if (!corners.texture) radius = 0;
  // Three plain fills that never overlap (a see-through box is blended
  // once everywhere): the middle band at full width, and above and below it
  // the strips between the corners.
  SDL_SetRenderDrawBlendMode(target_, m.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(target_, m.r, m.g, m.b, m.a);
  SDL_Rect bands[3] = {{px.x, px.y + radius, px.w, px.h - 2 * radius},
                       {px.x + radius, px.y, px.w - 2 * radius, radius},
                       {px.x + radius, px.y + px.h - radius, px.w - 2 * radius, radius}};
  for (const SDL_Rect& b : bands) {
    if (b.w > 0 && b.h > 0) SDL_RenderFillRect(target_, &b);
  }
  if (radius == 0 || !tint(corners.texture, color)) return;
  // Each corner is a quarter of the disc.
  for (int corner = 0; corner < 4; ++corner) {
    int right = corner & 1;
    int bottom = corner >> 1;
    SDL_Rect src{corners.x + right * radius, corners.y + bottom * radius, radius, radius};
    SDL_Rect dst{px.x + right * (px.w - radius), px.y + bottom * (px.h - radius), radius, radius};
    SDL_RenderCopy(target_, corners.texture, &src, &dst);
  }
}

void Renderer::drawOverlay(const View& v, const OverlayItem& o, const Resolved& r) {
  SDL_Rect px = areaPixels(v, o.area);
  if (px.w <= 0 || px.h <= 0) return;
  Placed p;
  float cx = static_cast<float>(px.x) + static_cast<float>(px.w) * 0.5f;
  float cy = static_cast<float>(px.y) + static_cast<float>(px.h) * 0.5f;
  ImageCache::Found t;
  float w = 0.0f;
  float h = 0.0f;
  switch (o.kind) {
    case OverlayItem::Kind::Box:
      drawBox(px, cornerRadius(px, o.corner * v.ppu), r, o.color);
      return;
    case OverlayItem::Kind::Image: {
      t = images_->texture(r.image, r.scale);
      if (!r.image) return;
      Vec2 s = ImageCache::size(*r.image);
      w = s.x * r.scale;
      h = s.y * r.scale;
      break;
    }
    case OverlayItem::Kind::Text: {
      TextCache::Found f = text_->get(o.text, o.textSize * v.ppu);
      t = {f.texture, 0, 0, f.width, f.height};
      w = static_cast<float>(f.width);
      h = static_cast<float>(f.height);
      float fit = std::min(1.0f, static_cast<float>(px.w) / std::max(1.0f, w));
      w *= fit;
      h *= fit;
      break;
    }
  }
  if (!t.texture || !tint(t.texture, o.color)) return;
  p.dst = {cx - w * 0.5f, cy - h * 0.5f, w, h};
  copy(target_, t, p);
}

}  // namespace bw
