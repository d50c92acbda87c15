// The looks of our test ads: the full-screen "Test ad" card and the banner,
// as Runtime::overlay() items.
//
// PLATFORM: any; plain C++ (the renderer draws the items above the scene).
// CARD SPACE: camera space, world units from the camera's centre, laid out
//   for a camera half-height of 3 and scaled to the scene's own. The dimmed
//   box reaches far past the design area so letterbox bars are dimmed too.
// CARD LOOK: a rounded cream card with a coloured rim, a bright picture, the
//   words "Test ad" and the kind of ad, a progress bar while it plays and,
//   once it can be closed, a big round close button in its top right corner,
//   beside the picture. The button is drawn 1.3 units wide at half-height 3;
//   a tap a fingertip beyond it still closes, and that area stays on the card.
// BANNER: Banner space (OverlayItem::Space::Banner), the strip the window
//   keeps above the scene: 1 high, origin at its bottom-left. A yellow strip
//   with an edge line towards the scene, the icon square at the left and
//   "Test banner" in the middle.
#pragma once

#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace bw::ads {

struct CardLook {
  std::string label;    // under the picture, e.g. "Rewarded"
  std::string picture;  // sprite file
  Color accent;         // rim and progress bar
};

struct CardLayout {
  Rect card;
  Rect picture;
  Rect close;     // the drawn button
  Rect closeHit;  // where a tap closes it: larger, for small fingers
};

CardLayout cardLayout(float halfHeight);

/// Append the card's items. `played` is 0..1 of the time before it can be
/// closed; at 1 the close button shows instead of the progress bar.
void appendCard(std::vector<OverlayItem>& out, const CardLook& look, float halfHeight, float played);

// The strip's width in its own units (width / height). The window keeps the
// strip 62 pixels high per 720 pixels of scene height across the window's
// whole width, so any window of 16:9 or taller has a strip this wide. A wider
// window has a wider strip: the yellow reaches on to its end (the renderer
// clips it to the strip) and the text sits a little left of the middle.
inline constexpr float kBannerStripWidth = 1280.0f / 62.0f;

/// The banner's layout in a strip `stripWidth` units wide.
struct BannerLayout {
  Rect strip;  // the strip itself, 0..stripWidth x 0..1
  Rect icon;   // a square at the left, centred in the height
  Rect text;   // centred in the strip
  float textSize = 0.0f;
};

BannerLayout bannerLayout(float stripWidth = kBannerStripWidth);
void appendBanner(std::vector<OverlayItem>& out, float stripWidth = kBannerStripWidth);

inline bool contains(const Rect& r, Vec2 p) { return r.contains(p); }

}  // namespace bw::ads
