// A raster made band by band (the web build's main thread, a few rows per
// frame) is the raster made whole: no seam, no shift, no missing rows.
#include "platform/media/svg_strips.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    SvgStrips strips(std::make_shared<const std::string>(svg), c.width, c.rowsPerBand);
    int bands = 1;
    while (!strips.step()) ++bands;
    SDL_Surface* got = strips.take();
    EXPECT_EQ(bands, (want->h + c.rowsPerBand - 1) / c.rowsPerBand) << c.sprite;
    Difference d = compare(got, want);
    EXPECT_LT(d.offShare, 0.002) << c.sprite << " at " << c.width << " in bands of " << c.rowsPerBand;
    EXPECT_LT(d.mean, 0.1) << c.sprite << " at " << c.width << " in bands of " << c.rowsPerBand;
    SDL_FreeSurface(got);
    SDL_FreeSurface(want);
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
