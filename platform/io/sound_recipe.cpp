// The sound recipe reader: parses the .sfx recipe language into voices and
// hits in seconds, and works out how long a recipe plays. The synthesizer
// (platform/io/sound_synth.h) renders what this reads; the runtime only needs the lengths.
//
// The parser turns notes and timings into a flat list of hits in seconds, so
// rendering and working out the clip length are both simple walks over that
// list. See docs/sounds.md for the language.
#include "platform/io/sound_recipe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <system_error>

#include "platform/core/decimal.h"
#include "platform/io/bounded_file.h"

namespace bw::sfx {
namespace {

constexpr double kMinAttack = 0.002;   // s; a faster rise clicks
constexpr double kMinRelease = 0.005;  // s; a faster stop clicks
constexpr double kMaxSeconds = 600.0;  // s; far beyond any game clip
constexpr double kMinHz = 10.0;        // Hz
constexpr double kMaxHz = 20000.0;     // Hz
// Notes a recipe may play, repeats counted: a long tune has a few hundred.
// A file of millions of tiny notes would take the reader's memory and time.
constexpr std::size_t kMaxNotes = 20000;

// ---------------------------------------------------------------- parsing --

std::string formatNumber(double value) {
  // The stream's default of six significant digits applies, so messages show 0.333333 for a third
  // and 4.29497e+09 for 4294967295. Use it for messages only, not for values that are read back.
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  out.append(text);
  out.push_back('"');
  return out;
}

// The whole token must be a finite number. On failure value keeps what it held, so defaults set by
// the caller survive.
bool parseNumber(std::string_view token, double& value) {
  if (token.empty()) return false;
  double parsed = 0.0;
  if (!readDecimal(token, parsed) || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// A beat count: "2", "0.5" or a fraction such as "1/2" or "3/4".
bool parseBeats(std::string_view token, double& beats) {
  // A fraction needs both sides above zero, which also rules out dividing by zero: "3/4" gives
  // 0.75, while "1/0" and "0/4" are refused.
  const auto slash = token.find('/');
  if (slash == std::string_view::npos) return parseNumber(token, beats) && beats > 0.0;
  double top = 0.0;
  double bottom = 0.0;
  if (!parseNumber(token.substr(0, slash), top) || !parseNumber(token.substr(slash + 1), bottom)) return false;
  if (top <= 0.0 || bottom <= 0.0) return false;
  beats = top / bottom;
  return true;
}

// A time in seconds ("0.25") or, with a trailing b, in beats ("2b").
struct TimeValue {
  double value = 0.0;
  bool inBeats = false;
};

// Beats are kept as beats, because the caller converts them with the tempo. "2b" gives 2 with
// inBeats set, and a lone "b" fails on its empty number. Beats must be above zero, so "0b" is
// refused where "0" passes; a negative number of seconds also passes here and is left to the
// caller's range check.
bool parseTime(std::string_view token, TimeValue& time) {
  time.inBeats = !token.empty() && token.back() == 'b';
  if (time.inBeats) {
    double beats = 0.0;
    if (!parseBeats(token.substr(0, token.size() - 1), beats)) return false;
    time.value = beats;
    return true;
  }
  return parseNumber(token, time.value);
}

// Note names are tried first, then plain Hz, so both "C5" and "440" work wherever a frequency is
// asked for.
bool parseFrequency(std::string_view token, double& hz) { return noteFrequency(token, hz) || parseNumber(token, hz); }

// The words are views into line and die with its text. Anything kept beyond the current line has
// to be copied, as the sets of words already seen do.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > begin) words.push_back(line.substr(begin, i - begin));
  }
  return words;
}

// One token of a "notes" line before it is placed in time.
struct NoteToken {
  enum class Kind { tones, voicePitch, rest, hold } kind = Kind::tones;
  std::vector<double> freqs;  // Hz, for Kind::tones
  // A marker is stored, not the step itself, so a "step" line may come after the "notes" line it
  // applies to.
  double beats = -1.0;        // beats; negative = the voice's step
  int line = 0;
};

// Everything said about one voice, gathered until the voice is complete.
struct VoiceDraft {
  // The optionals tell "not given" from a given value, which closeVoice needs to pick the kind of
  // voice and to refuse words that clash. The line fields use 0 for "not given", since lines count
  // from 1.
  Voice voice;
  std::optional<double> pitch;      // Hz
  std::optional<double> glideTo;    // Hz
  std::optional<double> bend;       // semitones
  std::optional<double> glideTime;  // s
  std::optional<double> at;         // s
  std::optional<double> gate;       // s
  double step = 1.0;                // beats per note
  int repeat = 1;                   // times the notes are played in a row
  int repeatLine = 0;
  std::vector<NoteToken> notes;
  bool hasNotes = false;
  std::set<std::string, std::less<>> seen;
  int atLine = 0;
  int gateLine = 0;
  int envelopeLine = 0;
};

// Reads the text line by line in two phases. Clip words fill the recipe until the first "voice"
// line closes the header; after that, voice words gather in draft_, which closeVoice turns into
// hits at the next "voice" line or at the end of the text. Each step returns false once it has set
// the error, and run stops there. The seen words, header flag and note count are not reset, so one
// Parser serves one run, and the name, recipe and error it refers to must outlive it.
class Parser {
 public:
  Parser(std::string_view fileName, Recipe& out, std::string& error)
      : fileName_(fileName), recipe_(out), error_(error) {}

  bool run(std::string_view text) {
    recipe_ = Recipe{};
    int lineNumber = 0;
    std::size_t pos = 0;
    // The bound is <= so that a last line without a newline is read, and an empty text still
    // counts as one line. A text ending in a newline yields one extra, empty line, which does no
    // harm.
    while (pos <= text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      ++lineNumber;
      if (!parseLine(text.substr(pos, end - pos), lineNumber)) return false;
      pos = end + 1;
    }
    // The end of the text closes what is still open. A recipe without voices has its header
    // checked here too, before the missing voice is reported.
    if (!closeHeader() || !closeVoice()) return false;
    if (recipe_.voices.empty()) {
      return fail(std::max(lineNumber, 1), "no voice: a recipe needs at least one \"voice\" line");
    }
    // Checked on the finished recipe because the length of a single note has no upper limit of its
    // own: a long step or many repeats can pass each earlier check and still add up to too much.
    if (recipeSeconds(recipe_) > kMaxSeconds) {
      return fail(1, "the clip would last over " + formatNumber(kMaxSeconds) + " seconds");
    }
    return true;
  }

 private:
  // Returns false so that callers can report and leave in one statement. A later call replaces an
  // earlier message.
  bool fail(int line, const std::string& message) {
    error_ = printable(std::string(fileName_) + ":" + std::to_string(line) + ": " + message);
    return false;
  }

  bool parseLine(std::string_view raw, int line) {
    // A comment starts with a # that begins a word, so F#4 stays a note.
    std::size_t comment = 0;
    while (comment < raw.size() &&
           !(raw[comment] == '#' && (comment == 0 || raw[comment - 1] == ' ' || raw[comment - 1] == '\t'))) {
      ++comment;
    }
    // "300->900" reads as "300 -> 900": the arrow needs no spaces. One pass
    // over the line (a line of a million arrows stays linear).
    std::string bare(raw.substr(0, comment));
    // Drops the carriage returns of files with CRLF line ends, which would otherwise stick to the
    // last word of each line.
    std::erase(bare, '\r');
    std::string text;
    text.reserve(bare.size());
    for (std::size_t i = 0; i < bare.size(); ++i) {
      // Only "->" is spaced out. A lone "-" remains the hold sign in "notes", and a minus before a
      // digit stays part of its number.
      if (bare[i] == '-' && i + 1 < bare.size() && bare[i + 1] == '>') {
        text += " -> ";
        ++i;
      } else {
        text += bare[i];
      }
    }
    // The words point into the local text above, so they are valid only until this call returns.
    const auto words = splitWords(text);
    if (words.empty()) return true;
    line_ = line;
    const std::string_view word = words.front();
    const std::span<const std::string_view> args(words.data() + 1, words.size() - 1);

    if (word == "voice") return startVoice(args);
    // A word added here also needs its own branch in clipWord, where whatever is left at the end
    // is read as the seed.
    static constexpr std::array<std::string_view, 5> kClipWords = {"length", "loop", "tempo", "gain", "seed"};
    if (std::find(kClipWords.begin(), kClipWords.end(), word) != kClipWords.end()) {
      // Closing the header fixes the tempo and length that voices are timed with, so a later
      // change is refused and not applied to some voices only.
      if (draft_) return fail(line, quoted(word) + " belongs to the whole clip: put it before the first voice");
      if (!clipSeen_.insert(std::string(word)).second) return fail(line, quoted(word) + " given twice");
      return clipWord(word, args);
    }
    // A word added here also needs its own branch in voiceWord, where whatever is left at the end
    // is read as "duty".
    static constexpr std::array<std::string_view, 13> kVoiceWords = {
        "pitch",    "bend",    "at",      "gate",   "step",   "notes", "repeat",
        "envelope", "vibrato", "tremolo", "filter", "volume", "duty"};
    if (std::find(kVoiceWords.begin(), kVoiceWords.end(), word) != kVoiceWords.end()) {
      if (!draft_) return fail(line, quoted(word) + " belongs to a voice: start one with \"voice sine\" or similar");
      // notes add to the tune and filters to the chain; anything else twice is a slip.
      if (word != "notes" && word != "filter" && !draft_->seen.insert(std::string(word)).second) {
        return fail(line, quoted(word) + " given twice in this voice");
      }
      return voiceWord(word, args);
    }
    return fail(line, "unknown word " + quoted(word));
  }

  // Reads exactly as many plain numbers after `word` as `values` holds.
  bool numbers(std::string_view word, std::span<const std::string_view> args, std::span<double> values,
               std::string_view meaning) {
    if (args.size() != values.size()) {
      return fail(line_, quoted(word) + " needs " + std::string(meaning));
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (!parseNumber(args[i], values[i])) {
        return fail(line_, quoted(word) + ": " + quoted(args[i]) + " is not a number");
      }
    }
    return true;
  }

  // Both ends are allowed. Callers often store the value before checking it, which works because a
  // failure ends the parse and parseRecipe then drops the whole recipe.
  bool inRange(std::string_view what, double value, double low, double high) {
    if (value < low || value > high) {
      return fail(line_, std::string(what) + " must be between " + formatNumber(low) + " and " + formatNumber(high) +
                             ", not " + formatNumber(value));
    }
    return true;
  }

  bool frequency(std::string_view word, std::string_view token, double& hz) {
    if (!parseFrequency(token, hz)) {
      return fail(line_, quoted(word) + ": " + quoted(token) + " is not a frequency in Hz or a note like C5");
    }
    return inRange(quoted(word) + " frequency", hz, kMinHz, kMaxHz);
  }

  bool clipWord(std::string_view word, std::span<const std::string_view> args) {
    if (word == "loop") {
      if (!args.empty()) return fail(line_, "\"loop\" takes no value");
      recipe_.loop = true;
      loopLine_ = line_;
      return true;
    }
    if (args.size() != 1) return fail(line_, quoted(word) + " needs one value");
    if (word == "length") {
      if (!parseTime(args[0], length_)) {
        return fail(line_, "\"length\": " + quoted(args[0]) + " is not a time like 0.5 (seconds) or 4b (beats)");
      }
      // The range is applied to the number as written, be it seconds or beats. The limit in
      // seconds is checked again in closeHeader: "length 600b" passes here, but at a tempo of 30
      // it lasts 1200 s and is refused there.
      return inRange("\"length\"", length_.value, 1e-3, kMaxSeconds);
    }
    double value = 0.0;
    if (!numbers(word, args, std::span(&value, 1), "one number")) return false;
    if (word == "tempo") {
      recipe_.tempo = value;
      return inRange("\"tempo\"", value, 20.0, 400.0);
    }
    if (word == "gain") {
      recipe_.gain = value;
      return inRange("\"gain\"", value, 0.01, 1.0);
    }
    // seed
    if (value != std::floor(value) || !inRange("\"seed\"", value, 0.0, 4294967295.0)) {
      return fail(line_, "\"seed\" must be a whole number from 0 to 4294967295");
    }
    recipe_.seed = static_cast<std::uint32_t>(value);
    return true;
  }

  // The clip's words are complete once the first voice starts, so lengths
  // given in beats can be turned into seconds with the final tempo.
  bool closeHeader() {
    if (headerClosed_) return true;
    headerClosed_ = true;
    // The tempo may stand after the length in the file, so beats are converted only here: 4b at
    // tempo 120 is 4 * 60 / 120 = 2 s. Without a "length" line the result is 0, which later checks
    // take to mean "not given".
    recipe_.length = length_.inBeats ? length_.value * 60.0 / recipe_.tempo : length_.value;
    if (recipe_.length > kMaxSeconds) return fail(1, "\"length\" is over " + formatNumber(kMaxSeconds) + " seconds");
    if (recipe_.loop && recipe_.length <= 0.0) {
      return fail(loopLine_, "a loop needs a \"length\": how long one trip round the loop lasts");
    }
    return true;
  }

  bool startVoice(std::span<const std::string_view> args) {
    // The header must close first, since it settles the tempo and length that closeVoice uses. For
    // the first voice closeVoice has nothing to do; for later ones closeHeader has already run.
    if (!closeHeader() || !closeVoice()) return false;
    static constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves = {{{"sine", Wave::sine},
                                                                                 {"square", Wave::square},
                                                                                 {"triangle", Wave::triangle},
                                                                                 {"saw", Wave::saw},
                                                                                 {"noise", Wave::noise}}};
    const auto wave =
        args.size() == 1 ? std::find_if(kWaves.begin(), kWaves.end(), [&](const auto& w) { return w.first == args[0]; })
                         : kWaves.end();
    if (wave == kWaves.end()) {
      return fail(line_, "\"voice\" needs one wave: sine, square, triangle, saw or noise");
    }
    draft_.emplace();
    draft_->voice.wave = wave->second;
    draft_->voice.line = line_;
    return true;
  }

  bool voiceWord(std::string_view word, std::span<const std::string_view> args) {
    // parseLine lets voice words through only while a draft exists, so the dereference has a voice
    // to work on.
    VoiceDraft& d = *draft_;
    Voice& v = d.voice;
    if (word == "pitch") {
      // pitch HZ | pitch FROM -> TO [SECONDS]
      if (args.empty() || (args.size() > 1 && (args.size() < 3 || args.size() > 4 || args[1] != "->"))) {
        return fail(line_, "\"pitch\" needs a frequency, or a glide like \"pitch 300 -> 900\"");
      }
      double hz = 0.0;
      if (!frequency(word, args[0], hz)) return false;
      // The start is stored before the glide's end is read, so glideTo is never set without pitch.
      // closeVoice divides by pitch relying on that.
      d.pitch = hz;
      if (args.size() == 1) return true;
      if (!frequency(word, args[2], hz)) return false;
      d.glideTo = hz;
      if (args.size() == 4) return glideSeconds(word, args[3]);
      return true;
    }
    if (word == "bend") {
      if (args.empty() || args.size() > 2) return fail(line_, "\"bend\" needs semitones, and may take seconds");
      double semitones = 0.0;
      if (!numbers(word, args.first(1), std::span(&semitones, 1), "semitones")) return false;
      if (!inRange("\"bend\"", semitones, -48.0, 48.0)) return false;
      d.bend = semitones;
      return args.size() == 1 || glideSeconds(word, args[1]);
    }
    if (word == "at" || word == "gate") {
      TimeValue time;
      if (args.size() != 1 || !parseTime(args[0], time)) {
        return fail(line_, quoted(word) + " needs a time like 0.5 (seconds) or 2b (beats)");
      }
      // The tempo is final by now, so beats can be turned into seconds at once: "at 2b" at tempo
      // 120 starts at 1 s.
      const double seconds = time.inBeats ? time.value * 60.0 / recipe_.tempo : time.value;
      if (word == "at") {
        d.at = seconds;
        d.atLine = line_;
        return inRange("\"at\"", seconds, 0.0, kMaxSeconds);
      }
      d.gate = seconds;
      d.gateLine = line_;
      return inRange("\"gate\"", seconds, 1e-3, kMaxSeconds);
    }
    if (word == "step") {
      if (args.size() != 1 || !parseBeats(args[0], d.step)) {
        return fail(line_, "\"step\" needs a beat count like 1, 0.5 or 1/4");
      }
      return true;
    }
    if (word == "notes") return notes(args);
    if (word == "repeat") {
      double times = 0.0;
      if (!numbers(word, args, std::span(&times, 1), "how many times to play the notes")) return false;
      // Checked before the cast, so 2.5 is refused and not cut to 2, and the value fits an int.
      if (times != std::floor(times) || times < 1.0 || times > 1000.0) {
        return fail(line_, "\"repeat\" must be a whole number from 1 to 1000");
      }
      d.repeat = static_cast<int>(times);
      d.repeatLine = line_;
      return true;
    }
    if (word == "envelope") {
      std::array<double, 4> e{};
      if (!numbers(word, args, e, "4 numbers: attack decay sustain release")) return false;
      if (!inRange("attack", e[0], 0.0, 60.0) || !inRange("decay", e[1], 0.0, 60.0) ||
          !inRange("sustain", e[2], 0.0, 1.0) || !inRange("release", e[3], 0.0, 60.0)) {
        return false;
      }
      // Times below the shortest rise and stop are raised, not refused: "envelope 0 0.1 0.5 0"
      // gets an attack of 0.002 s and a release of 0.005 s.
      v.envelope = {std::max(e[0], kMinAttack), e[1], e[2], std::max(e[3], kMinRelease)};
      d.envelopeLine = line_;
      return true;
    }
    if (word == "vibrato" || word == "tremolo") {
      std::array<double, 2> w{};
      const bool vibrato = word == "vibrato";
      if (!numbers(word, args, w,
                   vibrato ? "2 numbers: rate (Hz) depth (semitones)" : "2 numbers: rate (Hz) depth (0 to 1)")) {
        return false;
      }
      if (!inRange(quoted(word) + " rate", w[0], 0.0, 50.0)) return false;
      if (vibrato) {
        v.vibratoRate = w[0];
        v.vibratoDepth = w[1];
        return inRange("\"vibrato\" depth", w[1], 0.0, 12.0);
      }
      v.tremoloRate = w[0];
      v.tremoloDepth = w[1];
      return inRange("\"tremolo\" depth", w[1], 0.0, 1.0);
    }
    if (word == "filter") return filter(args);
    double value = 0.0;
    if (!numbers(word, args, std::span(&value, 1), "one number")) return false;
    if (word == "volume") {
      v.volume = value;
      return inRange("\"volume\"", value, 0.0, 10.0);
    }
    // duty
    v.duty = value;
    return inRange("\"duty\"", value, 0.05, 0.95);
  }

  // Shared by "pitch" and "bend", which write the same field. A voice that glides both ways is
  // refused in closeVoice, so the time left there belongs to the one that remains.
  bool glideSeconds(std::string_view word, std::string_view token) {
    double seconds = 0.0;
    if (!parseNumber(token, seconds)) {
      return fail(line_, quoted(word) + ": " + quoted(token) + " is not a glide time in seconds");
    }
    d().glideTime = seconds;
    return inRange(quoted(word) + " glide time", seconds, 1e-3, kMaxSeconds);
  }

  VoiceDraft& d() { return *draft_; }

  // filter low|high|band HZ [-> HZ] [Q]
  bool filter(std::span<const std::string_view> args) {
    constexpr std::size_t kMaxStages = 4;
    if (d().voice.filters.size() == kMaxStages) return fail(line_, "a voice takes at most 4 filters");
    // The stage joins the voice before its words are checked. An error ends the parse, so a
    // half-filled stage does not reach the caller.
    FilterStage& f = d().voice.filters.emplace_back();
    const char* usage =
        "\"filter\" needs a kind and a frequency, like \"filter low 2000\" or "
        "\"filter band 500 -> 3000 2\"";
    if (args.size() < 2) return fail(line_, usage);
    static constexpr std::array<std::pair<std::string_view, FilterKind>, 3> kKinds = {
        {{"low", FilterKind::low}, {"high", FilterKind::high}, {"band", FilterKind::band}}};
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const auto& k) { return k.first == args[0]; });
    if (kind == kKinds.end()) {
      return fail(line_, "\"filter\" kind must be low, high or band, not " + quoted(args[0]));
    }
    f.kind = kind->second;
    if (!frequency("filter", args[1], f.from)) return false;
    // Without an arrow the filter ends where it began, so its frequency stays put.
    f.to = f.from;
    // next counts the words used so far. In "band 500 -> 3000 2" it goes from 2 to 4 past the
    // arrow and its target, then to 5 past the resonance, which matches the five words; any left
    // over is an error.
    std::size_t next = 2;
    if (next < args.size() && args[next] == "->") {
      if (next + 1 >= args.size()) return fail(line_, usage);
      if (!frequency("filter", args[next + 1], f.to)) return false;
      next += 2;
    }
    if (next < args.size()) {
      if (!parseNumber(args[next], f.q)) {
        return fail(line_, "\"filter\": " + quoted(args[next]) + " is not a resonance number");
      }
      if (!inRange("\"filter\" resonance", f.q, 0.1, 20.0)) return false;
      ++next;
    }
    if (next != args.size()) return fail(line_, "\"filter\": too many values; " + std::string(usage));
    return true;
  }

  // notes C5 E5:2 G5+B5+D6:1/2 r x -
  bool notes(std::span<const std::string_view> args) {
    VoiceDraft& dr = d();
    dr.hasNotes = true;
    if (args.empty()) return fail(line_, "\"notes\" needs at least one note, rest (r) or hit (x)");
    // Limits what one voice may store before its tokens are added. Repeats and the other voices
    // are counted later, in closeVoice.
    if (dr.notes.size() + args.size() > kMaxNotes) return fail(line_, tooManyNotes());
    for (const std::string_view token : args) {
      NoteToken note;
      note.line = line_;
      std::string_view body = token;
      const auto colon = token.find(':');
      if (colon != std::string_view::npos) {
        body = token.substr(0, colon);
        if (!parseBeats(token.substr(colon + 1), note.beats)) {
          return fail(line_, "note " + quoted(token) + ": length after ':' must be beats like 2 or 1/2");
        }
      }
      if (body == "r") {
        note.kind = NoteToken::Kind::rest;
      } else if (body == "x") {
        note.kind = NoteToken::Kind::voicePitch;
      } else if (body == "-") {
        if (colon != std::string_view::npos) return fail(line_, "\"-\" holds for one step and takes no length");
        // Because a voice's tune cannot begin with a hold, closeVoice has an earlier note or rest
        // to go by. The check looks at the notes of the whole voice, so a second "notes" line may
        // begin with "-".
        if (dr.notes.empty()) return fail(line_, "\"-\" holds the note before it, but there is none");
        note.kind = NoteToken::Kind::hold;
      } else {
        std::size_t begin = 0;
        // Walks the names of a chord: "C4+E4+G4" is cut at 2 and 5 and gives three frequencies in
        // one token, while a single note gives one.
        while (begin <= body.size()) {
          std::size_t plus = body.find('+', begin);
          if (plus == std::string_view::npos) plus = body.size();
          double hz = 0.0;
          if (!noteFrequency(body.substr(begin, plus - begin), hz)) {
            return fail(line_,
                        "bad note " + quoted(token) + ": use names like C5, F#4 or Bb3, chords like C4+E4+G4, r or x");
          }
          note.freqs.push_back(hz);
          begin = plus + 1;
        }
      }
      dr.notes.push_back(std::move(note));
    }
    return true;
  }

  // Turns the finished draft into hits in seconds.
  bool closeVoice() {
    // Does nothing without an open voice, so startVoice and run can both call it freely. Otherwise
    // it picks one of four forms: notes, a single gated hit, a drone round a loop, or a hit held
    // until the clip ends.
    if (!draft_) return true;
    VoiceDraft& dr = *draft_;
    Voice& v = dr.voice;
    const int voiceLine = v.line;
    line_ = voiceLine;
    if (dr.glideTo && dr.bend) return fail(voiceLine, "this voice has both a pitch glide and a \"bend\": use one");
    // The glide is kept as end over start, so one ratio suits every note of the voice: 300 -> 900
    // gives 3. A bend gives the same kind of ratio from semitones: 12 gives 2 and -12 gives 0.5.
    if (dr.glideTo) v.glideRatio = *dr.glideTo / *dr.pitch;
    if (dr.bend) v.glideRatio = std::exp2(*dr.bend / 12.0);
    if (dr.glideTime) v.glideSeconds = *dr.glideTime;

    const bool noise = v.wave == Wave::noise;
    const double pitch = dr.pitch.value_or(0.0);  // noise has no pitch
    // Noise counts as having a pitch, so "x" and gated noise voices work without a "pitch" line
    // and carry 0 Hz in their hits.
    const bool hasPitch = dr.pitch.has_value() || noise;
    const char* needsPitch = "this voice needs a \"pitch\" to know what to play";
    const double start = dr.at.value_or(0.0);
    const double secondsPerBeat = 60.0 / recipe_.tempo;

    if (dr.repeatLine != 0 && !dr.hasNotes) {
      return fail(dr.repeatLine, "\"repeat\" plays the voice's notes again, but it has none");
    }
    if (dr.hasNotes) {
      if (dr.gate) return fail(dr.gateLine, "\"gate\" and \"notes\" in one voice: notes set their own lengths");
      // Counted before any hit is made, so a short line with a large "repeat" cannot fill the
      // memory first. Rests and holds count too, and a chord counts once: 30 tokens repeated 1000
      // times are 30000 and are refused.
      notesPlayed_ += dr.notes.size() * static_cast<std::size_t>(dr.repeat);
      if (notesPlayed_ > kMaxNotes) return fail(dr.repeatLine != 0 ? dr.repeatLine : voiceLine, tooManyNotes());
      double t = start;
      bool lastSounded = false;
      for (int round = 0; round < dr.repeat; ++round) {
        for (const NoteToken& note : dr.notes) {
          // At tempo 120 a beat is 0.5 s, so with "step 1/2" the line "C5 - r E5:2" runs like
          // this: C5 starts at 0 for 0.25 s, the hold makes that 0.5 s, the rest moves on to 0.75
          // s, and E5 starts there for 1 s.
          const double seconds = (note.beats > 0.0 ? note.beats : dr.step) * secondsPerBeat;
          switch (note.kind) {
            case NoteToken::Kind::hold:
              // A hold after a rest only lengthens the silence. Without lastSounded it would
              // stretch the last note that sounded before the rest.
              if (lastSounded) v.hits.back().gate += seconds;
              break;
            case NoteToken::Kind::rest:
              lastSounded = false;
              break;
            case NoteToken::Kind::voicePitch:
            case NoteToken::Kind::tones:
              if (note.kind == NoteToken::Kind::voicePitch && !hasPitch) {
                return fail(note.line, "\"x\" plays the voice's pitch, but it has no \"pitch\"");
              }
              // In a loop a note past the end would wrap round
              // onto the start: almost surely a miscounted bar.
              if (recipe_.loop && t >= recipe_.length - 1e-9) {
                return fail(note.line, "this note starts at " + formatNumber(t) + " s, after the loop has ended at " +
                                           formatNumber(recipe_.length) + " s");
              }
              // The frequencies are copied, not moved, because the next round of a repeat reads
              // the same tokens again.
              v.hits.push_back({t, seconds, note.kind == NoteToken::Kind::tones ? note.freqs : std::vector{pitch}});
              lastSounded = true;
              break;
          }
          // Every kind of token moves the time on, rests and holds included.
          t += seconds;
        }
      }
    } else if (!hasPitch) {
      return fail(voiceLine, needsPitch);
    } else if (dr.gate) {
      if (recipe_.loop && start >= recipe_.length) {
        return fail(dr.atLine, "\"at\" is after the loop has ended at " + formatNumber(recipe_.length) + " s");
      }
      v.hits.push_back({start, *dr.gate, {pitch}});
    } else if (recipe_.loop) {
      if (dr.at) return fail(dr.atLine, "a drone plays all the way round the loop, so \"at\" does not apply");
      if (dr.envelopeLine != 0) {
        return fail(dr.envelopeLine, "a drone never starts or stops, so \"envelope\" does not apply");
      }
      // A loop voice with neither notes nor a gate sounds all the way round, so its one hit spans
      // the whole length from 0.
      v.drone = true;
      v.hits.push_back({0.0, recipe_.length, {pitch}});
    } else {
      if (recipe_.length <= 0.0) {
        return fail(voiceLine,
                    "this voice has no \"gate\" or \"notes\", so it holds until the clip ends; "
                    "give the clip a \"length\"");
      }
      // The release is taken off so that the sound has faded out when the clip ends: with length
      // 2, "at 0.5" and a release of 0.3 the gate is 1.2 s, and the fade ends at 0.5 + 1.2 + 0.3 =
      // 2.
      const double gate = recipe_.length - start - v.envelope.release;
      if (gate <= 0.0) return fail(voiceLine, "this voice starts too late to sound before the clip ends");
      v.hits.push_back({start, gate, {pitch}});
    }
    recipe_.voices.push_back(std::move(v));
    // Ends the life of dr and v, which refer into the draft, so nothing may use them after this
    // line.
    draft_.reset();
    return true;
  }

  static std::string tooManyNotes() {
    return "the recipe plays over " + std::to_string(kMaxNotes) + " notes (repeats counted)";
  }

  std::string_view fileName_;
  Recipe& recipe_;
  std::string& error_;
  int line_ = 0;
  std::size_t notesPlayed_ = 0;  // by every voice so far, repeats counted
  int loopLine_ = 0;
  TimeValue length_;
  bool headerClosed_ = false;
  std::set<std::string, std::less<>> clipSeen_;
  std::optional<VoiceDraft> draft_;
};

}  // namespace

bool parseRecipe(std::string_view text, std::string_view fileName, Recipe& out, std::string& error) {
  // Parsing fills a local recipe that is moved to out only on success, so a failed parse leaves
  // the caller's recipe as it was and sets only error.
  Recipe parsed;
  if (!Parser(fileName, parsed, error).run(text)) return false;
  out = std::move(parsed);
  return true;
}

}  // namespace bw::sfx
