// A raster made band by band (the web build's main thread, a few rows per
// frame) is the raster made whole: no seam, no shift, no missing rows.
#include "platform/media/svg_strips.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace bw {
namespace {

std::string spriteBytes(const std::string& name) {
  std::ifstream in(std::string(BW_ASSETS_DIR) + "/sprites/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

SDL_Surface* whole(const std::string& svg, int width) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, 0);
  SDL_RWclose(rw);
  return s;
}

// How two rasters differ: the share of channel values more than 24 apart,
// and the mean difference (both 1 when the sizes differ). The rasteriser
// anti-aliases an edge a little differently when a band cuts through it, so
// a few edge pixels move by a few steps; a seam, a shifted band or a
// missing row moves whole rows.
struct Difference {
  double offShare = 1.0;
  double mean = 1.0;
};

Difference compare(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return {};
  long long off = 0;
  long long sum = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
    const auto* rb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
    for (int i = 0; i < a->w * 4; ++i) {
      int d = std::abs(ra[i] - rb[i]);
      off += d > 24;
      sum += d;
    }
  }
  double n = 4.0 * a->w * a->h;
  return {static_cast<double>(off) / n, static_cast<double>(sum) / n};
}

struct BandCase {
  const char* sprite;
  int width;
  int rowsPerBand;
};

TEST(SvgStrips, ARasterMadeInBandsIsTheWholeRaster) {
  const BandCase cases[] = {
      {"l2_bg.svg", 1877, 52},   // a level's background on a phone, bands as the game cuts them
      {"l3_bg.svg", 1000, 7},    // bands that do not divide the height
      {"mud_l3.svg", 613, 8},    // the thinnest bands the game cuts
      {"title.svg", 930, 5000},  // one band: the whole raster
      {"ad_close.svg", 97, 10},  // a small sprite
  };
  for (const BandCase& c : cases) {
    std::string svg = spriteBytes(c.sprite);
    ASSERT_FALSE(svg.empty()) << c.sprite;
    SDL_Surface* want = whole(svg, c.width);
    ASSERT_NE(want, nullptr) << c.sprite;
    SvgStrips strips(std::make_shared<const std::string>(svg), {.width = c.width, .rowsPerBand = c.rowsPerBand});
    while (!strips.step()) {
    }
    SDL_Surface* got = strips.take();
    EXPECT_EQ(strips.bandsMade(), (want->h + c.rowsPerBand - 1) / c.rowsPerBand) << c.sprite;
    Difference d = compare(got, want);
    EXPECT_LT(d.offShare, 0.002) << c.sprite << " at " << c.width << " in bands of " << c.rowsPerBand;
    EXPECT_LT(d.mean, 0.1) << c.sprite << " at " << c.width << " in bands of " << c.rowsPerBand;
    SDL_FreeSurface(got);
    SDL_FreeSurface(want);
  }
}

SDL_Surface* inBands(const std::string& svg, SvgStrips::Options options, SvgStrips** keep = nullptr) {
  auto strips = std::make_unique<SvgStrips>(std::make_shared<const std::string>(svg), options);
  while (!strips->step()) {
  }
  SDL_Surface* s = strips->take();
  if (keep) *keep = strips.release();
  return s;
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0) {
      ADD_FAILURE() << "first different row: " << y << " of " << a->h;
      return false;
    }
  }
  return true;
}

// Leaving out of a band what cannot reach it changes no pixel, for every
// sprite the game has, at a phone's background size and at a small one; and
// the bands of a scene's background hold far fewer elements for it.
TEST(SvgStrips, BandsLeaveOutOnlyWhatTheyCannotShow) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BW_ASSETS_DIR) + "/sprites")) {
    if (entry.path().extension() != ".svg") continue;
    std::string svg = spriteBytes(entry.path().filename().string());
    SDL_Surface* probe = whole(svg, 100);
    ASSERT_NE(probe, nullptr) << entry.path().filename();
    // As wide as on a phone, for a sprite the size of a background at most.
    double aspect = static_cast<double>(probe->h) / probe->w;
    SDL_FreeSurface(probe);
    int large = static_cast<int>(std::min(1877.0, std::sqrt(1877.0 * 1056.0 / aspect)));
    for (int width : {large, 211}) {
      // Bands taller than the game cuts, to keep the test quick: what a band
      // holds depends on its rows, not on how many.
      SvgStrips::Options options{.width = width, .rowsPerBand = std::max(8, 160 * 1024 / width)};
      SDL_Surface* all = inBands(svg, {.width = width, .rowsPerBand = options.rowsPerBand, .skipUnseen = false});
      SDL_Surface* some = inBands(svg, options);
      EXPECT_TRUE(samePixels(all, some)) << entry.path().filename() << " at " << width;
      SDL_FreeSurface(all);
      SDL_FreeSurface(some);
    }
    ++checked;
  }
  EXPECT_GT(checked, 20);
  SvgStrips* strips = nullptr;
  SDL_FreeSurface(inBands(spriteBytes("l2_bg.svg"), {.width = 1877, .rowsPerBand = 21}, &strips));
  std::unique_ptr<SvgStrips> owned(strips);
  auto pieces = splitSvg(spriteBytes("l2_bg.svg"));
  ASSERT_TRUE(pieces);
  long long everyBand = static_cast<long long>(strips->bandsMade()) *
                        std::count_if(pieces->pieces.begin(), pieces->pieces.end(), [](auto& p) { return p.draws; });
  EXPECT_LT(strips->elementsRasterised() * 4, everyBand) << "a band holds under a quarter of the elements";
}

// Where a document splits at its root's children, and where it cannot be
// split (then every band holds all of it, as before).
TEST(SvgStrips, SplittingADocument) {
  struct Case {
    const char* svg;
    std::vector<std::pair<std::string, bool>> pieces;  // text, draws; empty: cannot split
    const char* why;
  };
  const Case cases[] = {
      {R"(<?xml version="1.0"?><svg width="4" height="4"><defs><linearGradient id="a"><stop/></linearGradient></defs>)"
       R"(<!-- a note --><rect width="4" height="2"/> <g fill="red"><circle r="1"/><g><path d="M0 0"/></g></g></svg>)",
       {{R"(<defs><linearGradient id="a"><stop/></linearGradient></defs>)", false},
        {R"(<rect width="4" height="2"/>)", true},
        {R"(<g fill="red"><circle r="1"/><g><path d="M0 0"/></g></g>)", true}},
       "defs kept apart, comments dropped, groups whole"},
      {R"(<svg width="4" height="4"><path d="M0 0" title="a > b"/><style>rect{}</style></svg>)",
       {{R"(<path d="M0 0" title="a > b"/>)", true}, {"<style>rect{}</style>", false}},
       "a '>' inside quotes"},
      {R"(<svg width="4" height="4"><rect/>)", {}, "the root never closes"},
      {R"(<svg width="4" height="4"><g><rect/></svg>)", {}, "a group never closes"},
      {R"(<svg width="4" height="4"><!-- <rect/></svg>)", {}, "a comment never closes"},
      {R"(<svg width="4" height="4"><text><![CDATA[x]]></text></svg>)", {}, "CDATA"},
      {R"(<svg width="4" height="4"/>)", {}, "no children"},
      {"no image", {}, "no root"},
  };
  for (const Case& c : cases) {
    auto got = splitSvg(c.svg);
    if (c.pieces.empty()) {
      EXPECT_FALSE(got) << c.why;
      continue;
    }
    ASSERT_TRUE(got) << c.why;
    ASSERT_EQ(got->pieces.size(), c.pieces.size()) << c.why;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(got->pieces[i].text, c.pieces[i].first) << c.why;
      EXPECT_EQ(got->pieces[i].draws, c.pieces[i].second) << c.why;
    }
    EXPECT_EQ(got->tail, "</svg>") << c.why;
  }
}

TEST(SvgStrips, ABandKeepsTheRestOfTheRootTag) {
  const std::string svg = R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="200px" height="100" )"
                          R"(viewBox="0 0 400 200" data-width="3"><rect width="400" height="200"/></svg>)";
  auto band = svgBand(svg, 100, 10, 5);  // half size: rows 10..15 are file pixels 20..30
  ASSERT_TRUE(band);
  EXPECT_NE(band->find(R"(<svg width="200" height="10" viewBox="0 40 400 20")"), std::string::npos) << *band;
  EXPECT_NE(band->find(R"(data-width="3")"), std::string::npos) << "other attributes stay";
  EXPECT_NE(band->find(R"(<rect width="400" height="200"/>)"), std::string::npos) << "the content is untouched";
  EXPECT_EQ(band->find("200px"), std::string::npos) << "the old size is gone";
  EXPECT_FALSE(svgBand(R"(<svg viewBox="0 0 4 2"></svg>)", 100, 0, 5)) << "no size in pixels: made whole";
  EXPECT_FALSE(svgBand("not an image", 100, 0, 5));
}

}  // namespace
}  // namespace bw
