// Input scripts: see input_script.h.
//
// [SECTION] Numbers and options   [SECTION] Reading   [SECTION] Playing
#include "app/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "care/parental_gate.h"
#include "care/parents_corner.h"
#include "platform/core/log.h"
#include "platform/core/printable.h"
#include "platform/io/bounded_file.h"

namespace bw {

// [SECTION] Numbers and options

bool parseNumber(std::string_view s, double& out) {
  // The empty check comes first because strtod reads no digits from an empty text yet leaves `end`
  // on the terminator, which would pass as a number.
  if (s.empty()) return false;
  // strtod needs a terminated string and a string_view need not end with one, hence the copy. The
  // whole text must be used up, so "1.5s" fails, and "1e999" overflows to infinity and fails
  // isfinite. `out` is written even when the result is false.
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtod(tmp.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// from_chars skips no blanks and takes no plus sign. "12x" stops at the x, so `p` falls short of
// the end and the text is refused; a value too large for 64 bits comes back as an error in `ec`.
bool parseWhole(std::string_view s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Splits TIME:FILE at the first colon, so the file name may hold more of them: "2.5:a:b.png" gives
// 2.5 seconds and "a:b.png". A missing colon, a negative time or nothing after the colon is
// refused, with `out` left as it was.
bool parseScreenshotRequest(std::string_view text, ScreenshotRequest& out) {
  auto colon = text.find(':');
  double t = 0.0;
  if (colon == std::string_view::npos || !parseNumber(text.substr(0, colon), t) || t < 0.0 || colon + 1 >= text.size())
    return false;
  out = {t, std::string(text.substr(colon + 1))};
  return true;
}

// Maps a command-line option to the key of its setting; null means the option is not an on/off
// switch, so callers must test the result.
const char* switchSetting(std::string_view option) {
  if (option == "--parental-gate") return "parentalGate";
  if (option == "--touch-feedback") return "touchFeedback";
  if (option == "--hints") return "hints";
  if (option == "--music") return "music";
  if (option == "--sounds") return "sounds";
  return nullptr;
}

// [SECTION] Reading

namespace {

// Splits a line at blanks, with # starting a comment even in mid-word ("tap#x" gives "tap") but
// not inside quotes. A quote opens a quoted text only at the start of a token, and there are no
// escapes within it.
std::vector<std::string> tokenize(std::string_view line, bool& unterminated) {
  std::vector<std::string> out;
  unterminated = false;
  size_t i = 0;
  while (i < line.size()) {
    // The cast matters: isspace is undefined for negative values, which bytes above 127 are where
    // char is signed.
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        unterminated = true;
        return out;
      }
      // Both quote marks stay in the token, so that "call" can tell a quoted text from a bare
      // word.
      out.emplace_back(line.substr(i, end - i + 1));
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '#') ++end;
    out.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

// An @name is only stored here and looked up when the command plays, so it may name an object that
// does not exist yet. The @ form is tried first, so "@a,b" is a name and not a pair of
// coordinates.
bool parseTarget(const std::string& s, InputTarget& out) {
  if (s.size() > 1 && s[0] == '@') {
    out.byName = true;
    out.name = s.substr(1);
    return true;
  }
  auto comma = s.find(',');
  if (comma == std::string::npos) return false;
  double x = 0.0;
  double y = 0.0;
  if (!parseNumber(s.substr(0, comma), x) || !parseNumber(s.substr(comma + 1), y)) return false;
  out.byName = false;
  out.world = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

}  // namespace

bool parseInputScript(std::string_view text, std::string_view fileName, std::vector<InputCommand>& out,
                      std::string& error) {
  std::stringstream ss{std::string(text)};
  std::string line;
  int lineNo = 0;
  // Returns false so that each caller can report and leave in one statement. The first mistake
  // ends the reading; commands from earlier lines are by then already in `out`.
  auto fail = [&](const std::string& what) {
    error = printable(std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what);
    return false;
  };
  while (std::getline(ss, line)) {
    ++lineNo;
    bool unterminated = false;
    std::vector<std::string> tok = tokenize(line, unterminated);
    if (unterminated) return fail("a quoted text has no closing \"");
    if (tok.empty()) continue;
    if (tok[0] != "at") return fail("a command starts with 'at TIME', not \"" + tok[0] + "\"");
    InputCommand c;
    c.line = lineNo;
    // The size test must come first: it guards tok[1] here and tok[2] just below.
    if (tok.size() < 3 || !parseNumber(tok[1], c.t) || c.t < 0.0) return fail("expected 'at TIME COMMAND ...'");
    const std::string& cmd = tok[2];
    // Counts what follows the command word: "at 1 glide 3,4 0.5" has five tokens, so `args` is 2,
    // the target is tok[3] and the duration tok[4].
    size_t args = tok.size() - 3;
    auto needTarget = [&](size_t at) {
      if (tok.size() <= at || !parseTarget(tok[at], c.target))
        return fail("command \"" + cmd + "\" needs a target: @name or x,y");
      return true;
    };
    if (cmd == "tap" || cmd == "press" || cmd == "move") {
      if (!needTarget(3)) return false;
      if (args != 1) return fail("command \"" + cmd + "\" takes one target");
      c.kind = cmd == "tap" ? InputCommand::Kind::Tap
                            : (cmd == "press" ? InputCommand::Kind::Press : InputCommand::Kind::Move);
    } else if (cmd == "glide") {
      if (!needTarget(3)) return false;
      // Checking `args` first keeps tok[4] in range. A duration of 0 is allowed and makes the
      // pointer jump.
      if (args != 2 || !parseNumber(tok[4], c.duration) || c.duration < 0.0)
        return fail("command \"glide\" takes a target and a duration in seconds");
      c.kind = InputCommand::Kind::Glide;
    } else if (cmd == "release" || cmd == "close-ad" || cmd == "background" || cmd == "foreground") {
      if (args != 0) return fail("command \"" + cmd + "\" takes nothing after it");
      c.kind = cmd == "release"      ? InputCommand::Kind::Release
               : cmd == "close-ad"   ? InputCommand::Kind::CloseAd
               : cmd == "background" ? InputCommand::Kind::Background
                                     : InputCommand::Kind::Foreground;
    } else if (cmd == "gate") {
      if (args != 1 || (tok[3] != "pass" && tok[3] != "fail")) return fail("command \"gate\" takes pass or fail");
      c.kind = InputCommand::Kind::Gate;
      c.pass = tok[3] == "pass";
    } else if (cmd == "load") {
      int64_t n = 0;
      // The range check comes before the cast to int below, so the narrowing cannot lose anything.
      if (args != 1 || !parseWhole(tok[3], n) || n < 0 || n > 1000) return fail("command \"load\" takes a build index");
      c.kind = InputCommand::Kind::Load;
      c.scene = static_cast<int>(n);
    } else if (cmd == "call") {
      if (args < 1 || args > 2) return fail("command \"call\" takes Object.Method and an optional \"text\"");
      // The last dot divides the two, so object names may contain dots: "Bus.Door.Open" is method
      // "Open" on "Bus.Door".
      auto dot = tok[3].rfind('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 >= tok[3].size())
        return fail("command \"call\" names Object.Method, not \"" + tok[3] + "\"");
      c.kind = InputCommand::Kind::Call;
      c.object = tok[3].substr(0, dot);
      c.method = tok[3].substr(dot + 1);
      if (args == 2) {
        if (tok[4].size() < 2 || tok[4].front() != '"') return fail("the text of \"call\" must be in double quotes");
        c.text = tok[4].substr(1, tok[4].size() - 2);
      }
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    out.push_back(std::move(c));
  }
  // Lines may stand in any time order in the file. The stable sort keeps commands of equal time in
  // file order, so a press and a move both at 1.0 play as written.
  std::stable_sort(out.begin(), out.end(), [](const InputCommand& a, const InputCommand& b) { return a.t < b.t; });
  return true;
}

bool readInputScript(const std::string& file, std::vector<InputCommand>& out, std::string& error) {
  std::string text;
  if (!readBoundedFile(file, text, error)) {
    error = file + ": " + error;
    return false;
  }
  return parseInputScript(text, std::filesystem::path(file).filename().string(), out, error);
}

// [SECTION] Playing

std::function<std::optional<Vec2>(const std::string& name)> cornerAreas(const ParentsCorner& corner,
                                                                        const Runtime& runtime) {
  // The function returned holds references, so the corner and the runtime must outlive it. Areas
  // are relative to the camera, whose position is added at each call: a centre of (1, 2) with the
  // camera at (10, 0) gives (11, 2).
  return [&corner, &runtime](const std::string& name) -> std::optional<Vec2> {
    std::optional<Rect> area = corner.area(name);
    if (!area) return std::nullopt;
    Vec2 c = area->center();
    return Vec2{c.x + runtime.camera().position.x, c.y + runtime.camera().position.y};
  };
}

void ScriptPlayer::add(std::vector<InputCommand> commands) {
  for (auto& c : commands) commands_.push_back(std::move(c));
  // Only the part not yet played is sorted; moving anything before `next_` would replay or skip
  // commands. A command added with a time already past plays at the next feed.
  std::stable_sort(commands_.begin() + static_cast<std::ptrdiff_t>(next_), commands_.end(),
                   [](const InputCommand& a, const InputCommand& b) { return a.t < b.t; });
}

// Turns a target into a world point at the moment of use. Names are tried as scene objects first,
// then through `namedArea`. An unknown name is logged and gives the pointer's last place, so the
// command still acts, but there.
Vec2 ScriptPlayer::targetWorld(const InputTarget& target) {
  if (!target.byName) return target.world;
  SceneObject o = runtime_.find(target.name);
  if (!o.exists()) {
    // The parent's corner's switches are not scene objects but have names.
    if (actions_.namedArea) {
      if (std::optional<Vec2> at = actions_.namedArea(target.name)) return *at;
    }
    logError("input: object \"" + target.name + "\" not found");
    return pointerWorld_;
  }
  // Something drawn is aimed at by the centre of its bounds, since its position may lie off that
  // centre; other objects have only their position.
  if (o.data().sprite || o.data().rawImage || o.data().text) return runtime_.bounds(o.id()).center();
  Vec3 p = o.position();
  return {p.x, p.y};
}

void ScriptPlayer::pointerAt(PointerAction action, Vec2 world) {
  // Remembered even with no pointer handler set, because releases, glide starts and unknown names
  // all read it.
  pointerWorld_ = world;
  if (actions_.pointer) actions_.pointer(action, world);
}

void ScriptPlayer::feed(double t, int steps) {
  // "at T" acts on the first feed at or after T.
  constexpr double kSlack = 1e-9;  // seconds
  // A tap's release waits for the feed after its press, so the game sees the pointer down in
  // between. It goes out before the glide and the new commands, so the next press follows it.
  if (releaseNext_) {
    releaseNext_ = false;
    pointerAt(PointerAction::Up, pointerWorld_);
  }
  if (glide_.active) {
    // Progress counts logic steps, so a feed covering two steps moves twice as far; a feed with
    // none still counts as one.
    glide_.framesDone += std::max(1, steps);
    // Looked up again on each feed, so a glide to a named object follows it as it moves.
    Vec2 to = targetWorld(glide_.to);
    // The share of the way covered, capped at 1 so the last move lands on the target. With 12 of
    // 30 steps done it is 0.4, which puts a glide from x 0 to x 10 at x 4.
    float k = glide_.framesTotal <= 0
                  ? 1.0f
                  : std::min(1.0f, static_cast<float>(glide_.framesDone) / static_cast<float>(glide_.framesTotal));
    pointerAt(PointerAction::Move,
              {glide_.from.x + (to.x - glide_.from.x) * k, glide_.from.y + (to.y - glide_.from.y) * k});
    if (glide_.framesDone >= glide_.framesTotal) glide_.active = false;
  }
  while (next_ < commands_.size() && commands_[next_].t <= t + kSlack) play(commands_[next_++]);
}

void ScriptPlayer::play(const InputCommand& c) {
  switch (c.kind) {
    case InputCommand::Kind::Tap:
      pointerAt(PointerAction::Down, targetWorld(c.target));
      releaseNext_ = true;
      break;
    case InputCommand::Kind::Press:
      pointerAt(PointerAction::Down, targetWorld(c.target));
      break;
    case InputCommand::Kind::Move:
      pointerAt(PointerAction::Move, targetWorld(c.target));
      break;
    case InputCommand::Kind::Release:
      pointerAt(PointerAction::Up, pointerWorld_);
      break;
    case InputCommand::Kind::Glide:
      // Nothing moves yet: feed() handles glides before new commands, so the first move comes with
      // the next feed. A glide still running is replaced and the new one starts from where it had
      // got to.
      glide_.active = true;
      glide_.from = pointerWorld_;
      glide_.to = c.target;
      glide_.framesDone = 0;
      // Seconds become whole steps: 0.5 s at 60 steps a second is 30. A duration under half a step
      // rounds to 0 and is finished at once below.
      glide_.framesTotal = static_cast<int>(std::lround(c.duration * stepsPerSecond_));
      if (glide_.framesTotal == 0) {
        pointerAt(PointerAction::Move, targetWorld(c.target));
        glide_.active = false;
      }
      break;
    case InputCommand::Kind::CloseAd:
      // A missing handler and one that returns false end alike, in a note in the log; the script
      // goes on.
      if (!actions_.closeAd || !actions_.closeAd()) logInfo("input: close-ad: no full-screen ad is shown");
      break;
    case InputCommand::Kind::Background:
    case InputCommand::Kind::Foreground:
      // One handler serves both commands: true for background, false for foreground.
      if (actions_.lifecycle) actions_.lifecycle(c.kind == InputCommand::Kind::Background);
      break;
    case InputCommand::Kind::Load:
      runtime_.loadScene(c.scene);
      break;
    case InputCommand::Kind::Gate:
      if (!actions_.gate || !actions_.gate->shown()) {
        logInfo("input: gate: no parental gate is shown");
      } else {
        actions_.gate->answer(c.pass);
      }
      break;
    case InputCommand::Kind::Call: {
      SceneObject o = runtime_.find(c.object);
      // An object's name wins over a class name; the scan below runs only while the id is null,
      // and its outer loop stops at the first object carrying a script of that class.
      ObjectId target = o.exists() ? o.id() : ObjectId{};
      if (target.isNull()) {
        // Also accept a script class name.
        for (ObjectId id : runtime_.objects()) {
          for (const auto& s : runtime_.get(id)->scripts) {
            if (s->className() == c.object) target = id;
          }
          if (!target.isNull()) break;
        }
      }
      if (target.isNull()) {
        logError("input: call: object \"" + c.object + "\" not found");
      } else {
        runtime_.sendMessage(target, c.method, {}, c.text);
      }
      break;
    }
  }
}

}  // namespace bw
