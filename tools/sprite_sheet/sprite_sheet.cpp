// bw-sprite-sheet: renders SVG sprites with SDL2_image (the same rasteriser
// the game uses) onto one PNG contact sheet, so artists can check them.
//
// Usage:
//   bw-sprite-sheet [--scale S] [--max-width W] [--pad P] [--bg checker|dark|light]
//                   [--frame] -o OUT.png FILE.svg...
//
//   --scale S      render every sprite at S times its own size (default 1)
//   --max-width W  wrap rows at W pixels (default 2400)
//   --pad P        gap between sprites in pixels (default 16)
//   --bg MODE      checker (default), dark or light backdrop
//   --frame        outline each canvas and mark its centre (the pivot)
//
// Exits non-zero if any file fails to load.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
  float scale = 1.0f;
  int maxWidth = 2400;
  int pad = 16;
  std::string bg = "checker";
  bool frame = false;
  std::string out;
  std::vector<std::string> files;
};

// One loaded sprite and the top-left corner that the packing in main gives it. The surface is a
// plain owning pointer: copies of the struct share it, and main frees it once after drawing.
struct Sprite {
  std::string path;
  SDL_Surface* surface = nullptr;
  int x = 0;
  int y = 0;
};

void usage() {
  std::fprintf(stderr,
               "usage: bw-sprite-sheet [--scale S] [--max-width W] [--pad P] "
               "[--bg checker|dark|light] [--frame] -o OUT.png FILE.svg...\n");
}

// Fills opt from the command line. Help returns false just as a bad option value does, so main
// prints the usage and exits with 2 for both. An argument that matches no option is taken as a
// file name.
bool parseArgs(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i past the value, so the loop does not read it again as an option or a file.
    auto next = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "missing value for %s\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--scale") {
      const char* v = next("--scale");
      if (!v) return false;
      opt.scale = std::strtof(v, nullptr);
    } else if (a == "--max-width") {
      const char* v = next("--max-width");
      if (!v) return false;
      opt.maxWidth = std::atoi(v);
    } else if (a == "--pad") {
      const char* v = next("--pad");
      if (!v) return false;
      opt.pad = std::atoi(v);
    } else if (a == "--bg") {
      const char* v = next("--bg");
      if (!v) return false;
      opt.bg = v;
    } else if (a == "--frame") {
      opt.frame = true;
    } else if (a == "-o") {
      const char* v = next("-o");
      if (!v) return false;
      opt.out = v;
    } else if (a == "-h" || a == "--help") {
      return false;
    } else {
      opt.files.push_back(a);
    }
  }
  // strtof and atoi give 0 for text that is not a number, so this also turns away a scale or width
  // that did not parse.
  if (opt.scale <= 0.0f || opt.maxWidth <= 0 || opt.pad < 0) return false;
  return !opt.out.empty() && !opt.files.empty();
}

// Returns a surface the caller must free, or null on failure. For a scale other than 1 the file is
// read twice: once to learn its own size, then again to rasterise the vectors at the target size,
// which keeps edges sharp where stretching pixels would blur them.
SDL_Surface* loadSprite(const std::string& path, float scale) {
  SDL_Surface* natural = IMG_Load(path.c_str());
  if (!natural) return nullptr;
  if (scale == 1.0f) return natural;
  // Adding 0.5 before the cast rounds to the nearest pixel: a height of 33 at scale 1.5 is 49.5,
  // which becomes 50.
  const int w = static_cast<int>(static_cast<float>(natural->w) * scale + 0.5f);
  const int h = static_cast<int>(static_cast<float>(natural->h) * scale + 0.5f);
  SDL_FreeSurface(natural);
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, w, h);
  // The sized SVG loader leaves the stream open, so it is closed here whether or not the load
  // worked.
  SDL_RWclose(rw);
  return sized;
}

void fillRect(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(s, &r, colour);
}

void drawBackdrop(SDL_Surface* sheet, const std::string& mode) {
  const SDL_PixelFormat* f = sheet->format;
  if (mode == "dark") {
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(f, 40, 42, 54, 255));
    return;
  }
  if (mode == "light") {
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(f, 245, 245, 240, 255));
    return;
  }
  // Any other mode gets the checker. Tiles at the right and bottom may run past the sheet, where
  // SDL_FillRect clips them.
  const Uint32 a = SDL_MapRGBA(f, 150, 156, 166, 255);
  const Uint32 b = SDL_MapRGBA(f, 120, 126, 138, 255);
  const int tile = 16;
  for (int y = 0; y < sheet->h; y += tile) {
    for (int x = 0; x < sheet->w; x += tile) {
      fillRect(sheet, x, y, tile, tile, ((x / tile + y / tile) % 2) ? a : b);
    }
  }
}

// The outline lies one pixel outside the canvas, so it covers none of the sprite's own pixels. The
// cross reaches six pixels each way from the centre; for an even width such as 64 that centre is
// pixel 32, just right of the true middle.
void drawFrame(SDL_Surface* sheet, const Sprite& s) {
  const Uint32 c = SDL_MapRGBA(sheet->format, 255, 0, 200, 255);
  const int w = s.surface->w;
  const int h = s.surface->h;
  fillRect(sheet, s.x - 1, s.y - 1, w + 2, 1, c);
  fillRect(sheet, s.x - 1, s.y + h, w + 2, 1, c);
  fillRect(sheet, s.x - 1, s.y - 1, 1, h + 2, c);
  fillRect(sheet, s.x + w, s.y - 1, 1, h + 2, c);
  const int cx = s.x + w / 2;
  const int cy = s.y + h / 2;
  fillRect(sheet, cx - 6, cy, 13, 1, c);
  fillRect(sheet, cx, cy - 6, 1, 13, c);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parseArgs(argc, argv, opt)) {
    usage();
    return 2;
  }
  // No subsystem is asked for, since the work is all on surfaces in memory and needs no window.
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  // IMG_Init returns the formats that are ready, not an error code, hence the mask.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "IMG_Init: %s\n", IMG_GetError());
    SDL_Quit();
    return 1;
  }

  std::vector<Sprite> sprites;
  int failures = 0;
  for (const std::string& path : opt.files) {
    SDL_Surface* s = loadSprite(path, opt.scale);
    if (!s) {
      std::fprintf(stderr, "failed to load %s: %s\n", path.c_str(), IMG_GetError());
      // A bad file is counted and skipped, so the others still reach the sheet; the count makes
      // the exit code 1 at the end.
      ++failures;
      continue;
    }
    Sprite sp;
    sp.path = path;
    sp.surface = s;
    sprites.push_back(sp);
  }
  if (sprites.empty()) {
    std::fprintf(stderr, "nothing to draw\n");
    IMG_Quit();
    SDL_Quit();
    return 1;
  }

  // Shelf packing in the order given.
  int x = opt.pad;
  int y = opt.pad;
  int rowH = 0;
  int sheetW = 0;
  for (Sprite& s : sprites) {
    // The first test keeps a sprite wider than the limit on the row it starts, so the sheet can
    // end up wider than maxWidth. With a limit of 100, a pad of 10 and sprites 40 wide, the second
    // would need 60 + 40 + 10 = 110 and moves to a new row.
    if (x > opt.pad && x + s.surface->w + opt.pad > opt.maxWidth) {
      x = opt.pad;
      y += rowH + opt.pad;
      rowH = 0;
    }
    s.x = x;
    s.y = y;
    x += s.surface->w + opt.pad;
    rowH = std::max(rowH, s.surface->h);
    // x already includes the gap after the sprite, so the widest row brings its right margin with
    // it.
    sheetW = std::max(sheetW, x);
  }
  const int sheetH = y + rowH + opt.pad;

  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!sheet) {
    std::fprintf(stderr, "SDL_CreateRGBSurface: %s\n", SDL_GetError());
    return 1;
  }
  drawBackdrop(sheet, opt.bg);
  for (Sprite& s : sprites) {
    // Blending lets the backdrop show through transparent pixels instead of being overwritten by
    // them.
    SDL_SetSurfaceBlendMode(s.surface, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{s.x, s.y, s.surface->w, s.surface->h};
    SDL_BlitSurface(s.surface, nullptr, sheet, &dst);
    if (opt.frame) drawFrame(sheet, s);
    std::printf("%-40s %4dx%-4d at (%d,%d)\n", s.path.c_str(), s.surface->w, s.surface->h, s.x, s.y);
    // Freed last, because the frame and the printed line still read the surface's size.
    SDL_FreeSurface(s.surface);
  }

  int rc = 0;
  if (IMG_SavePNG(sheet, opt.out.c_str()) != 0) {
    std::fprintf(stderr, "IMG_SavePNG: %s\n", IMG_GetError());
    rc = 1;
  }
  SDL_FreeSurface(sheet);
  IMG_Quit();
  SDL_Quit();
  if (failures > 0) rc = 1;
  return rc;
}
