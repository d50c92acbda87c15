// Layout of the test ads' overlay items.
//
// PLATFORM: any; plain C++.
#include "platform/ads/test_ad_overlay.h"

#include <algorithm>

namespace bw::ads {
namespace {

// Sizes in world units at a camera half-height of 3 (the design area is
// 10.67 x 6 world units).
constexpr float kDesignHalfHeight = 3.0f;
constexpr float kWidthPerHeight = 16.0f / 9.0f;
constexpr float kDimReach = 4.0f;  // dimmed box, in design-area sizes each way
constexpr float kCardHalfW = 4.1f;
constexpr float kCardHalfH = 2.7f;
constexpr float kCardCorner = 0.4f;
constexpr float kRim = 0.12f;  // coloured rim around the card
constexpr float kShadowDrop = 0.1f;
constexpr float kPictureHalfW = 2.0f;  // the pictures are 16:9
constexpr float kPictureHalfH = 1.125f;
constexpr float kPictureY = 0.1f;
constexpr float kTitleY = 1.95f;
constexpr float kTitleSize = 0.42f;
constexpr float kLabelY = -1.6f;
constexpr float kLabelSize = 0.28f;
constexpr float kBarY = -2.15f;
constexpr float kBarHalfH = 0.09f;
// The close button: big enough for a small child's finger, and its tap area
// a fingertip wider all round. That area keeps a little inside the card's
// corner (its rounding included) and clear of the picture, which lies to its
// left, so no tap is ever both.
constexpr float kCloseSize = 1.3f;
constexpr float kCloseHitMargin = 0.3f;  // about a fingertip beyond the drawn button
constexpr float kCloseHitInset = 0.12f;  // the tap area, in from the card's top and right edges

// The banner, in strip heights.
constexpr float kBannerEdge = 0.09f;  // the line towards the scene
constexpr float kBannerIcon = 0.76f;
constexpr float kBannerTextSize = 0.45f;
constexpr float kBannerReach = 3.0f;  // the yellow runs on this many strip widths, for wider windows

constexpr Color kDim{0.08f, 0.1f, 0.2f, 0.72f};
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.25f};
constexpr Color kCream{1.0f, 0.98f, 0.92f, 1.0f};
constexpr Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
constexpr Color kBarBack{0.85f, 0.86f, 0.9f, 1.0f};
constexpr Color kBannerYellow{1.0f, 0.87f, 0.36f, 1.0f};
constexpr Color kBannerEdgeColor{0.95f, 0.6f, 0.2f, 1.0f};

Rect scaled(float k, float minX, float minY, float maxX, float maxY) {
  return {minX * k, minY * k, maxX * k, maxY * k};
}

OverlayItem box(Rect area, Color color, float corner) { return OverlayItem::box(area, color, corner); }
OverlayItem image(Rect area, const std::string& file) { return OverlayItem::picture(area, file); }
OverlayItem text(Rect area, const std::string& what, float size, Color color) {
  return OverlayItem::words(area, what, size, color);
}

}  // namespace

CardLayout cardLayout(float halfHeight) {
  float k = halfHeight / kDesignHalfHeight;
  CardLayout l;
  l.card = scaled(k, -kCardHalfW, -kCardHalfH, kCardHalfW, kCardHalfH);
  l.picture = scaled(k, -kPictureHalfW, kPictureY - kPictureHalfH, kPictureHalfW, kPictureY + kPictureHalfH);
  float h = kCloseSize * 0.5f;
  float cx = kCardHalfW - kCloseHitInset - kCloseHitMargin - h;
  float cy = kCardHalfH - kCloseHitInset - kCloseHitMargin - h;
  l.close = scaled(k, cx - h, cy - h, cx + h, cy + h);
  float m = kCloseHitMargin;
  l.closeHit = scaled(k, cx - h - m, cy - h - m, cx + h + m, cy + h + m);
  return l;
}

void appendCard(std::vector<OverlayItem>& out, const CardLook& look, float halfHeight, float played) {
  float k = halfHeight / kDesignHalfHeight;
  CardLayout l = cardLayout(halfHeight);
  float reachX = kDimReach * kDesignHalfHeight * kWidthPerHeight * k;
  float reachY = kDimReach * kDesignHalfHeight * k;
  out.push_back(box({-reachX, -reachY, reachX, reachY}, kDim, 0.0f));
  Rect shadow = l.card;
  shadow.minY -= kShadowDrop * k;
  shadow.maxY -= kShadowDrop * k;
  out.push_back(box(shadow, kShadow, (kCardCorner + kRim) * k));
  Rect rim{l.card.minX - kRim * k, l.card.minY - kRim * k, l.card.maxX + kRim * k, l.card.maxY + kRim * k};
  out.push_back(box(rim, look.accent, (kCardCorner + kRim) * k));
  out.push_back(box(l.card, kCream, kCardCorner * k));
  out.push_back(image(l.picture, look.picture));
  out.push_back(text(scaled(k, -kCardHalfW, kTitleY - kTitleSize, kCardHalfW, kTitleY + kTitleSize), "Test ad",
                     kTitleSize * k, kInk));
  out.push_back(text(scaled(k, -kCardHalfW, kLabelY - kLabelSize, kCardHalfW, kLabelY + kLabelSize), look.label,
                     kLabelSize * k, kInk));
  played = std::clamp(played, 0.0f, 1.0f);
  if (played < 1.0f) {
    Rect bar = scaled(k, -kPictureHalfW, kBarY - kBarHalfH, kPictureHalfW, kBarY + kBarHalfH);
    out.push_back(box(bar, kBarBack, kBarHalfH * k));
    Rect done = bar;
    done.maxX = bar.minX + (bar.maxX - bar.minX) * played;
    if (done.maxX > done.minX) out.push_back(box(done, look.accent, kBarHalfH * k));
  } else {
    out.push_back(image(l.close, "ad_close.svg"));
  }
}

BannerLayout bannerLayout(float stripWidth) {
  BannerLayout l;
  l.strip = {0.0f, 0.0f, stripWidth, 1.0f};
  float pad = (1.0f - kBannerIcon) * 0.5f;
  l.icon = {pad, pad, pad + kBannerIcon, 1.0f - pad};
  l.text = l.strip;
  l.textSize = kBannerTextSize;
  return l;
}

void appendBanner(std::vector<OverlayItem>& out, float stripWidth) {
  BannerLayout l = bannerLayout(stripWidth);
  Rect fill = l.strip;
  fill.maxX = stripWidth * kBannerReach;
  Rect edge = fill;
  edge.maxY = kBannerEdge;
  size_t first = out.size();
  out.push_back(box(fill, kBannerYellow, 0.0f));
  out.push_back(box(edge, kBannerEdgeColor, 0.0f));
  out.push_back(image(l.icon, "ad_banner.svg"));
  out.push_back(text(l.text, "Test banner", l.textSize, kInk));
  for (size_t i = first; i < out.size(); ++i) out[i].space = OverlayItem::Space::Banner;
}

}  // namespace bw::ads
