// TextCache: see text_cache.h.
#include "platform/media/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace bw {
namespace {

constexpr int kMeasurePoints = 100;  // point size used to measure the font's cap height
constexpr int kMinPoints = 4;
constexpr int kMaxPoints = 480;
constexpr int64_t kEvictEvery = 60;  // frames between eviction sweeps

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {}

TextCache::~TextCache() {
  // Textures and font go before TTF_Quit(), which must come after the last use of the font.
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.found.texture);
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

bool TextCache::openFont() {
  if (font_) return true;
  if (failed_) return false;
  failed_ = true;  // until proven otherwise: one warning, not one per frame
  if (TTF_Init() != 0) {
    logWarning(std::string("text cannot be drawn: ") + TTF_GetError());
    return false;
  }
  ttfStarted_ = true;
  font_ = TTF_OpenFont(fontFile_.c_str(), kMeasurePoints);
  if (!font_) {
    logWarning("text cannot be drawn: font " + fontFile_ + ": " + TTF_GetError());
    return false;
  }
  fontPoints_ = kMeasurePoints;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  // Cap height in pixels per point, taken from the top of 'H' at the measuring size; if it cannot
  // be read, the existing value stays.
  if (TTF_GlyphMetrics32(font_, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 && maxy > 0) {
    capPerPoint_ = static_cast<float>(maxy) / static_cast<float>(kMeasurePoints);
  }
  failed_ = false;
  return true;
}

TextCache::Found TextCache::get(const std::string& text, float capPixels) {
  // Written as a negated comparison so that NaN is refused too. The cache keeps ownership of the
  // returned texture, which endFrame() may destroy once it goes unused.
  if (text.empty() || !(capPixels > 0.5f) || !openFont()) return {};
  // If 'H' is 70 pixels high at 100 points, capPerPoint_ is 0.7 and a cap height of 21 asks for 30
  // points.
  int points = std::clamp(static_cast<int>(std::lround(capPixels / capPerPoint_)), kMinPoints, kMaxPoints);
  // The number ends at the first newline, so size and text cannot run together into another
  // entry's key.
  std::string key = std::to_string(points) + '\n' + text;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.found;
  }
  if (fontPoints_ != points && TTF_SetFontSize(font_, points) == 0) fontPoints_ = points;
  // Drawn in white, so the key needs no colour.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
  Found f;
  if (s) {
    f.texture = SDL_CreateTextureFromSurface(renderer_, s);
    f.width = s->w;
    f.height = s->h;
    SDL_FreeSurface(s);
  }
  if (!f.texture) {
    logWarning("text \"" + text + "\" cannot be drawn: " + SDL_GetError());
    // Nothing is stored on failure, so the next call tries again.
    return {};
  }
  SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(f.texture, SDL_ScaleModeLinear);
  entries_.emplace(std::move(key), Entry{f, frame_});
  return f;
}

void TextCache::warm() {
  if (!openFont()) return;
  // The surface is thrown away; the point is to pay for opening the font and a first render now.
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(font_, "Aa", SDL_Color{255, 255, 255, 255})) SDL_FreeSurface(s);
}

void TextCache::endFrame() {
  ++frame_;
  if (frame_ % kEvictEvery != 0) return;
  std::erase_if(entries_, [&](auto& kv) {
    // Sweeps are 60 frames apart, so an idle entry can outlive the limit by up to 59 frames.
    if (frame_ - kv.second.lastUsed <= kEvictAfterFrames) return false;
    SDL_DestroyTexture(kv.second.found.texture);
    return true;
  });
}

}  // namespace bw
