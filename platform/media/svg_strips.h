// SVG rasters made a band of rows at a time, for a thread that cannot spend
// a whole large raster in one frame (the web build's main thread: a phone's
// background takes half a second with its CPU four times slower).
//
// PLATFORM: SDL2 + SDL_image 2.6 (IMG_LoadSizedSVG_RW).
// HOW: each band is the same document with its root's height and viewBox
//   narrowed to those rows, rasterised at the same scale, so its pixels are
//   the rows of the whole raster; the bands are copied into one surface.
//   Needs the root's width and height in pixels (as every sprite has, see
//   imagePixelSize); an SVG without them is rasterised whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

struct SDL_Surface;

namespace bw {

/// The document `svg` cut down to rows [firstRow, firstRow + rows) of its
/// raster `rasterWidth` pixels wide; nullopt when its root says too little.
std::optional<std::string> svgBand(const std::string& svg, int rasterWidth, int firstRow, int rows);

/// One raster being made band by band.
class SvgStrips {
 public:
  /// `svg` at `rasterWidth` pixels, `rowsPerBand` rows at a time.
  SvgStrips(std::shared_ptr<const std::string> svg, int rasterWidth, int rowsPerBand);
  ~SvgStrips();
  SvgStrips(const SvgStrips&) = delete;
  SvgStrips& operator=(const SvgStrips&) = delete;

  /// Rasterise the next band; true once the raster is whole (or has failed).
  bool step();
  /// The finished raster (the caller owns it), or nullptr if it failed.
  SDL_Surface* take();

 private:
  std::shared_ptr<const std::string> svg_;
  int width_;
  int rowsPerBand_;
  int height_ = -1;  // the whole raster's, once known
  int next_ = 0;     // the first row not yet made
  bool failed_ = false;
  SDL_Surface* surface_ = nullptr;
};

}  // namespace bw
