// Screenshots: see screenshot.h.
#include "platform/media/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/media/renderer.h"

namespace bw {
namespace {

// Copy any SDL surface into plain RGBA bytes.
bool toPixels(SDL_Surface* s, Pixels& out, std::string& error) {
  // RGBA32 fixes the byte order in memory as R, G, B, A whatever the machine's endianness, which
  // is the order Pixels::at() reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Surface rows can be padded, so the source advances by pitch while the packed output advances
    // by w * 4 bytes. Copying the whole block at once would skew the image wherever the two
    // differ.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    std::copy(row, row + static_cast<ptrdiff_t>(rgba->w) * 4,
              out.rgba.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

// Coordinates outside the image give a zeroed Rgba instead of an out-of-range read. The index
// counts whole rows first: with width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
Rgba Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// When this returns false, `error` has the reason and `out` keeps its old contents, because
// toPixels() fails before writing to it.
bool readImageFile(const std::filesystem::path& file, Pixels& out, std::string& error) {
  SDL_Surface* s = IMG_Load(file.string().c_str());
  if (!s) {
    error = file.string() + ": " + IMG_GetError();
    return false;
  }
  bool ok = toPixels(s, out, error);
  SDL_FreeSurface(s);
  return ok;
}

// Failure is not thrown. The reason stays in error_ and renderer_ stays null, which is what
// render() tests before each shot.
ScreenshotRenderer::ScreenshotRenderer(AssetPaths paths, int width, int height) : width_(width), height_(height) {
  // The software renderer draws into a plain surface: no window, no video
  // subsystem, nothing to initialise.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) software_ = SDL_CreateSoftwareRenderer(surface_);
  if (!software_) {
    error_ = std::string("no software renderer: ") + SDL_GetError();
    return;
  }
  renderer_ = std::make_unique<Renderer>(software_, std::move(paths), ImageCache::Mode::Exact);
}

ScreenshotRenderer::~ScreenshotRenderer() {
  renderer_.reset();  // its textures belong to the software renderer
  // The software renderer draws into surface_, so it has to go before the surface does.
  if (software_) SDL_DestroyRenderer(software_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Common first half of capture() and save(): it leaves the finished frame in surface_, which they
// then convert.
bool ScreenshotRenderer::render(const Runtime& rt, std::string& error) {
  if (!renderer_) {
    error = error_;
    return false;
  }
  renderer_->draw(rt, layoutScreen(width_, height_, rt.bannerStrip()));
  // Drawing is batched: run it before reading the surface.
  SDL_RenderFlush(software_);
  return true;
}

bool ScreenshotRenderer::capture(const Runtime& rt, Pixels& out, std::string& error) {
  return render(rt, error) && toPixels(surface_, out, error);
}

bool ScreenshotRenderer::save(const Runtime& rt, const std::filesystem::path& file, std::string& error) {
  if (!render(rt, error)) return false;
  // Screenshots are opaque: no alpha channel in the file.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
  if (!rgb) {
    error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(rgb, file.string().c_str());
  SDL_FreeSurface(rgb);
  if (rc != 0) {
    error = "cannot write " + file.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace bw
