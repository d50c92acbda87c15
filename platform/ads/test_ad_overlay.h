// The looks of our test ads: the full-screen "Test ad" card and the banner
// strip, as Runtime::overlay() items.
//
// PLATFORM: any; plain C++ (the renderer draws the items above the scene).
// SPACE: camera space, world units from the camera's centre, laid out for a
//   camera half-height of 3 and scaled to the scene's own. The dimmed box
//   reaches far past the design area so letterbox bars are dimmed too.
// LOOK: a rounded cream card with a coloured rim, a bright picture, the words
//   "Test ad" and the kind of ad, a progress bar while it plays and, once it
//   can be closed, a big round close button at its top right corner.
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

Rect bannerArea(float halfHeight);
void appendBanner(std::vector<OverlayItem>& out, float halfHeight);

inline bool contains(const Rect& r, Vec2 p) { return p.x >= r.minX && p.x <= r.maxX && p.y >= r.minY && p.y <= r.maxY; }

}  // namespace bw::ads
