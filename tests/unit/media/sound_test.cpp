// Sound state. In the simulator, is-playing runs on the runtime's own clock
// and the clip lengths from the sound recipes: true while the clip lasts,
// false after it ends or after stop, and always true for a loop until stopped.
// The SDL_mixer backend is tested with SDL's dummy audio driver and WAV files
// the test writes itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "platform/media/sdl_audio.h"
#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

// [SECTION] The simulator's clock

const char* kSounds = R"({
  "name": "Sounds",
  "objects": [
    { "name": "blip", "sound": { "clip": "tap" } },
    { "name": "hum", "sound": { "clip": "machine", "loop": true } }
  ]})";

struct ClockCase {
  const char* object;
  double stopAfter;  // seconds after play; < 0: never stopped
  double askAfter;   // seconds after play, or a multiple of the clip length when byLength
  bool byLength;
  bool playing;
  const char* why;
};

const ClockCase kClockCases[] = {
    {"blip", -1, 0.0, false, true, "the frame it starts"},
    {"blip", -1, 0.5, true, true, "halfway through the clip"},
    {"blip", -1, 1.0, true, false, "once the clip has ended"},
    {"blip", -1, 3.0, true, false, "long after"},
    {"blip", 0.0, 0.0, false, false, "stopped at once"},
    {"hum", -1, 3.5, true, true, "a loop plays past its length"},
    {"hum", 0.25, 0.5, false, false, "a loop after stop"},
};

TEST(SoundClock, IsPlayingFollowsTheClipOnTheSimulatorsClock) {
  ScriptRegistry registry;
  for (const ClockCase& c : kClockCases) {
    SCOPED_TRACE(std::string(c.object) + ": " + c.why);
    test::SimRun run({kSounds}, registry);
    run.frames(10);
    Runtime& rt = run.rt();
    SceneObject sound = rt.find(c.object);
    double length = sound.data().sound->duration;
    ASSERT_GT(length, 0.05);
    sound.playSound();
    double start = rt.time();
    double ask = start + (c.byLength ? c.askAfter * length : c.askAfter);
    // Step frame by frame; stop when the row says so; ask on the first frame at or after `ask`.
    bool stopped = false;
    while (rt.time() + 1e-9 < ask) {
      if (!stopped && c.stopAfter >= 0 && rt.time() + 1e-9 >= start + c.stopAfter) {
        sound.stopSound();
        stopped = true;
      }
      run.frames(1);
    }
    if (!stopped && c.stopAfter >= 0) sound.stopSound();
    EXPECT_EQ(sound.soundPlaying(), c.playing) << "at " << rt.time() - start << " s of " << length << " s";
  }
}

TEST(SoundClock, PlayingAgainRestartsTheClip) {
  ScriptRegistry registry;
  test::SimRun run({kSounds}, registry);
  run.frames(1);
  SceneObject blip = run.rt().find("blip");
  double length = blip.data().sound->duration;
  blip.playSound();
  run.runUntil(run.rt().time() + length * 0.75);
  blip.playSound();  // from the top again
  run.runUntil(run.rt().time() + length * 0.5);
  EXPECT_TRUE(blip.soundPlaying());
  EXPECT_EQ(test::traceLines(run.trace(), "sound", {"\"obj\":\"blip\"", "\"op\":\"play\""}).size(), 2u);
}

// [SECTION] SDL_mixer backend

// A mono 16-bit WAV of these samples.
void writeWavSamples(const std::filesystem::path& file, const std::vector<int16_t>& samples, uint32_t rate) {
  const auto n = static_cast<uint32_t>(samples.size());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);  // bytes per second
  u16(2);         // bytes per frame
  u16(16);        // bits
  out.write("data", 4);
  u32(n * 2);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(n) * 2);
}

// A mono 16-bit WAV of `seconds` of a quiet tone.
void writeWav(const std::filesystem::path& file, double seconds) {
  const uint32_t rate = 22050;
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i / 20) % 2 ? 800 : -800);
  writeWavSamples(file, samples, rate);
}

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest sets the dummy driver; so does a run by hand, unless told otherwise.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir_ = std::filesystem::temp_directory_path() / ("bw-mixer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    writeWav(dir_ / "long.wav", 30.0);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(Mixer, PlayAndStop) {
  MixerAudio audio({dir_});
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  int id = audio.play("long", 0.8f, false);
  ASSERT_GE(id, 0);
  EXPECT_TRUE(audio.sounding(id));
  audio.stop(id);
  EXPECT_FALSE(audio.sounding(id));
}

TEST_F(Mixer, AStaleIdNeverStopsTheNextSoundOnItsChannel) {
  // Fill every channel, free one, and play on it again: the first sound's
  // old id must not reach the new one.
  MixerAudio audio({dir_});
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  std::vector<int> ids;
  for (int i = 0; i < MixerAudio::kChannels; ++i) ids.push_back(audio.play("long", 1.0f, true));
  audio.stop(ids[3]);
  int fresh = audio.play("long", 1.0f, true);
  ASSERT_GE(fresh, 0);
  audio.stop(ids[3]);
  EXPECT_TRUE(audio.sounding(fresh));
  for (int id : ids) audio.stop(id);
  EXPECT_TRUE(audio.sounding(fresh));
}

TEST_F(Mixer, MoreSourcesThanChannelsStillPlay) {
  MixerAudio audio({dir_});
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  std::vector<int> ids;
  for (int i = 0; i < MixerAudio::kChannels + 8; ++i) ids.push_back(audio.play("long", 1.0f, true));
  for (int id : ids) EXPECT_TRUE(audio.sounding(id));
}

TEST_F(Mixer, PlaysAskedForBeforeTheDeviceOpensStartWhenItDoes) {
  MixerAudio audio({dir_});
  int waiting = audio.play("long", 1.0f, false);
  int dropped = audio.play("long", 1.0f, false);
  audio.stop(dropped);
  EXPECT_TRUE(audio.sounding(waiting));
  EXPECT_FALSE(audio.sounding(dropped));
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  EXPECT_TRUE(audio.sounding(waiting));
  EXPECT_FALSE(audio.sounding(dropped));
}

TEST_F(Mixer, AMissingClipIsRefused) {
  MixerAudio audio({dir_});
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  EXPECT_EQ(audio.play("nothing_here", 1.0f, false), -1);
}

// A clip made by the game (a browser has no WAV files) is made and converted
// to the device's format over many calls, and comes out as the mixer's own
// reading of the same samples from a WAV file: same length, same sound.
TEST_F(Mixer, AClipMadeInSlicesSoundsAsItsWavFile) {
  constexpr int kRate = 22050;
  constexpr int kSamples = 5 * kRate;
  std::vector<int16_t> samples(kSamples);
  for (int i = 0; i < kSamples; ++i)
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(9000.0 * std::sin(i * 0.05) * std::sin(i * 0.0003));
  writeWavSamples(dir_ / "tone.wav", samples, kRate);
  MixerAudio fromFile({dir_});
  std::string error;
  ASSERT_TRUE(fromFile.open(error)) << error;
  ASSERT_GE(fromFile.play("tone", 1.0f, false), 0);
  std::vector<uint8_t> want = fromFile.deviceSamples("tone");
  ASSERT_FALSE(want.empty());

  MixerAudio made({dir_ / "none"});
  int calls = 0;
  made.setClipMaker(
      [&](const std::string& clip, double budgetMs, std::string& why) -> std::optional<MixerAudio::MadeClip> {
        if (clip != "tone") {
          why = "no such sound";
          return std::nullopt;
        }
        if (std::isfinite(budgetMs) && ++calls < 3) return std::nullopt;  // not finished yet
        return MixerAudio::MadeClip{samples, kRate};
      });
  ASSERT_TRUE(made.open(error)) << error;
  int turns = 0;
  while (made.prepareNext({"tone"}) && turns < 10000) ++turns;
  EXPECT_GE(turns, 3) << "made over several calls";
  std::vector<uint8_t> got = made.deviceSamples("tone");
  ASSERT_EQ(got.size(), want.size());
  // The same samples, give or take the resampler's last bit.
  long long off = 0;
  for (size_t i = 0; i + 1 < got.size(); i += 2) {
    int a = static_cast<int16_t>(got[i] | (got[i + 1] << 8));
    int b = static_cast<int16_t>(want[i] | (want[i + 1] << 8));
    off += std::abs(a - b) > 64;
  }
  EXPECT_LT(off, static_cast<long long>(got.size() / 2 / 1000)) << "samples more than 64 apart";
  EXPECT_GE(made.play("tone", 1.0f, false), 0);
}

// The menu's music is asked for at its first step, before the sound device
// opens and long before the music is made: it waits for its slices, and is
// never made in one go (half a second of one frame on a slow phone), then
// plays. A sound asked for while its clip is being made waits the same way.
TEST_F(Mixer, AClipAskedForBeforeItIsMadeWaitsForItsSlices) {
  std::vector<int16_t> samples(22050, 1000);
  bool inOneGo = false;
  std::map<std::string, int> calls;
  std::vector<std::string> order;  // clips in the order their making began
  MixerAudio audio({dir_ / "none"});
  audio.setClipMaker(
      [&](const std::string& clip, double budgetMs, std::string&) -> std::optional<MixerAudio::MadeClip> {
        if (!std::isfinite(budgetMs)) inOneGo = true;
        if (order.empty() || order.back() != clip) order.push_back(clip);
        if (++calls[clip] < 4) return std::nullopt;  // not finished yet
        return MixerAudio::MadeClip{samples, 22050};
      });
  int music = audio.play("music", 1.0f, true);
  ASSERT_GE(music, 0);
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  EXPECT_TRUE(audio.sounding(music)) << "waiting counts as sounding";
  int sparkle = audio.play("sparkle", 1.0f, false);
  ASSERT_GE(sparkle, 0);
  EXPECT_TRUE(audio.deviceSamples("music").empty()) << "not made at open";
  while (audio.prepareNext({"tap"})) {
  }
  EXPECT_FALSE(inOneGo) << "no clip was made in one go";
  EXPECT_EQ(calls["music"], 4);
  EXPECT_EQ(calls["sparkle"], 4) << "a waited-for clip is made before the rest of the list";
  EXPECT_EQ(order.front(), "sparkle") << "the one-shot before the loop asked for earlier";
  EXPECT_FALSE(audio.deviceSamples("music").empty());
  EXPECT_TRUE(audio.sounding(music)) << "the loop plays once made";
  EXPECT_TRUE(audio.sounding(sparkle)) << "a one-shot made promptly plays";
  audio.stop(music);
  EXPECT_FALSE(audio.sounding(music));
}

}  // namespace
}  // namespace bw
