// Pointer input of the game window: from window pixels to the runtime's
// design-area points, and the one-pointer rule.
//
// PLATFORM: any; the SDL events are translated in game_window.cpp, so this
//   file is plain C++ that tests can drive with tables of events.
// LIMITATIONS: one pointer only. The mouse, or the first finger down, owns
//   the pointer until it is released; other fingers and the other device are
//   ignored meanwhile. Mouse events that SDL makes up from touches are always
//   ignored, since the touch itself already arrives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/runtime.h"

namespace bw {

inline constexpr int kDesignWidth = 1280;  // pixels: the design area at 1:1 (1 unit = 120 px)
inline constexpr int kDesignHeight = 720;

// A rectangle in a render target's pixels, origin top-left as SDL has it.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// The largest 16:9 design area that fits a target of width x height pixels,
/// centred: bars above and below (letterbox) or left and right (pillarbox).
PixelRect fitDesignArea(int width, int height);

// Where a window shows the scene, and, while a banner is configured, the
// banner strip: across the top, the scene fitted in the rest. They never
// overlap; a banner that loads or fails moves nothing.
struct ScreenLayout {
  PixelRect view;
  PixelRect banner;  // w == 0: no strip
  friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

/// Strip height, as a share of the 16:9 design area's height in the window
/// (62 pixels at 720p).
inline constexpr double kBannerShare = 62.0 / 720.0;

/// The layout of a target of width x height pixels.
ScreenLayout layoutScreen(int width, int height, bool bannerStrip);

/// The members of a trace's layout event: "view":[x,y,w,h],"banner":[x,y,w,h].
std::string layoutTraceMembers(const ScreenLayout& layout);

/// A target pixel (origin top-left) to a design-area point in pixels with the
/// origin at the bottom-left of the area, as Runtime::pointer takes it.
Vec2 targetToViewport(Vec2 target, const PixelRect& area);

enum class PointerSource {
  Mouse,
  Touch,
  TouchMouse,  // a mouse event SDL synthesised from a touch
};

struct RawPointer {
  PointerSource source = PointerSource::Mouse;
  int64_t finger = 0;  // touch finger id
  PointerAction action = PointerAction::Move;
  Vec2 target;  // render-target pixels, origin top-left
};

class PointerRouter {
 public:
  /// The runtime event for a raw one, or nothing when the one-pointer rule drops it.
  std::optional<PointerEvent> route(const RawPointer& raw, const PixelRect& area);
  /// Forget a held pointer (the window lost it); returns the release to send, if any.
  std::optional<PointerEvent> cancel(const PixelRect& area);

 private:
  enum class Owner { None, Mouse, Finger };
  Owner owner_ = Owner::None;
  int64_t finger_ = 0;
  Vec2 last_;  // target pixels of the owner's last event
};

}  // namespace bw
