// Pointer input: see pointer_input.h.
#include "platform/media/pointer_input.h"

#include <algorithm>
#include <cmath>

namespace bw {

PixelRect fitDesignArea(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  // Take the full width when the target is taller than 16:9, else the full height.
  PixelRect r;
  // Cross-multiplying in 64 bits compares the aspect ratios exactly and without int overflow. For
  // 1000x800, 720000 <= 1024000 picks full width; the height 562.5 rounds to 563, leaving 118 rows
  // above and 119 below.
  if (static_cast<int64_t>(width) * kDesignHeight <= static_cast<int64_t>(height) * kDesignWidth) {
    r.w = width;
    r.h = std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * kDesignHeight / kDesignWidth)));
  } else {
    r.h = height;
    r.w = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * kDesignWidth / kDesignHeight)));
  }
  r.w = std::min(r.w, width);
  r.h = std::min(r.h, height);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

ScreenLayout layoutScreen(int width, int height, bool bannerStrip) {
  if (!bannerStrip) return {fitDesignArea(width, height), {}};
  // Sized from the area the whole window would give without a strip: 1280x720 gives 62 rows, and
  // the scene then fits the other 658 as 1170x658 at x 55, y 62.
  int strip = static_cast<int>(std::lround(fitDesignArea(width, height).h * kBannerShare));
  // The inner max keeps the upper bound from dropping below 1, which std::clamp requires, when
  // height is 0 or 1.
  strip = std::clamp(strip, 1, std::max(1, height - 1));
  ScreenLayout l;
  l.banner = {0, 0, width, strip};
  l.view = fitDesignArea(width, height - strip);
  l.view.y += strip;
  return l;
}

Vec2 targetToViewport(Vec2 target, const PixelRect& area) {
  // Not clamped: points in the bars come out negative or past the area's size.
  return {target.x - static_cast<float>(area.x), static_cast<float>(area.y + area.h) - target.y};
}

std::optional<PointerEvent> PointerRouter::route(const RawPointer& raw, const PixelRect& area) {
  if (raw.source == PointerSource::TouchMouse) return std::nullopt;
  bool mouse = raw.source == PointerSource::Mouse;
  bool mine = (mouse && owner_ == Owner::Mouse) || (!mouse && owner_ == Owner::Finger && raw.finger == finger_);
  switch (raw.action) {
    case PointerAction::Down:
      // A press dropped here never becomes owner, so its later moves and release fail the `mine`
      // test too.
      if (owner_ != Owner::None) return std::nullopt;
      owner_ = mouse ? Owner::Mouse : Owner::Finger;
      finger_ = raw.finger;
      break;
    case PointerAction::Move:
      // A mouse may hover with nothing held; a finger only moves while down.
      if (!mine && !(mouse && owner_ == Owner::None)) return std::nullopt;
      break;
    case PointerAction::Up:
      if (!mine) return std::nullopt;
      owner_ = Owner::None;
      break;
  }
  // Kept in target pixels so cancel() can map it with the area current at that time.
  last_ = raw.target;
  return PointerEvent{raw.action, targetToViewport(raw.target, area), 0};
}

std::optional<PointerEvent> PointerRouter::cancel(const PixelRect& area) {
  if (owner_ == Owner::None) return std::nullopt;
  // With the owner cleared, a real release arriving later is dropped, so the press ends only once.
  owner_ = Owner::None;
  return PointerEvent{PointerAction::Up, targetToViewport(last_, area), 0};
}

std::string layoutTraceMembers(const ScreenLayout& layout) {
  auto rect = [](const PixelRect& r) {
    return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + "]";
  };
  return "\"view\":" + rect(layout.view) + ",\"banner\":" + rect(layout.banner);
}

}  // namespace bw
