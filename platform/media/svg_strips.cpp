// SvgStrips: see svg_strips.h.
#include "platform/media/svg_strips.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/io/assets.h"

namespace bw {
namespace {

// The four numbers of a viewBox attribute, if the tag has one.
bool viewBoxOf(std::string_view tag, float out[4]) {
  // The leading space makes the match begin at an attribute name, so a longer name that merely
  // ends in viewBox is passed over.
  size_t at = tag.find(" viewBox");
  if (at == std::string_view::npos) return false;
  size_t open = tag.find_first_of("\"'", at);
  if (open == std::string_view::npos) return false;
  // The value ends at the same kind of quote that opened it, so the other kind may appear inside.
  size_t close = tag.find(tag[open], open + 1);
  if (close == std::string_view::npos) return false;
  std::string numbers(tag.substr(open + 1, close - open - 1));
  // The numbers may be parted by commas or spaces: "0,0,400,200" becomes "0 0 400 200", which one
  // sscanf pattern reads. Fewer than four numbers counts as failure.
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  return std::sscanf(numbers.c_str(), "%f %f %f %f", &out[0], &out[1], &out[2], &out[3]) == 4;
}

// The tag without the attribute `name` (and its value).
std::string withoutAttribute(std::string tag, std::string_view name) {
  std::string key = " " + std::string(name);
  for (size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
    size_t i = at + key.size();
    while (i < tag.size() && tag[i] == ' ') ++i;
    // A longer name that starts the same way, such as width-x for width, has no '=' here and is
    // kept.
    if (i >= tag.size() || tag[i] != '=') continue;
    size_t open = tag.find_first_of("\"'", i);
    size_t close = open == std::string::npos ? std::string::npos : tag.find(tag[open], open + 1);
    if (close == std::string::npos) return tag;
    tag.erase(at, close + 1 - at);
    // Step back one so that the loop's at + 1 resumes exactly where the erased text began; the
    // next attribute has moved there.
    at = at == 0 ? 0 : at - 1;
  }
  return tag;
}

// Nine significant digits keep a band's fractional offset precise enough to land on its raster
// rows.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// The raster's height as SDL_image works it out for a width.
int rasterHeight(float fileWidth, float fileHeight, int rasterWidth) {
  // Must agree with the rasteriser's own rounding, since the bands are counted from this height: a
  // 100 x 33 file at width 150 gives 49.5, so 50 rows.
  float scale = static_cast<float>(rasterWidth) / fileWidth;
  return static_cast<int>(std::ceil(fileHeight * scale));
}

// The root tag `tag` (from "<svg" up to, not including, its '>') narrowed to
// rows [firstRow, firstRow + rows) of a raster `rasterWidth` pixels wide.
std::optional<std::string> bandRoot(std::string_view tag, int rasterWidth, int firstRow, int rows) {
  if (rasterWidth <= 0 || rows <= 0) return std::nullopt;
  auto w = svgLength(tag, "width");
  auto h = svgLength(tag, "height");
  if (!w || !h || *w <= 0.0f || *h <= 0.0f) return std::nullopt;
  // Without a viewBox the drawing's units are the file's pixels, so the box is the whole image. A
  // viewBox that is there but unreadable fails instead of falling back to this.
  float box[4] = {0.0f, 0.0f, *w, *h};
  if (tag.find(" viewBox") != std::string_view::npos && !viewBoxOf(tag, box)) return std::nullopt;
  if (box[2] <= 0.0f || box[3] <= 0.0f) return std::nullopt;
  // The band in the file's pixels, then in the viewBox's units.
  double scale = static_cast<double>(rasterWidth) / *w;
  // Worked through: a 200 x 100 file with viewBox 0 0 400 200, rastered 400 wide, has scale 2.
  // Rows 16 to 31 start 8 file pixels down and are 8 high; at 2 units per pixel the new viewBox is
  // 0 16 400 16.
  double bandTop = firstRow / scale;
  double bandHeight = rows / scale;
  double unitsPerPixel = box[3] / static_cast<double>(*h);
  std::string root =
      withoutAttribute(withoutAttribute(withoutAttribute(std::string(tag), "width"), "height"), "viewBox");
  // Position 4 is just after "<svg". The width stays the file's own, so rasterising the band at
  // the same raster width gives the same scale as the whole image.
  root.insert(4, " width=\"" + number(*w) + "\" height=\"" + number(bandHeight) + "\" viewBox=\"" + number(box[0]) +
                     " " + number(box[1] + bandTop * unitsPerPixel) + " " + number(box[2]) + " " +
                     number(bandHeight * unitsPerPixel) + "\"");
  return root;
}

// The root tag of `svg`, from "<svg" up to its '>', and where it starts.
std::optional<std::pair<size_t, std::string_view>> rootTag(const std::string& svg) {
  size_t start = svg.find("<svg");
  size_t end = start == std::string::npos ? std::string::npos : svg.find('>', start);
  if (end == std::string::npos) return std::nullopt;
  // The view points into svg's own buffer, so the string must outlive it and stay unchanged.
  return std::pair{start, std::string_view(svg.data() + start, end - start)};
}

// The end of the tag that starts at `at` (one past its '>'), quotes
// respected; npos if it never closes.
size_t tagEnd(std::string_view text, size_t at) {
  // Holds the open quote character, or 0 outside quotes, so that a '>' inside an attribute value
  // does not end the tag.
  char quote = 0;
  for (size_t i = at + 1; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The element's name in the tag at `at` ("<rect ..." -> "rect").
std::string_view tagName(std::string_view text, size_t at) {
  size_t i = at + 1;
  if (i < text.size() && text[i] == '/') ++i;
  size_t end = text.find_first_of(" \t\r\n/>", i);
  return text.substr(i, (end == std::string_view::npos ? text.size() : end) - i);
}

// A name not listed here counts as not drawing, so it goes into every probe and every band. That
// costs time but loses nothing from the picture.
bool drawsShapes(std::string_view name) {
  static constexpr std::string_view kDrawing[] = {"rect", "circle", "ellipse", "line",  "polyline", "polygon", "path",
                                                  "g",    "use",    "text",    "image", "a",        "switch"};
  return std::find(std::begin(kDrawing), std::end(kDrawing), name) != std::end(kDrawing);
}

constexpr int kReachOctaves = 3;     // an element's rows are seen at an eighth of the width
// Two probe rows are about 16 rows of the full raster, slack for faint edges that the small raster
// loses or rounds away.
constexpr int kReachMarginRows = 2;  // rows of that small raster added above and below
constexpr size_t kReachPerStep = 2;  // elements seen per step

}  // namespace

SDL_Surface* rasteriseSvg(const std::string& bytes, int width) {
  // The stream reads bytes in place without copying, so the string has to live until the load is
  // done.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  // Height 0 lets SDL_image derive it from the width. The load leaves the stream open, hence the
  // close below.
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, 0);
  SDL_RWclose(rw);
  return s;
}

std::optional<std::string> svgBand(const std::string& svg, int rasterWidth, int firstRow, int rows) {
  auto root = rootTag(svg);
  if (!root) return std::nullopt;
  auto [start, tag] = *root;
  auto band = bandRoot(tag, rasterWidth, firstRow, rows);
  if (!band) return std::nullopt;
  // The tag view stops before its '>', so the last part starts with that character and closes the
  // new root tag.
  return svg.substr(0, start) + *band + svg.substr(start + tag.size());
}

std::optional<SvgPieces> splitSvg(const std::string& svg) {
  auto root = rootTag(svg);
  if (!root) return std::nullopt;
  std::string_view text(svg);
  // The index of the root tag's '>'.
  size_t at = root->first + root->second.size();
  if (at > 0 && text[at - 1] == '/') return std::nullopt;  // <svg .../>: nothing to split
  SvgPieces out;
  out.head = svg.substr(0, at + 1);
  for (at = at + 1;;) {
    // Text, comments and processing instructions between top-level elements are skipped, so
    // joining the pieces gives a document that draws the same but is not byte for byte the input.
    at = text.find('<', at);
    if (at == std::string_view::npos) return std::nullopt;  // the root never closes
    std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) {
      size_t end = text.find("-->", at + 4);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
      continue;
    }
    if (rest.starts_with("<?")) {
      size_t end = text.find("?>", at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 2;
      continue;
    }
    if (rest.starts_with("<!")) return std::nullopt;  // CDATA or a declaration inside the image
    if (rest.starts_with("</")) {
      // The first closing tag met at this level is taken as the root's; the tail runs from it to
      // the end of the document.
      out.tail = svg.substr(at);
      return out;
    }
    // One top-level element, with whatever it holds.
    size_t begin = at;
    std::string_view name = tagName(text, at);
    int depth = 0;
    // Walk tag by tag until the element that opened is closed again. For <g><rect/></g> the depth
    // goes 1, 1, 0 and the piece ends after </g>; a lone <rect/> stays at 0 and ends at once.
    do {
      if (text.substr(at).starts_with("<!--")) {
        size_t end = text.find("-->", at + 4);
        if (end == std::string_view::npos) return std::nullopt;
        at = end + 3;
      } else if (text.substr(at).starts_with("<!")) {
        return std::nullopt;
      } else {
        size_t end = tagEnd(text, at);
        if (end == std::string_view::npos) return std::nullopt;
        bool closing = text[at + 1] == '/';
        // end is one past the '>', so end - 2 is the character just before it.
        bool selfClosing = text[end - 2] == '/';
        depth += closing ? -1 : (selfClosing ? 0 : 1);
        at = end;
      }
      if (depth > 0) {
        at = text.find('<', at);
        if (at == std::string_view::npos) return std::nullopt;
      }
    } while (depth > 0);
    if (depth < 0) return std::nullopt;
    out.pieces.push_back({svg.substr(begin, at - begin), drawsShapes(name)});
  }
}

SvgStrips::SvgStrips(std::shared_ptr<const std::string> svg, Options options)
    : svg_(std::move(svg)), options_(options) {
  // Both are at least 1: a width of 0 would give no scale, and 0 rows per band would never advance
  // next_.
  options_.width = std::max(1, options_.width);
  options_.rowsPerBand = std::max(1, options_.rowsPerBand);
}

SvgStrips::~SvgStrips() {
  // Frees a raster nobody took and the last band; SDL ignores a null surface.
  SDL_FreeSurface(surface_);
  SDL_FreeSurface(band_);
}

bool SvgStrips::start() {
  // Runs once, from the first step(). Returns true when there are bands to make, false when the
  // raster is already done or has failed.
  auto root = rootTag(*svg_);
  std::optional<float> w, h;
  if (root) {
    w = svgLength(root->second, "width");
    h = svgLength(root->second, "height");
  }
  if (!w || !h || *w <= 0.0f || *h <= 0.0f) {
    // Nothing to cut by: the whole raster at once.
    surface_ = rasteriseSvg(*svg_, options_.width);
    failed_ = surface_ == nullptr;
    height_ = surface_ ? surface_->h : 0;
    // Marks every row as made, so later steps report completion. The raster lands in surface_ even
    // when keepWhole is off, and band() stays null.
    next_ = height_;
    return false;
  }
  fileWidth_ = *w;
  fileHeight_ = *h;
  height_ = rasterHeight(*w, *h, options_.width);
  // An image that fits in one band needs every element anyway, so probing would be wasted.
  if (options_.skipUnseen && height_ > options_.rowsPerBand) {
    pieces_ = splitSvg(*svg_);
    // With fewer than two drawing elements there is nothing worth leaving out, and the bands are
    // cut from the whole document instead.
    if (pieces_ && std::count_if(pieces_->pieces.begin(), pieces_->pieces.end(),
                                 [](const SvgPieces::Piece& p) { return p.draws; }) < 2)
      pieces_.reset();
    if (pieces_) {
      // Runs parallel to the pieces by index. The default reach covers every row, so an element
      // whose probe tells nothing is still drawn everywhere.
      reach_.assign(pieces_->pieces.size(), Reach{});
      for (const SvgPieces::Piece& p : pieces_->pieces)
        if (!p.draws) shared_ += p.text;
    }
  }
  return true;
}

void SvgStrips::seeReach() {
  // Each drawing element alone (with everything that is not drawing: the
  // gradients it may use) at a quarter of the width.
  int width = std::max(8, options_.width >> kReachOctaves);
  float scale = static_cast<float>(width) / fileWidth_;
  // Only drawing elements count towards the limit; the others are passed over and keep their
  // default reach, which is not consulted.
  for (size_t n = 0; n < kReachPerStep && reachSeen_ < reach_.size(); ++reachSeen_) {
    const SvgPieces::Piece& piece = pieces_->pieces[reachSeen_];
    if (!piece.draws) continue;
    ++n;
    // The head still has its full root tag, so the probe covers the whole image and its row y lies
    // y / scale file pixels down.
    SDL_Surface* alone = rasteriseSvg(pieces_->head + shared_ + piece.text + pieces_->tail, width);
    if (!alone) continue;  // reaches everywhere
    int first = -1, last = -1;
    if (SDL_LockSurface(alone) == 0) {
      const SDL_PixelFormat* f = alone->format;
      for (int y = 0; y < alone->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(alone->pixels) +
                                                            static_cast<ptrdiff_t>(y) * alone->pitch);
        // Pixels without a readable alpha channel cannot show emptiness, so each such row counts
        // as drawn.
        bool shows = f->BytesPerPixel == 4 && f->Amask != 0
                         ? std::any_of(row, row + alone->w, [&](uint32_t px) { return (px & f->Amask) != 0; })
                         : true;
        if (shows) {
          if (first < 0) first = y;
          last = y;
        }
      }
      SDL_UnlockSurface(alone);
    }
    SDL_FreeSurface(alone);
    if (first >= 0) {
      // Stored in file pixels, the unit makeBand() compares in. With a 400 wide file probed at
      // 100, scale is 0.25: rows 10 to 19 give top (10 - 2) / 0.25 = 32 and bottom (19 + 1 + 2) /
      // 0.25 = 88.
      reach_[reachSeen_].top = static_cast<float>(first - kReachMarginRows) / scale;
      reach_[reachSeen_].bottom = static_cast<float>(last + 1 + kReachMarginRows) / scale;
    }
  }
}

bool SvgStrips::makeBand() {
  // The last band may be shorter: 50 rows in bands of 16 come as 16, 16, 16 and 2.
  int rows = std::min(options_.rowsPerBand, height_ - next_);
  std::optional<std::string> band;
  if (pieces_) {
    auto root = rootTag(pieces_->head);
    auto narrowed = root ? bandRoot(root->second, options_.width, next_, rows) : std::nullopt;
    if (narrowed) {
      float scale = static_cast<float>(options_.width) / fileWidth_;
      float top = static_cast<float>(next_) / scale, bottom = static_cast<float>(next_ + rows) / scale;
      // bandRoot() returns the tag without its '>', so it is added here.
      std::string text = pieces_->head.substr(0, root->first) + *narrowed + ">";
      for (size_t i = 0; i < pieces_->pieces.size(); ++i) {
        const SvgPieces::Piece& p = pieces_->pieces[i];
        // Both ranges exclude their end, so merely touching is no overlap. The kept pieces stay in
        // document order, which decides what is painted over what.
        if (p.draws && (reach_[i].bottom <= top || reach_[i].top >= bottom)) continue;
        text += p.text;
        elementsRasterised_ += p.draws;
      }
      band = text + pieces_->tail;
    }
  } else {
    band = svgBand(*svg_, options_.width, next_, rows);
  }
  SDL_Surface* part = band ? rasteriseSvg(*band, options_.width) : nullptr;
  if (!part) return false;
  ++bandsMade_;
  int copied = std::min({rows, part->h, height_ - next_});
  if (!options_.keepWhole) {
    // step() has already freed the previous band, so this overwrites nothing that is still owned.
    band_ = part;
    bandRow_ = next_;
    bandRows_ = copied;  // the rasteriser may round the band's height up
    next_ += rows;
    return true;
  }
  if (!surface_) {
    // Made once, in the first band's pixel format, because the rows below are copied as raw bytes
    // without conversion.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, height_, 32, part->format->format);
    if (!surface_) {
      SDL_FreeSurface(part);
      return false;
    }
  }
  int bytes = std::min(part->w, options_.width) * 4;
  for (int y = 0; y < copied; ++y) {
    // Copied row by row because the two surfaces may have different pitches.
    std::memcpy(static_cast<char*>(surface_->pixels) + static_cast<ptrdiff_t>(next_ + y) * surface_->pitch,
                static_cast<const char*>(part->pixels) + static_cast<ptrdiff_t>(y) * part->pitch,
                static_cast<size_t>(bytes));
  }
  SDL_FreeSurface(part);
  // Advances by the rows asked for, not those copied, so the next band starts where this one's
  // viewBox ended.
  next_ += rows;
  return true;
}

bool SvgStrips::step() {
  // The pointer band() gave out after the previous step is dead from here on.
  SDL_FreeSurface(std::exchange(band_, nullptr));
  // A height of -1 means not started, so it must not be mistaken for an image with no rows left.
  if (failed_ || (height_ >= 0 && next_ >= height_)) return true;
  if (height_ < 0 && !start()) return true;
  // All probes finish before the first band, since makeBand() relies on every reach. Such a step
  // leaves band() null.
  if (pieces_ && reachSeen_ < reach_.size()) {
    seeReach();
    return false;
  }
  if (!makeBand()) {
    failed_ = true;
    return true;
  }
  return next_ >= height_;
}

SDL_Surface* SvgStrips::take() {
  // A raster that failed partway is withheld and left to the destructor. Call this only once
  // step() has returned true: earlier, it hands over an unfinished raster and later bands go to a
  // new one.
  if (failed_) return nullptr;
  return std::exchange(surface_, nullptr);
}

TextureBands::~TextureBands() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool TextureBands::add(const SvgStrips& strips) {
  const SDL_Surface* band = strips.band();
  // A step that only probed has no band; that is not an error.
  if (!band) return true;
  if (!texture_) {
    width_ = band->w;
    // The texture is sized for the whole raster from the first band on; its rows are undefined
    // until their band arrives, so it should not be drawn before the last one.
    height_ = strips.height();
    texture_ = SDL_CreateTexture(renderer_, band->format->format, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  }
  // Uses bandRows() rather than the surface's height, which can be a row more after rounding and
  // would overlap the next band or run past the texture.
  SDL_Rect rows{0, strips.bandRow(), width_, strips.bandRows()};
  return SDL_UpdateTexture(texture_, &rows, band->pixels, band->pitch) == 0;
}

// Leaves null behind, so the destructor does not destroy a texture the caller now owns.
SDL_Texture* TextureBands::take() { return std::exchange(texture_, nullptr); }

}  // namespace bw
