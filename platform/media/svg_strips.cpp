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
  size_t at = tag.find(" viewBox");
  if (at == std::string_view::npos) return false;
  size_t open = tag.find_first_of("\"'", at);
  if (open == std::string_view::npos) return false;
  size_t close = tag.find(tag[open], open + 1);
  if (close == std::string_view::npos) return false;
  std::string numbers(tag.substr(open + 1, close - open - 1));
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  return std::sscanf(numbers.c_str(), "%f %f %f %f", &out[0], &out[1], &out[2], &out[3]) == 4;
}

// The tag without the attribute `name` (and its value).
std::string withoutAttribute(std::string tag, std::string_view name) {
  std::string key = " " + std::string(name);
  for (size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
    size_t i = at + key.size();
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    size_t open = tag.find_first_of("\"'", i);
    size_t close = open == std::string::npos ? std::string::npos : tag.find(tag[open], open + 1);
    if (close == std::string::npos) return tag;
    tag.erase(at, close + 1 - at);
    at = at == 0 ? 0 : at - 1;
  }
  return tag;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// The raster's height as SDL_image works it out for a width.
int rasterHeight(float fileWidth, float fileHeight, int rasterWidth) {
  float scale = static_cast<float>(rasterWidth) / fileWidth;
  return static_cast<int>(std::ceil(fileHeight * scale));
}

}  // namespace

std::optional<std::string> svgBand(const std::string& svg, int rasterWidth, int firstRow, int rows) {
  size_t start = svg.find("<svg");
  size_t end = start == std::string::npos ? std::string::npos : svg.find('>', start);
  if (end == std::string::npos || rasterWidth <= 0 || rows <= 0) return std::nullopt;
  std::string_view tag(svg.data() + start, end - start);
  auto w = svgLength(tag, "width");
  auto h = svgLength(tag, "height");
  if (!w || !h || *w <= 0.0f || *h <= 0.0f) return std::nullopt;
  float box[4] = {0.0f, 0.0f, *w, *h};
  if (tag.find(" viewBox") != std::string_view::npos && !viewBoxOf(tag, box)) return std::nullopt;
  if (box[2] <= 0.0f || box[3] <= 0.0f) return std::nullopt;
  // The band in the file's pixels, then in the viewBox's units.
  double scale = static_cast<double>(rasterWidth) / *w;
  double bandTop = firstRow / scale;
  double bandHeight = rows / scale;
  double unitsPerPixel = box[3] / static_cast<double>(*h);
  std::string root =
      withoutAttribute(withoutAttribute(withoutAttribute(std::string(tag), "width"), "height"), "viewBox");
  root.insert(4, " width=\"" + number(*w) + "\" height=\"" + number(bandHeight) + "\" viewBox=\"" + number(box[0]) +
                     " " + number(box[1] + bandTop * unitsPerPixel) + " " + number(box[2]) + " " +
                     number(bandHeight * unitsPerPixel) + "\"");
  return svg.substr(0, start) + root + svg.substr(end);
}

SvgStrips::SvgStrips(std::shared_ptr<const std::string> svg, int rasterWidth, int rowsPerBand)
    : svg_(std::move(svg)), width_(std::max(1, rasterWidth)), rowsPerBand_(std::max(1, rowsPerBand)) {}

SvgStrips::~SvgStrips() { SDL_FreeSurface(surface_); }

bool SvgStrips::step() {
  if (failed_ || (height_ >= 0 && next_ >= height_)) return true;
  auto rasterise = [&](const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, width_, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    return s;
  };
  if (height_ < 0) {
    size_t start = svg_->find("<svg");
    size_t end = start == std::string::npos ? std::string::npos : svg_->find('>', start);
    std::string_view tag =
        end == std::string::npos ? std::string_view{} : std::string_view(*svg_).substr(start, end - start);
    auto w = svgLength(tag, "width");
    auto h = svgLength(tag, "height");
    if (!w || !h || *w <= 0.0f || *h <= 0.0f) {
      // Nothing to cut by: the whole raster at once.
      surface_ = rasterise(*svg_);
      failed_ = surface_ == nullptr;
      height_ = surface_ ? surface_->h : 0;
      next_ = height_;
      return true;
    }
    height_ = rasterHeight(*w, *h, width_);
  }
  int rows = std::min(rowsPerBand_, height_ - next_);
  std::optional<std::string> band = svgBand(*svg_, width_, next_, rows);
  SDL_Surface* part = band ? rasterise(*band) : nullptr;
  if (!part) {
    failed_ = true;
    return true;
  }
  if (!surface_) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, part->format->format);
    if (!surface_) {
      SDL_FreeSurface(part);
      failed_ = true;
      return true;
    }
  }
  int copied = std::min({rows, part->h, height_ - next_});
  int bytes = std::min(part->w, width_) * 4;
  for (int y = 0; y < copied; ++y) {
    std::memcpy(static_cast<char*>(surface_->pixels) + static_cast<ptrdiff_t>(next_ + y) * surface_->pitch,
                static_cast<const char*>(part->pixels) + static_cast<ptrdiff_t>(y) * part->pitch,
                static_cast<size_t>(bytes));
  }
  SDL_FreeSurface(part);
  next_ += rows;
  return next_ >= height_;
}

SDL_Surface* SvgStrips::take() {
  if (failed_) return nullptr;
  return std::exchange(surface_, nullptr);
}

}  // namespace bw
