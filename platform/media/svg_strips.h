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
//   The rasteriser reads and flattens the whole document for every band,
//   however few rows the band has (on a phone that, not the pixels, is most
//   of a band's time), so a band leaves out the drawing elements that cannot
//   reach its rows. Which rows an element reaches is seen once per raster:
//   each top-level drawing element is rasterised alone at a quarter of the
//   width (a few per step) and its rows read off its alpha, with a margin.
//   An element that shows nothing there, or a document this reading cannot
//   split, goes into every band: the bands then cost what they did, and the
//   raster is the same either way.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace bw {

/// `bytes` (an SVG document) rasterised `width` pixels wide, its height to
/// scale; nullptr if it cannot be read. Thread-safe.
SDL_Surface* rasteriseSvg(const std::string& bytes, int width);

/// The document `svg` cut down to rows [firstRow, firstRow + rows) of its
/// raster `rasterWidth` pixels wide; nullopt when its root says too little.
std::optional<std::string> svgBand(const std::string& svg, int rasterWidth, int firstRow, int rows);

/// A document split at its root's children: what comes before the root's
/// children (its head, root tag included), each top-level child, and the rest.
struct SvgPieces {
  struct Piece {
    std::string text;
    bool draws = false;  // a shape or a group of them (rect, path, g, ...), not defs or style
  };
  std::string head;  // up to the root tag's end
  std::vector<Piece> pieces;
  std::string tail;  // from the root's closing tag
};

/// `svg` split at its root's children; nullopt if its markup is not the
/// plain nesting this reads (an unclosed tag or comment, CDATA, no root).
std::optional<SvgPieces> splitSvg(const std::string& svg);

/// One raster being made band by band.
class SvgStrips {
 public:
  struct Options {
    int width = 1;           // of the raster, in pixels
    int rowsPerBand = 16;    // rows rasterised per step
    bool skipUnseen = true;  // leave out of a band the elements that cannot reach it
    bool keepWhole = true;   // copy the bands into one raster; else only band() holds them, one at a time
  };
  SvgStrips(std::shared_ptr<const std::string> svg, Options options);
  ~SvgStrips();
  SvgStrips(const SvgStrips&) = delete;
  SvgStrips& operator=(const SvgStrips&) = delete;

  /// One turn of work: a few elements' rows, or the next band; true once
  /// the raster is whole (or has failed).
  bool step();
  /// The finished raster (the caller owns it), or nullptr if it failed or
  /// is not kept whole.
  SDL_Surface* take();
  /// The band the last step made (nullptr if it made none), until the next
  /// step: its first `bandRows()` rows go at row `bandRow()` of the raster.
  const SDL_Surface* band() const { return band_; }
  int bandRow() const { return bandRow_; }
  int bandRows() const { return bandRows_; }
  /// The whole raster's height once the first step has run (else -1).
  int height() const { return height_; }
  bool failed() const { return failed_; }
  /// How many bands have been rasterised, and how many elements they held
  /// in all (each element counted once per band that held it).
  int bandsMade() const { return bandsMade_; }
  long long elementsRasterised() const { return elementsRasterised_; }

 private:
  struct Reach {
    float top = 0.0f;  // in the file's pixels; an element that showed nothing reaches everywhere
    float bottom = 1e30f;
  };
  bool start();
  void seeReach();
  bool makeBand();

  std::shared_ptr<const std::string> svg_;
  Options options_;
  float fileWidth_ = 0.0f;
  float fileHeight_ = 0.0f;
  int height_ = -1;  // the whole raster's, once known
  int next_ = 0;     // the first row not yet made
  bool failed_ = false;
  SDL_Surface* surface_ = nullptr;
  SDL_Surface* band_ = nullptr;
  int bandRow_ = 0;
  int bandRows_ = 0;
  std::optional<SvgPieces> pieces_;  // set when bands leave out what they cannot show
  std::vector<Reach> reach_;         // one per piece, filled a few at a time
  std::string shared_;               // the pieces that draw nothing (defs, style): in every probe
  size_t reachSeen_ = 0;
  int bandsMade_ = 0;
  long long elementsRasterised_ = 0;
};

/// A raster made by SvgStrips (not kept whole) going into a texture of its
/// own band by band: the whole raster never sits in memory, and no frame
/// spends the upload of a whole background. The image cache uses it where
/// there are no threads for a raster too large for its atlas.
class TextureBands {
 public:
  explicit TextureBands(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureBands();
  TextureBands(const TextureBands&) = delete;
  TextureBands& operator=(const TextureBands&) = delete;

  /// The band `strips` made last, if any; false if it cannot go in.
  bool add(const SvgStrips& strips);
  /// The texture, once every band is in (the caller owns it then), and its size.
  SDL_Texture* take();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace bw
