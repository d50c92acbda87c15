// TextCache: words as white textures of one SDL_Renderer (tinted when drawn).
//
// PLATFORM: SDL2 + SDL_ttf 2.0.18 or later (one font object, resized).
// FONT: Comic Neue Bold, found by CMake at configure time (BW_FONT_FILE).
// SIZES: text is asked for by its cap height in screen pixels, the height of
//   a capital letter, which is what TextComponent::size means in world units.
//   The font is opened on first use, so a scene without text never pays for it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace bw {

class TextCache {
 public:
  static constexpr int64_t kEvictAfterFrames = 600;  // frames

  struct Found {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0;
  };

  TextCache(SDL_Renderer* renderer, std::string fontFile);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// White text whose capitals are `capPixels` tall; no texture if the font is missing.
  Found get(const std::string& text, float capPixels);
  /// End of a frame: drops textures unused for a while.
  void endFrame();
  /// Open the font and draw a few letters with it, before the first frame:
  /// in a browser the first text costs the font's whole start (about 50 ms
  /// on a slow phone), which would otherwise fall in the frame a banner or a
  /// message first shows.
  void warm();

 private:
  bool openFont();

  struct Entry {
    Found found;
    int64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::string fontFile_;
  TTF_Font* font_ = nullptr;
  bool ttfStarted_ = false;
  bool failed_ = false;
  float capPerPoint_ = 0.7f;  // cap height / point size of the font
  int fontPoints_ = 0;        // size the font is set to now
  int64_t frame_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace bw
