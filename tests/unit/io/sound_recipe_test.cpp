// Tests for the sound recipe reader (platform/io/sound_recipe.h): a broken
// recipe is reported with its file and line, and note names map to the
// equal-tempered frequencies the recipes are written in. Lengths and
// rendering are tested with the synthesizer (tests/unit/tools/synth_test.cpp).
#include "platform/io/sound_recipe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bw::sfx::noteFrequency;
using bw::sfx::parseRecipe;
using bw::sfx::Recipe;

// ------------------------------------------------------------ bad recipes --

struct BadRecipe {
  // The recipe as it would stand in a file; line numbers in the message count its line breaks, and
  // "\r\n" counts as one.
  const char* text;
  // An error about one word names that word's line, while a fault of the voice as a whole, such as
  // having no pitch, names the line where the voice starts.
  const char* message;  // the whole error, file and line included
};

// Covers single words and values as well as rules that join several lines, such as "gate" with
// "notes" or "loop" without "length". In the loop case near the end there is no tempo line and C5
// fills the first second, so E5 would start at 1 s, just where the loop of length 1 ends.
TEST(SoundRecipeParse, MistakesAreReportedWithFileAndLine) {
  const BadRecipe cases[] = {
      {"length 0.5\nvoice sine\n  pitch 440\n  freqq 880\n", "pick.sfx:4: unknown word \"freqq\""},
      {"# a comment\n\n  # another\nvoice sine\n  pitch 440\n  gate abc\n",
       "pick.sfx:6: \"gate\" needs a time like 0.5 (seconds) or 2b (beats)"},
      {"voice sine\r\n  pitch 440\r\n  gate 0.1\r\n  wobble 3\r\n", "pick.sfx:4: unknown word \"wobble\""},
      {"pitch 440\nvoice sine\n", "pick.sfx:1: \"pitch\" belongs to a voice: start one with \"voice sine\" or similar"},
      {"voice sine\n  pitch 440\n  gate 1\nlength 2\n",
       "pick.sfx:4: \"length\" belongs to the whole clip: put it before the first voice"},
      {"voice sinus\n", "pick.sfx:1: \"voice\" needs one wave: sine, square, triangle, saw or noise"},
      {"voice square\n  notes C5 E5\n  notes G5 H5\n",
       "pick.sfx:3: bad note \"H5\": use names like C5, F#4 or Bb3, chords like C4+E4+G4, r or x"},
      {"voice sine\n  notes C5+E5+:2\n",
       "pick.sfx:2: bad note \"C5+E5+:2\": use names like C5, F#4 or Bb3, chords like C4+E4+G4, r or x"},
      {"voice sine\n  notes C5:0\n", "pick.sfx:2: note \"C5:0\": length after ':' must be beats like 2 or 1/2"},
      {"voice sine\n  pitch 440\n  gate 1\n  envelope 0.1 0.1 0.5\n",
       "pick.sfx:4: \"envelope\" needs 4 numbers: attack decay sustain release"},
      {"voice sine\n  pitch 440\n  gate 1\n  envelope 0.1 0.1 1.5 0.1\n",
       "pick.sfx:4: sustain must be between 0 and 1, not 1.5"},
      {"voice sine\n  pitch 440\n  pitch 880\n  gate 1\n", "pick.sfx:3: \"pitch\" given twice in this voice"},
      {"voice sine\n  pitch 30000\n  gate 1\n",
       "pick.sfx:2: \"pitch\" frequency must be between 10 and 20000, not 30000"},
      {"voice sine\n  pitch 300 -> \n  gate 1\n",
       "pick.sfx:2: \"pitch\" needs a frequency, or a glide like \"pitch 300 -> 900\""},
      {"voice noise\n  gate 1\n  filter notch 500\n",
       "pick.sfx:3: \"filter\" kind must be low, high or band, not \"notch\""},
      {"voice sine\n  pitch 440\n  notes - x\n", "pick.sfx:3: \"-\" holds the note before it, but there is none"},
      {"voice sine\n  notes C5 x\n", "pick.sfx:2: \"x\" plays the voice's pitch, but it has no \"pitch\""},
      {"voice sine\n  gate 1\n", "pick.sfx:1: this voice needs a \"pitch\" to know what to play"},
      {"voice sine\n  pitch 440\n  gate 1\n  notes x\n",
       "pick.sfx:3: \"gate\" and \"notes\" in one voice: notes set their own lengths"},
      {"voice sine\n  pitch 440\n",
       "pick.sfx:1: this voice has no \"gate\" or \"notes\", so it holds until the clip ends; give the clip a "
       "\"length\""},
      {"tempo 120\nloop\nvoice sine\n  pitch 440\n",
       "pick.sfx:2: a loop needs a \"length\": how long one trip round the loop lasts"},
      {"length 1\nloop\nvoice sine\n  pitch 440\n  at 0.5\n",
       "pick.sfx:5: a drone plays all the way round the loop, so \"at\" does not apply"},
      {"length 1\nlength 2\nvoice sine\n  pitch 440\n  gate 1\n", "pick.sfx:2: \"length\" given twice"},
      {"seed 1.5\nvoice noise\n  gate 1\n", "pick.sfx:1: \"seed\" must be a whole number from 0 to 4294967295"},
      {"gain nan\nvoice noise\n  gate 1\n", "pick.sfx:1: \"gain\": \"nan\" is not a number"},
      {"voice noise\n  gate 1\n  repeat 2\n", "pick.sfx:3: \"repeat\" plays the voice's notes again, but it has none"},
      {"voice noise\n  repeat 2.5\n  notes x\n", "pick.sfx:2: \"repeat\" must be a whole number from 1 to 1000"},
      // A bar too many in a loop would silently wrap onto the start.
      {"length 1\nloop\nvoice sine\n  notes C5\n  notes E5\n",
       "pick.sfx:5: this note starts at 1 s, after the loop has ended at 1 s"},
      {"# nothing here yet\n", "pick.sfx:2: no voice: a recipe needs at least one \"voice\" line"},
  };
  for (const BadRecipe& c : cases) {
    // A new recipe and error for each case, so nothing left by one broken recipe can affect the
    // next.
    Recipe recipe;
    std::string error;
    // "pick.sfx" is only the name put in front of messages; the text is parsed from memory and no
    // such file is needed.
    EXPECT_FALSE(parseRecipe(c.text, "pick.sfx", recipe, error)) << c.text;
    // The whole message is compared, not just its start, so any change to the reader's wording has
    // to be made in the table too.
    EXPECT_EQ(error, c.message) << "recipe:\n" << c.text;
  }
}

// Each semitone multiplies the frequency by the twelfth root of 2, counted from A4 at 440 Hz. C4
// lies nine semitones lower: 440 * 2^(-9/12) = 261.626. A0 is four octaves down: 440 / 16 = 27.5.
TEST(SoundRecipeNotes, NamesMapToEqualTemperament) {
  struct Case {
    const char* name;
    bool valid;
    // Rounded to three decimals; the 0 given for invalid names is not compared with anything.
    double hz;
  };
  // C#4 and Db4 are the same pitch. The octave number goes with the letter before the flat is
  // applied, so Cb4 is one semitone below C4 and equals B3. Names need a capital letter from A to
  // G and a one-digit octave, which rules out "a4", "H4", "C" and "C10".
  const Case cases[] = {
      {"A4", true, 440.0},   {"C4", true, 261.626},  {"C#4", true, 277.183}, {"Db4", true, 277.183},
      {"B3", true, 246.942}, {"Cb4", true, 246.942}, {"A0", true, 27.5},     {"G9", true, 12543.854},
      {"H4", false, 0},      {"a4", false, 0},       {"C", false, 0},        {"C10", false, 0},
      {"C#", false, 0},      {"Cx4", false, 0},      {"", false, 0},
  };
  for (const Case& c : cases) {
    double hz = 0.0;
    EXPECT_EQ(noteFrequency(c.name, hz), c.valid) << c.name;
    // For a refused name only the result is checked, so the test says nothing about what is left
    // in hz.
    if (c.valid) {
      // Rounding puts the table at most 0.0005 off the exact frequency, so a tolerance of 0.001
      // leaves room for that and is still far smaller than a semitone, which is about 1.6 Hz even
      // at A0.
      EXPECT_NEAR(hz, c.hz, 0.001) << c.name;
    }
  }
}

}  // namespace
