// GameWindow: see game_window.h.
#include "platform/media/game_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/media/renderer.h"

namespace bw {
namespace {

// 320 by 180 is itself 16:9, so at the smallest window the design area can fill it without side
// bars.
constexpr int kMinWindowWidth = 320;  // pixels: still a readable play area
constexpr int kMinWindowHeight = 180;
// Frames much quicker than the display's refresh mean vsync is not honoured
// (virtual displays, some drivers); the loop then paces itself to the refresh
// rate instead of spinning a core. (Not in a browser: there the page's
// animation frames pace the game.)
#ifndef __EMSCRIPTEN__
constexpr double kVsyncSlack = 0.8;    // a frame under 80% of a refresh is too quick
constexpr int kDefaultRefreshHz = 60;  // when the display does not say
#endif

}  // namespace

GameWindow::GameWindow() = default;

// open() can stop at any step and leaves its leftovers to this destructor, so each handle is
// checked before it is released. The order is the reverse of creation: SDL_Quit comes last because
// the window and renderer need the video system.
GameWindow::~GameWindow() {
  renderer_.reset();  // textures go before their renderer
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_Quit();
}

// Each step needs the one before it, and a failure returns at once with the reason in `error`. The
// window stays hidden until show(), so a failed start does not flash an empty window.
bool GameWindow::open(const WindowSettings& settings, const AssetPaths& paths, std::string& error) {
  // A child's first tap on a window that is not focused yet should count.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL reads this hint when a texture is created, so it has to be set before the Renderer makes
  // any.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the display: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // With no display SDL falls back to drawing off screen, where nobody sees
  // the game: say so instead (unless that driver was asked for).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // This is null when the variable is unset, hence the `asked &&` below. With "dummy" asked for
  // and "dummy" running, opening goes on; with nothing asked for and "offscreen" running, it
  // fails.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "cannot open a window: no display found (DISPLAY is unset or points nowhere)";
    return false;
  }
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl_) {
    logWarning(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    // The software renderer is created without the vsync flag, so swap() then relies on its own
    // pacing.
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdl_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  renderer_ = std::make_unique<Renderer>(sdl_, paths, ImageCache::Mode::Progressive);
  renderer_->warm();
  updateArea(nullptr);
  return true;
}

void GameWindow::show() {
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  updateArea(nullptr);
}

// Reads the sizes again and lays out the screen. Without a runtime no banner strip is reserved and
// no camera is updated, which is all open() and show() can do.
void GameWindow::updateArea(Runtime* rt) {
  SDL_GetRendererOutputSize(sdl_, &outputW_, &outputH_);
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  layout_ = layoutScreen(outputW_, outputH_, rt && rt->bannerStrip());
  area_ = layout_.view;
  if (rt) {
    // The strip's width is passed on in units of its height: 640 by 100 pixels gives 6.4. The
    // check also keeps an absent strip from dividing by zero.
    if (layout_.banner.h > 0) {
      rt->setBannerStripWidth(static_cast<float>(layout_.banner.w) / static_cast<float>(layout_.banner.h));
    }
    rt->camera().viewportWidth = static_cast<float>(area_.w);
    rt->camera().viewportHeight = static_cast<float>(area_.h);
  }
}

// A window 1280 points wide with 2560 renderer pixels gives 0.5. The fallback of 1 keeps the
// result above zero, which toTarget() relies on when it divides by it.
Vec2 GameWindow::pointsPerPixel() const {
  return {outputW_ > 0 && windowW_ > 0 ? static_cast<float>(windowW_) / static_cast<float>(outputW_) : 1.0f,
          outputH_ > 0 && windowH_ > 0 ? static_cast<float>(windowH_) / static_cast<float>(outputH_) : 1.0f};
}

Vec2 GameWindow::toTarget(float windowX, float windowY) const {
  Vec2 k = pointsPerPixel();
  return {windowX / k.x, windowY / k.y};
}

ScreenLayout GameWindow::layoutInWindowUnits() const {
  Vec2 k = pointsPerPixel();
  double sx = k.x, sy = k.y;
  // Edges are rounded, not widths, so rectangles that touch still touch after scaling. At 0.5,
  // spans 0 to 5 and 5 to 10 become 0 to 3 and 3 to 5; rounding both widths of 2.5 to 3 would
  // overlap.
  auto scaled = [&](const PixelRect& r) {
    auto x0 = static_cast<int>(std::lround(r.x * sx)), y0 = static_cast<int>(std::lround(r.y * sy));
    auto x1 = static_cast<int>(std::lround((r.x + r.w) * sx)), y1 = static_cast<int>(std::lround((r.y + r.h) * sy));
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
  };
  return {scaled(layout_.view), layout_.banner.w > 0 ? scaled(layout_.banner) : PixelRect{}};
}

// Flips the vertical axis, then scales. With the area at y 40 and 720 high, a design y of 100 is
// pixel row 40 + 720 - 100 = 660, or 330 points at a scale of 0.5.
Vec2 GameWindow::windowPointOf(Vec2 designPoint) const {
  Vec2 k = pointsPerPixel();
  float x = static_cast<float>(area_.x) + designPoint.x;
  float y = static_cast<float>(area_.y + area_.h) - designPoint.y;
  return {x * k.x, y * k.y};
}

void GameWindow::deliver(Runtime& rt, const RawPointer& raw) {
  if (auto e = router_.route(raw, area_)) rt.pointer(*e);
}

// The layout is refreshed before any event is read, so pointer positions and the camera agree. A
// quit only clears the result: the rest of the queue is still handled.
bool GameWindow::pumpEvents(Runtime& rt) {
  updateArea(&rt);
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        rt.hold(Runtime::Hold::Background, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        rt.hold(Runtime::Hold::Background, false);
        break;
      case SDL_WINDOWEVENT:
        // Shown, exposed, resized, restored...: the picture is drawn afresh.
        dirty_ = true;
        // Done inside the loop, so pointer events later in the same batch are mapped with the new
        // size.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateArea(&rt);
#ifndef __EMSCRIPTEN__
        // (In a browser the page says when the game is unseen: it knows of
        // the turn picture too.)
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          rt.hold(Runtime::Hold::Background, true);
        }
        if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          rt.hold(Runtime::Hold::Background, false);
        }
#endif
        // A pointer held while the window loses focus would otherwise stay
        // down for ever: let go of it.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (auto up = router_.cancel(area_)) rt.pointer(*up);
        }
        break;
      case SDL_KEYDOWN:
        // Key repeats are ignored, or holding F11 would flip the mode over and over.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
        if (e.key.keysym.sym == SDLK_ESCAPE && fullscreen()) toggleFullscreen();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        RawPointer raw;
        // SDL also makes mouse events out of touches and marks them with this id. The separate
        // source lets the router tell them from a real mouse, since the same touch arrives as a
        // finger event too.
        raw.source = e.button.which == SDL_TOUCH_MOUSEID ? PointerSource::TouchMouse : PointerSource::Mouse;
        raw.action = e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up;
        raw.target = toTarget(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        deliver(rt, raw);
        break;
      }
      case SDL_MOUSEMOTION: {
        RawPointer raw;
        raw.source = e.motion.which == SDL_TOUCH_MOUSEID ? PointerSource::TouchMouse : PointerSource::Mouse;
        raw.action = PointerAction::Move;
        raw.target = toTarget(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        deliver(rt, raw);
        break;
      }
      // Finger positions skip toTarget(): a fraction of 0.25 across 2560 renderer pixels is pixel
      // 640 directly.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        RawPointer raw;
        raw.source = PointerSource::Touch;
        raw.finger = static_cast<int64_t>(e.tfinger.fingerId);
        raw.action = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                              : (e.type == SDL_FINGERUP ? PointerAction::Up : PointerAction::Move);
        // Touch positions come as fractions of the window.
        raw.target = {e.tfinger.x * static_cast<float>(outputW_), e.tfinger.y * static_cast<float>(outputH_)};
        deliver(rt, raw);
        break;
      }
      default:
        break;
    }
  }
  return running;
}

// Besides answering, this offers the next scene to the renderer on each call, even when the frame
// then turns out not to need drawing.
bool GameWindow::changed(const Runtime& rt) {
  // A banner configured this frame takes its strip at once; the camera (for
  // the pointer) follows at the next pumpEvents, before any input is read.
  layout_ = layoutScreen(outputW_, outputH_, rt.bannerStrip());
  area_ = layout_.view;
  if (nextScene_) {
    if (const SceneDesc* next = nextScene_(rt)) renderer_->prepareScene(*next, layout_);
  }
  // The renderer is asked first, so its check runs even when a window event has already settled
  // the answer.
  return renderer_->changed(rt, layout_) || dirty_;
}

void GameWindow::holdRasterWork(bool hold) { renderer_->images().holdJobs(hold); }

// Reading sets the pool's counter back to zero, so a second reader in the same frame would miss
// the time already taken.
double GameWindow::takeRasterMs() { return renderer_->images().takeJobsMs(); }

bool GameWindow::draw(const Runtime& rt) {
  layout_ = layoutScreen(outputW_, outputH_, rt.bannerStrip());
  area_ = layout_.view;
  presentDue_ = renderer_->draw(rt, layout_);
  drawTried_ = true;
  // Cleared only when a picture was really drawn. If the renderer kept the last one, the request
  // stands and changed() stays true next frame.
  if (presentDue_) dirty_ = false;
  return presentDue_;
}

// There are three cases: a drawn frame is presented; a frame that was tried but held does nothing,
// since draw() already did the cache's work; an untried frame updates the cache here.
void GameWindow::swap() {
  if (presentDue_) {
    SDL_RenderPresent(sdl_);
  } else if (!drawTried_) {
    // Nothing drawn: the sprites on their way get their turn instead.
    renderer_->images().update();
  }
  presentDue_ = false;
  drawTried_ = false;
#ifndef __EMSCRIPTEN__
  uint64_t now = SDL_GetPerformanceCounter();
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Zero means there is no earlier swap to measure from, so the first call does not wait.
  if (lastPresent_ != 0) {
    SDL_DisplayMode mode;
    int hz =
        SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultRefreshHz;
    double refresh = 1.0 / hz;
    double frame = static_cast<double>(now - lastPresent_) / freq;
    // At 60 Hz a refresh is 16.7 ms and the limit 13.3 ms. A 2 ms frame sleeps 14 ms, the fraction
    // being dropped; a 14 ms frame passes without a delay.
    if (frame < refresh * kVsyncSlack) {
      SDL_Delay(static_cast<uint32_t>((refresh - frame) * 1000.0));
      // The clock is read again so that the sleep is not counted as part of the next frame, which
      // would then look long enough and skip its own wait.
      now = SDL_GetPerformanceCounter();
    }
  }
  // Set on each desktop swap, whether or not anything was presented, so idle frames are paced too.
  lastPresent_ = now;
#endif
}

// Call it between draw() and swap(): the back buffer's contents are not guaranteed once it has
// been presented.
bool GameWindow::saveScreenshot(const std::string& file, std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)file;
  error = "no screenshots in a browser";
  return false;
#else
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, outputW_, outputH_, 32, SDL_PIXELFORMAT_RGBA32);
  // The chain stops at the first failure, so a null surface is never read, and the surface is
  // freed below on either outcome.
  bool ok = shot && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, file.c_str()) == 0;
  if (!ok) error = SDL_GetError();
  if (shot) SDL_FreeSurface(shot);
  return ok;
#endif
}

void GameWindow::pushPointer(PointerAction action, Vec2 at) {
  SDL_Event e{};
  auto x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
  uint32_t id = SDL_GetWindowID(window_);
  if (action == PointerAction::Move) {
    e.type = SDL_MOUSEMOTION;
    // Moves carry the left button while a pushed press is held, as in a real drag. The mouse id is
    // 0, so pumpEvents() takes the event for a mouse, not a touch.
    e.motion = {SDL_MOUSEMOTION, SDL_GetTicks(), id, 0, buttonHeld_ ? SDL_BUTTON_LMASK : 0u, x, y, 0, 0};
  } else {
    bool down = action == PointerAction::Down;
    buttonHeld_ = down;
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  // Only a negative result is an error; SDL returns 0 when an event filter dropped the event.
  if (SDL_PushEvent(&e) < 0) logWarning(std::string("input: ") + SDL_GetError());
}

// This only queues the event; the runtime is held or let go when pumpEvents() reaches it.
void GameWindow::pushLifecycle(bool background) {
  SDL_Event e{};
  e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  if (SDL_PushEvent(&e) < 0) logWarning(std::string("lifecycle: ") + SDL_GetError());
}

bool GameWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void GameWindow::toggleFullscreen() {
  bool full = fullscreen();
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    logWarning(std::string("fullscreen: ") + SDL_GetError());
  }
}

// The box has no parent window, so it also works when open() failed before making one.
void GameWindow::showError(const std::string& title, const std::string& text) {
#ifndef __EMSCRIPTEN__
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && (std::string(asked) == "dummy" || std::string(asked) == "offscreen")) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
#else
  (void)title;
  (void)text;
#endif
}

void GameWindow::openUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) logWarning("cannot open " + url + ": " + SDL_GetError());
}

}  // namespace bw
