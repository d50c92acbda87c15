// The runtime's edges: the backends it drives (audio, physics), the pointer
// events it is given, the overlay it carries for the drawing side and what a
// feature riding on the frame loop hears of each frame (FrameObserver). Internal
// like runtime.h: platform, app, tests and bench use it; scripts never do.
#pragma once

#include <functional>
#include <string>

#include "platform/core/ids.h"
#include "platform/core/math.h"

namespace bw {

// Plays clips. The runtime keeps is-playing on its own clock, so the null
// backend (simulator, tests) and SDL_mixer answer alike.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Start a clip; returns a channel id, or -1.
  virtual int play(const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(int channel) = 0;
  virtual void pauseAll(bool paused) { (void)paused; }
};

// Steps 2D rigid bodies (Box2D in the real build).
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;
  virtual int addBody(Vec2 position, float angleDegrees) = 0;
  virtual void removeBody(int handle) = 0;
  virtual void step(float dt) = 0;
  virtual Vec2 position(int handle) const = 0;
  virtual float angleDegrees(int handle) const = 0;
  virtual void clear() = 0;
};

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
  PointerAction action = PointerAction::Move;
  Vec2 screen;     // pixels, origin bottom-left
  int finger = 0;  // 0 for the mouse and the first finger
};

// Something drawn above the scene that is not a scene object: the test ad
// networks' cards and banner, the parental gate. Scene-space areas are in
// world units of the design area (camera space), so they sit where the scene
// would. Banner-space areas are in the banner strip's own units: the strip
// is 1 high and (its width / its height) wide, origin at its bottom-left;
// sizes (corner, text) are in the same units.
struct OverlayItem {
  enum class Kind { Box, Image, Text };
  // Window: scene units, but drawn over the whole window, past the scene's
  // own area (the bars beside or above it included).
  enum class Space { Scene, Banner, Window };
  Kind kind = Kind::Box;
  Space space = Space::Scene;
  Rect area;
  Color color;
  float corner = 0.0f;    // Box: corner radius, world units
  std::string image;      // Image: sprite file
  std::string text;       // Text: what it says (centred in area)
  float textSize = 0.4f;  // Text: world units

  static OverlayItem box(Rect area, Color color, float corner) {
    OverlayItem i;
    i.area = area;
    i.color = color;
    i.corner = corner;
    return i;
  }
  static OverlayItem picture(Rect area, std::string file, Color color = {}) {
    OverlayItem i;
    i.kind = Kind::Image;
    i.area = area;
    i.image = std::move(file);
    i.color = color;
    return i;
  }
  static OverlayItem words(Rect area, std::string what, float size, Color color) {
    OverlayItem i;
    i.kind = Kind::Text;
    i.area = area;
    i.text = std::move(what);
    i.textSize = size;
    i.color = color;
    return i;
  }
};

// Sees every pointer event before the scene; returns true to take it (a
// full-screen ad takes them all).
using PointerFilter = std::function<bool(const PointerEvent& e, Vec2 world)>;

// Who draws above the scene and sees the pointer first. Later layers draw in
// front and filter first: the parental gate over the parent's corner over a
// hint's hand over a test ad over the scene.
enum class OverlayLayer { Ads, Hint, Parents, Gate };
inline constexpr int kOverlayLayers = 4;

// A feature on top of the runtime (the child-care features in care/) hears
// the frame through this: it draws in an overlay layer, takes the pointer
// through that layer's filter and reads the clock, settings and objects from
// the runtime's public face. Every call has an empty default; observers hear
// a call in the order they were added.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  /// A frame begins, dt seconds after the last one (0 for the first). Not
  /// called in a paused frame.
  virtual void frameBegins(double dt) { (void)dt; }
  /// A pointer event arrived, before any filter or the scene sees it;
  /// paused frames included.
  virtual void pointerSeen(const PointerEvent& e) { (void)e; }
  /// A press got past the filters onto `pressed` (null: empty space),
  /// before the pressed object's scripts hear it.
  virtual void pressReached(ObjectId pressed) { (void)pressed; }
  /// A press a panel in front of the scene took for itself (the parental
  /// gate, an ad): `works` when something will happen (a key, a close
  /// button, an ad's content), false for a press on nothing that answers.
  virtual void pressTaken(bool works) { (void)works; }
  /// The scripts' update and the scheduler have run; tweens come next.
  virtual void scriptsRan(double dt) { (void)dt; }
};

}  // namespace bw
