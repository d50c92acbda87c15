// Screenshots: the simulator's eyes. A frame drawn by the same Renderer as the
// game window, through SDL's software renderer into an SDL_Surface.
//
// PLATFORM: SDL2 software renderer; needs no window, no video driver and no
//   GPU (SDL_VIDEODRIVER=dummy is fine), SDL_image for PNG files.
// LIMITATIONS: sprites are rasterised exactly at their size before drawing,
//   so a shot never depends on timing; the first shot of a scene is slower.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/io/assets.h"
#include "platform/media/pointer_input.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace bw {

class Renderer;

struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// An image in memory, rows top to bottom, four bytes per pixel (RGBA).
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  Rgba at(int x, int y) const;
};

/// Decode a PNG (or any image SDL_image reads) into `out`.
bool readImageFile(const std::filesystem::path& file, Pixels& out, std::string& error);

class ScreenshotRenderer {
 public:
  /// An offscreen target of width x height pixels, sprites from `paths`.
  explicit ScreenshotRenderer(AssetPaths paths, int width = kDesignWidth, int height = kDesignHeight);
  ~ScreenshotRenderer();
  ScreenshotRenderer(const ScreenshotRenderer&) = delete;
  ScreenshotRenderer& operator=(const ScreenshotRenderer&) = delete;

  /// Draw the runtime's current frame into `out`.
  bool capture(const Runtime& rt, Pixels& out, std::string& error);
  /// Draw the runtime's current frame and write it as a PNG file.
  bool save(const Runtime& rt, const std::filesystem::path& file, std::string& error);
  Renderer* renderer() { return renderer_.get(); }

 private:
  bool render(const Runtime& rt, std::string& error);

  int width_;
  int height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* software_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::string error_;  // why the target could not be made, if it could not
};

}  // namespace bw
