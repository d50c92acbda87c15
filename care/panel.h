// The full-screen card the grown-ups' panels share (the parental gate, the
// parent's corner): the scene dimmed out to past any letterbox bar, then a
// rounded cream card with a coloured rim and its title at the top.
#pragma once

#include <string>
#include <vector>

#include "platform/core/backends.h"

namespace bw {

struct PanelCard {
  float halfW = 3.8f, halfH = 2.5f;  // world units at a camera half-height of 3
  float corner = 0.4f, rim = 0.12f;
  float titleY = 1.85f, titleHalfW = 3.8f, titleSize = 0.34f;
  Color dim, cream, rimColour, ink;
};

/// Start `items` afresh with the dimmed scene and the card, every size times `k`
/// (the camera's half-height / 3).
inline void drawPanelCard(std::vector<OverlayItem>& items, const PanelCard& c, const std::string& title, float k) {
  auto around = [k](float cx, float cy, float hw, float hh) {
    return Rect{(cx - hw) * k, (cy - hh) * k, (cx + hw) * k, (cy + hh) * k};
  };
  items.clear();
  float reach = 4.0f * 3.0f * k * 2.0f;  // past the window's edges, whatever its shape
  items.push_back(OverlayItem::box({-reach, -reach, reach, reach}, c.dim, 0.0f));
  items.back().space = OverlayItem::Space::Window;  // over the bars and the banner strip too
  items.push_back(
      OverlayItem::box(around(0, 0, c.halfW + c.rim, c.halfH + c.rim), c.rimColour, (c.corner + c.rim) * k));
  items.push_back(OverlayItem::box(around(0, 0, c.halfW, c.halfH), c.cream, c.corner * k));
  items.push_back(OverlayItem::words(around(0, c.titleY, c.titleHalfW, c.titleSize), title, c.titleSize * k, c.ink));
}

}  // namespace bw
