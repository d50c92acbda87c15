// Tests for the Bus Workshop sound synthesizer (platform/io/sound_synth.h).
//
// What the game relies on (the reading of recipes is tested with the reader,
// tests/unit/io/sound_recipe_test.cpp): recipeSeconds() tells the simulator
// exactly how long a clip plays;
// nothing clips or clicks; loops have no audible seam; the same recipe
// always gives the same samples; the WAV files are well formed; and the
// shipped recipes keep the lengths and loop flags the game is built around.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/io/sound_synth.h"

namespace {

using bw::synth::parseRecipe;
using bw::synth::Recipe;
using bw::synth::recipeSeconds;
using bw::synth::renderRecipe;

constexpr int kRate = 44100;            // Hz
constexpr double kFullScale = 32767.0;  // largest 16-bit sample

Recipe mustParse(const std::string& text) {
  Recipe recipe;
  std::string error;
  EXPECT_TRUE(parseRecipe(text, "test.sfx", recipe, error)) << error << "\nin:\n" << text;
  return recipe;
}

std::vector<std::int16_t> render(const std::string& text, int rate = kRate) {
  return renderRecipe(mustParse(text), rate);
}

int peakOf(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// --------------------------------------------------------------- lengths --

struct TimedRecipe {
  const char* text;
  double seconds;  // worked out by hand from the recipe
};

TEST(SynthLength, SecondsMatchTheRenderedClipAtEveryRate) {
  const TimedRecipe cases[] = {
      // An explicit length wins, even over notes that run on.
      {"length 0.5\nvoice sine\n  pitch 440\n  gate 2\n", 0.5},
      // Starts at 0.2, held 0.3, released over 0.1.
      {"voice sine\n  pitch 440\n  at 0.2\n  gate 0.3\n  envelope 0.01 0 1 0.1\n", 0.6},
      // Two beats at 120 bpm are one second; release 0.1 after the last.
      {"tempo 120\nvoice square\n  envelope 0.01 0.1 0.5 0.1\n  notes C5 E5 G5:2\n", 2.1},
      // Quarter-beat steps with holds and a rest; the default release is 0.02 s.
      {"voice triangle\n  step 1/4\n  notes C5 - - r\n  notes E5\n", 1.27},
      // A release shorter than the click-free minimum of 5 ms is lengthened.
      {"voice sine\n  pitch 440\n  gate 0.1\n  envelope 0 0 1 0\n", 0.105},
      // The voice that ends last sets the length, not the one listed last.
      {"voice sine\n  pitch 440\n  at 1\n  gate 0.5\nvoice noise\n  gate 0.25\n", 1.52},
      // Lengths in beats follow the tempo, even one given after them.
      {"length 8b\ntempo 120\nloop\nvoice sine\n  pitch 440\n", 4.0},
      // A held voice lasts exactly the clip.
      {"length 0.75\nvoice saw\n  pitch 220\n  at 0.1\n", 0.75},
      // Three rounds of a one-second bar; the last hit is half a second long.
      {"tempo 120\nvoice noise\n  notes x r\n  repeat 3\n", 2.52},
      // Beats in "at" and "gate" follow the tempo too.
      {"tempo 90\nvoice sine\n  pitch 440\n  at 3b\n  gate 1.5b\n  envelope 0.01 0 1 0.2\n", 3.2},
  };
  const int rates[] = {8000, 22050, 44100, 48000};
  for (const TimedRecipe& c : cases) {
    const Recipe recipe = mustParse(c.text);
    EXPECT_NEAR(recipeSeconds(recipe), c.seconds, 1e-9) << c.text;
    for (const int rate : rates) {
      const auto samples = renderRecipe(recipe, rate);
      EXPECT_EQ(samples.size(), bw::synth::recipeSampleCount(recipe, rate)) << c.text;
      EXPECT_LE(std::abs(static_cast<double>(samples.size()) / rate - recipeSeconds(recipe)), 0.5 / rate + 1e-12)
          << c.text << "at " << rate << " Hz";
    }
  }
}

// ------------------------------------------------------- level and edges --

struct LoudRecipe {
  const char* text;
  double gain;
};

TEST(SynthLevel, PeakLandsOnTheGainAndNeverClips) {
  const LoudRecipe cases[] = {
      {"voice square\n  volume 10\n  notes C4+E4+G4+C5+E5+G5:2\nvoice saw\n  volume 10\n  notes C3:2\n", 0.8},
      {"gain 1\nvoice saw\n  pitch 110\n  gate 1\n  filter low 300 -> 5000 20\n  volume 10\n", 1.0},
      {"gain 0.5\nvoice noise\n  gate 0.5\n  volume 10\nvoice noise\n  gate 0.5\n  volume 10\n", 0.5},
      {"gain 0.3\nlength 1\nloop\nvoice sine\n  pitch 50\n  volume 0.01\n", 0.3},
  };
  for (const LoudRecipe& c : cases) {
    const auto samples = render(c.text);
    const int peak = peakOf(samples);
    EXPECT_LE(peak, static_cast<int>(std::lround(c.gain * kFullScale))) << c.text;
    EXPECT_GE(peak, static_cast<int>(c.gain * kFullScale * 0.99)) << c.text;
  }
}

TEST(SynthLevel, OneShotsStartAndEndInSilence) {
  const char* cases[] = {
      // A square held right through a length that cuts it off.
      "length 0.3\nvoice square\n  pitch 440\n",
      // Notes with no attack at all, the last chopped by the length.
      "length 0.55\ntempo 240\nvoice saw\n  envelope 0 0 1 0\n  notes C5 E5 G5+C6\n",
      // Noise from the first sample.
      "voice noise\n  gate 0.2\n  envelope 0 0 1 0\n",
  };
  constexpr int kNearSilence = 200;  // of 32767: well below anything audible as a click
  for (const char* text : cases) {
    const auto samples = render(text);
    ASSERT_GT(samples.size(), 2u);
    EXPECT_LE(std::abs(samples.front()), kNearSilence) << text;
    EXPECT_LE(std::abs(samples.back()), kNearSilence) << text;
  }
}

struct LoopRecipe {
  const char* text;
  bool smooth;        // must also join sample by sample
  double levelSlack;  // how far the level may stray near the join; 0 = it wobbles anyway
};

// Level of `window` samples starting at `from`, wrapping round the loop.
double loopRms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t window) {
  double sum = 0.0;
  for (std::size_t i = 0; i < window; ++i) sum += std::pow(s[(from + i) % s.size()], 2);
  return std::sqrt(sum / static_cast<double>(window));
}

TEST(SynthLoop, EndJoinsTheStartWithoutASeam) {
  const LoopRecipe cases[] = {
      // A pitch that does not fit a whole number of cycles into the loop.
      {"length 1\nloop\nvoice sine\n  pitch 437.3\n", true, 0.03},
      // Wobble, filters that need to settle and a pulse wave.
      {"length 0.7\nloop\nvoice square\n  pitch 196.4\n  duty 0.3\n  vibrato 5.3 0.5\n  tremolo 3.1 0.5\n"
       "  filter low 900 2\n  filter high 120\n",
       true, 0.0},
      // A note that is still ringing when the loop comes round.
      {"length 1\nloop\nvoice triangle\n  pitch 523\n  at 0.8\n  gate 0.4\n  envelope 0.01 0 1 0.2\n", true, 0.0},
      // A melody whose last note runs over the end.
      {"length 2b\ntempo 120\nloop\nvoice sine\n  step 1/2\n  notes C5 E5 G5:2\n", true, 0.0},
      // Deep rumbling noise is smooth, so a splice would click.
      {"length 0.5\nloop\nvoice noise\n  filter low 300\n", true, 0.0},
      // Hissing noise hides a splice, but not a dip in level.
      {"length 0.5\nloop\nvoice noise\n  filter high 1000\n", false, 0.15},
  };
  constexpr std::size_t kWindow = 882;  // samples, 20 ms
  for (const LoopRecipe& c : cases) {
    const auto s = render(c.text);
    const std::size_t n = s.size();
    ASSERT_GT(n, 20 * kWindow) << c.text;
    if (c.smooth) {
      // The step from the last sample to the first must look like any
      // other step in the clip.
      int largestStep = 0;
      for (std::size_t i = 1; i < n; ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
      EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 11 / 10 + 2) << c.text;
    }
    if (c.levelSlack > 0.0) {
      // No dip or bump in level anywhere near the join.
      const double overall = loopRms(s, 0, n);
      for (std::size_t from = n - 10 * kWindow; from < n + 10 * kWindow; from += kWindow / 2) {
        const double level = loopRms(s, from % n, kWindow);
        EXPECT_NEAR(level / overall, 1.0, c.levelSlack) << c.text << " at sample " << from % n;
      }
    }
  }
}

// ----------------------------------------------------------- determinism --

TEST(SynthRender, SameRecipeGivesSameSamplesAndTheSeedMatters) {
  const std::string noisy =
      "length 1\nloop\nvoice noise\n  filter band 500 -> 3000 3\n  tremolo 4 0.7\n"
      "voice square\n  step 1/8\n  notes C5 E5 r G5+C6 -\n";
  const auto first = render(noisy);
  render("voice noise\n  gate 0.3\n");  // nothing carries over from one render to the next
  EXPECT_EQ(render(noisy), first);
  EXPECT_NE(render("seed 2\n" + noisy), first);
}

// ------------------------------------------------------------------ pitch --

struct PitchedRecipe {
  const char* voice;
  double hz;  // expected over the measured stretch
};

// Counts zero crossings between 0.3 s and 0.9 s of a one-second clip.
double measuredHz(const std::vector<std::int16_t>& s) {
  const std::size_t from = kRate * 3 / 10;
  const std::size_t to = kRate * 9 / 10;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(to - from) / kRate);
}

TEST(SynthRender, VoicesPlayThePitchTheyAreGiven) {
  const PitchedRecipe cases[] = {
      {"voice sine\n  pitch A4\n", 440.0},
      {"voice triangle\n  pitch 261.63\n", 261.63},
      {"voice square\n  pitch A3\n  duty 0.25\n", 220.0},
      {"voice saw\n  pitch Bb3\n", 233.08},
      {"voice sine\n  notes F#4:1  # a comment after a sharp\n", 369.99},
      {"voice sine\n  notes E5+E5\n", 659.26},
      // A glide that finishes in 0.2 s, then holds the top.
      {"voice sine\n  pitch 300 -> 600 0.2\n", 600.0},
      {"voice triangle\n  pitch A4\n  bend -12 0.1\n", 220.0},
  };
  for (const PitchedRecipe& c : cases) {
    const auto samples = render(std::string("length 1\n") + c.voice);
    EXPECT_NEAR(measuredHz(samples), c.hz, c.hz * 0.01 + 2.0) << c.voice;
  }
}

// Strength of one frequency in a one-second clip (Goertzel's algorithm).
double strengthAt(const std::vector<std::int16_t>& s, double hz) {
  const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kRate);
  double prev = 0.0;
  double prev2 = 0.0;
  for (const std::int16_t v : s) {
    const double next = v + coeff * prev - prev2;
    prev2 = prev;
    prev = next;
  }
  return std::sqrt(prev * prev + prev2 * prev2 - coeff * prev * prev2);
}

TEST(SynthRender, HighNotesDoNotWhistle) {
  // A naive saw or square at 3100 Hz folds its 15th harmonic (46500 Hz)
  // back down to 2400 Hz, a whistle well below the note itself.
  const char* voices[] = {"voice saw\n", "voice square\n"};
  constexpr double kNote = 3100.0;    // Hz
  constexpr double kFolded = 2400.0;  // Hz: 46500 lands 2400 above the 44100 Hz sample rate
  constexpr double kQuiet = 0.005;    // -46 dB under the note
  for (const char* voice : voices) {
    const auto samples = render(std::string("length 1\n") + voice + "  pitch 3100\n");
    EXPECT_LT(strengthAt(samples, kFolded), kQuiet * strengthAt(samples, kNote)) << voice;
  }
}

// -------------------------------------------------------------------- wav --

TEST(SynthWav, WritesAPlainPcmFileThatReadsBack) {
  const auto dir = std::filesystem::temp_directory_path() / ("bw_synth_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "clip.wav";
  const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321};
  std::string error;
  ASSERT_TRUE(bw::synth::writeWav(path, samples, 22050, error)) << error;

  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44 + samples.size() * 2);
  auto text = [&](std::size_t at) { return std::string(bytes.begin() + at, bytes.begin() + at + 4); };
  auto u32 = [&](std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  };
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(text(0), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(text(8), "WAVE");
  EXPECT_EQ(text(12), "fmt ");
  EXPECT_EQ(u32(16), 16u);     // fmt size
  EXPECT_EQ(u16(20), 1u);      // PCM
  EXPECT_EQ(u16(22), 1u);      // mono
  EXPECT_EQ(u32(24), 22050u);  // sample rate
  EXPECT_EQ(u32(28), 44100u);  // bytes per second
  EXPECT_EQ(u16(32), 2u);      // block align
  EXPECT_EQ(u16(34), 16u);     // bits
  EXPECT_EQ(text(36), "data");
  EXPECT_EQ(u32(40), samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(static_cast<std::int16_t>(u16(44 + 2 * i)), samples[i]) << "sample " << i;
  }

  const auto nowhere = dir / "missing" / "clip.wav";
  EXPECT_FALSE(bw::synth::writeWav(nowhere, samples, 22050, error));
  EXPECT_NE(error.find(nowhere.string()), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

// The web build makes its clips a few pieces per frame (clearing the mix,
// the notes, then levelling, each cut up): whatever the cut, the samples are
// those of one whole render, for the shipped recipes with noise, drones,
// loops and one-shots alike.
TEST(SynthRender, ACutUpRenderGivesTheSameSamples) {
  const char* clips[] = {"music", "sanding", "machine", "cong", "tap"};
  const std::size_t cuts[] = {1, 3, 50};
  for (const char* name : clips) {
    const auto path = std::filesystem::path(BW_SOUND_RECIPE_DIR) / (std::string(name) + ".sfx");
    Recipe recipe;
    std::string error;
    ASSERT_TRUE(bw::synth::loadRecipeFile(path, recipe, error)) << error;
    const std::vector<std::int16_t> whole = renderRecipe(recipe);
    for (std::size_t cut : cuts) {
      bw::synth::RecipeRender render(recipe);
      int calls = 1;
      while (!render.step(cut)) ++calls;
      EXPECT_TRUE(render.samples() == whole) << name << " in pieces of " << cut;
      if (cut == 1) {
        EXPECT_GT(calls, 1) << name << ": one piece was the whole clip";
      }
    }
  }
}

// ------------------------------------------------------- shipped recipes --

struct ShippedClip {
  const char* name;
  bool loops;
  double minSeconds;
  double maxSeconds;
};

// The game times animations and screens around these.
TEST(SynthShipped, GameSoundsKeepTheirLengthsAndLoops) {
  const ShippedClip clips[] = {
      {"horn", false, 0.6, 1.0},   {"arrival", false, 0.35, 0.65}, {"btn_arrival", false, 0.3, 0.5},
      {"msg", false, 0.35, 0.65},  {"final", false, 1.0, 1.4},     {"wow", false, 1.3, 1.7},
      {"cong", false, 1.7, 2.3},   {"pick", false, 0.08, 0.16},    {"drop", false, 0.1, 0.2},
      {"tap", false, 0.04, 0.1},   {"hammer", true, 0.6, 0.6},     {"ratchet", true, 0.3, 0.5},
      {"sanding", true, 0.8, 1.2}, {"brush", true, 0.8, 1.2},      {"paint_spray", true, 0.8, 1.2},
      {"spray", true, 0.8, 1.2},   {"wiper", true, 0.8, 1.2},      {"water", true, 0.8, 1.2},
      {"machine", true, 0.8, 1.2}, {"cutter", true, 0.8, 1.2},     {"music", true, 16.0, 24.0},
  };
  for (const ShippedClip& clip : clips) {
    const auto path = std::filesystem::path(BW_SOUND_RECIPE_DIR) / (std::string(clip.name) + ".sfx");
    Recipe recipe;
    std::string error;
    ASSERT_TRUE(bw::synth::loadRecipeFile(path, recipe, error)) << error;
    EXPECT_EQ(recipe.loop, clip.loops) << clip.name;
    EXPECT_GE(recipeSeconds(recipe), clip.minSeconds - 1e-9) << clip.name;
    EXPECT_LE(recipeSeconds(recipe), clip.maxSeconds + 1e-9) << clip.name;
  }
}

}  // namespace
