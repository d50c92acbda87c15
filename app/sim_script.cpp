// Simulator: its command line and its input scripts (the run loop is in
// sim.cpp, the monkey in sim_monkey.cpp).
//
// [SECTION] Command line   [SECTION] Input script
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/sim.h"
#include "platform/ads/test_network_config.h"
#include "platform/core/printable.h"

namespace bw {
namespace {

// The on/off options and the settings they override.
const char* switchSetting(const std::string& option) {
  if (option == "--parental-gate") return "parentalGate";
  if (option == "--touch-feedback") return "touchFeedback";
  if (option == "--hints") return "hints";
  if (option == "--music") return "music";
  if (option == "--sounds") return "sounds";
  return nullptr;
}

bool parseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtod(tmp.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

bool parseInt(std::string_view s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// [SECTION] Command line

std::string simUsage() {
  return "usage: bus-workshop-sim [--scene N] [--seconds S] [--fps N] [--seed N] [--input FILE]\n"
         "                        [--trace FILE|-] [--dump-at T[,T...]] [--screenshot T:FILE.png]...\n"
         "                        [--until-scene N] [--monkey SEED] [--ads fill|fail|none|KIND=MODE,...]\n"
         "                        [--ads-delay S] [--assets DIR] [--parental-gate on|off]\n"
         "                        [--touch-feedback on|off] [--hints on|off] [--music on|off]\n"
         "                        [--sounds on|off] [--user-dir DIR] [--remove NAME@T]...\n"
         "\n"
         "Runs Bus Workshop headless on a fixed clock and writes a JSON-lines trace.\n"
         "  --scene N          build index to start on (default 0, the main menu)\n"
         "  --seconds S        simulated seconds to run (default 60)\n"
         "  --fps N            frames per simulated second (default 60)\n"
         "  --seed N           random seed (default 1)\n"
         "  --input FILE       input script: lines like 'at 9.5 tap @playButton'\n"
         "  --trace FILE|-     write the trace to FILE, or to standard output with -\n"
         "  --dump-at T,...    add a dump of every object at these times\n"
         "  --screenshot T:F   write a PNG of the screen at time T (repeatable)\n"
         "  --until-scene N    stop as soon as scene N has started\n"
         "  --monkey SEED      add random taps and drags\n"
         "  --ads MODE         test ad networks: fill (default), fail, none, or per kind,\n"
         "                     e.g. interstitial=fill,banner=fail,rewarded=none,kivra=notready\n"
         "  --ads-delay S      test networks' load delay (default 0.5)\n"
         "  --parental-gate X  on or off: the grown-ups' check before a web address opens\n"
         "                     (default: the \"parentalGate\" setting, on)\n"
         "  --touch-feedback X on or off: a tap or \"not yet\" sound for every press\n"
         "  --hints X          on or off: a hand shows an idle child the next move\n"
         "  --music X          on or off: the background music\n"
         "  --sounds X         on or off: every sound but the music\n"
         "  --user-dir DIR     keep the parent's corner's switches in DIR/settings.json\n"
         "                     (default: none, kept in memory); the on/off options win\n"
         "  --assets DIR       read scenes (and any sprites/sounds it has) from DIR\n"
         "  --remove NAME@T    take the object NAME away at time T (repeatable); at 0 the\n"
         "                     first scene loads without it\n"
         "Exit codes: 0 done, 2 bad command line or input script, 3 bad asset or scene.\n";
}

bool parseSimArgs(const std::vector<std::string>& args, SimOptions& o, std::string& error, bool& help) {
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    int64_t n = 0;
    double d = 0.0;
    if (a == "--help" || a == "-h") {
      help = true;
      error = simUsage();
      return true;
    } else if (a == "--version") {
      help = true;
      error = "bus-workshop-sim 0.1\n";
      return true;
    } else if (a == "--scene" || a == "--fps" || a == "--until-scene") {
      if (!value(v)) return false;
      if (!parseInt(v, n) || n < 0 || n > 100000 || (a == "--fps" && n == 0)) {
        error = "option " + a + " takes a whole number, not \"" + v + "\"";
        return false;
      }
      if (a == "--scene") o.scene = static_cast<int>(n);
      if (a == "--fps") o.fps = static_cast<int>(n);
      if (a == "--until-scene") o.untilScene = static_cast<int>(n);
    } else if (a == "--seed" || a == "--monkey") {
      if (!value(v)) return false;
      if (!parseInt(v, n) || n < 0) {
        error = "option " + a + " takes a whole number, not \"" + v + "\"";
        return false;
      }
      if (a == "--seed") o.seed = static_cast<uint64_t>(n);
      if (a == "--monkey") o.monkey = static_cast<uint64_t>(n);
    } else if (a == "--seconds" || a == "--ads-delay") {
      if (!value(v)) return false;
      if (!parseDouble(v, d) || d < 0.0) {
        error = "option " + a + " takes a number of seconds, not \"" + v + "\"";
        return false;
      }
      if (a == "--seconds") o.seconds = d;
      if (a == "--ads-delay") o.adsDelay = d;
    } else if (a == "--input") {
      if (!value(o.input)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--assets") {
      if (!value(o.assets)) return false;
    } else if (a == "--user-dir") {
      if (!value(o.userDir)) return false;
    } else if (const char* setting = switchSetting(a)) {
      if (!value(v)) return false;
      if (v != "on" && v != "off") {
        error = "option " + a + " takes on or off, not \"" + v + "\"";
        return false;
      }
      o.switches[setting] = v == "on";
    } else if (a == "--ads") {
      if (!value(o.ads)) return false;
      if (ads::TestNetworkConfig modes; !ads::parseAdModes(o.ads, modes, error)) {
        error = "option --ads: " + error;
        return false;
      }
    } else if (a == "--dump-at") {
      if (!value(v)) return false;
      std::stringstream ss(v);
      std::string part;
      while (std::getline(ss, part, ',')) {
        if (!parseDouble(part, d) || d < 0.0) {
          error = "option --dump-at takes times in seconds, not \"" + part + "\"";
          return false;
        }
        o.dumpAt.push_back(d);
      }
    } else if (a == "--remove") {
      if (!value(v)) return false;
      auto at = v.rfind('@');
      if (at == std::string::npos || at == 0 || !parseDouble(v.substr(at + 1), d) || d < 0.0) {
        error = "option --remove takes NAME@T (an object name and a time in seconds), not \"" + v + "\"";
        return false;
      }
      o.removals.push_back({v.substr(0, at), d});
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      auto colon = v.find(':');
      if (colon == std::string::npos || !parseDouble(v.substr(0, colon), d) || d < 0.0 || colon + 1 >= v.size()) {
        error = "option --screenshot takes T:FILE.png, not \"" + v + "\"";
        return false;
      }
      o.screenshots.push_back({d, v.substr(colon + 1)});
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return false;
    }
  }
  return true;
}

// [SECTION] Input script

namespace {

std::vector<std::string> tokenize(std::string_view line, bool& unterminated) {
  std::vector<std::string> out;
  unterminated = false;
  size_t i = 0;
  while (i < line.size()) {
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
  if (!parseDouble(s.substr(0, comma), x) || !parseDouble(s.substr(comma + 1), y)) return false;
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
    if (tok.size() < 3 || !parseDouble(tok[1], c.t) || c.t < 0.0) return fail("expected 'at TIME COMMAND ...'");
    const std::string& cmd = tok[2];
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
      if (args != 2 || !parseDouble(tok[4], c.duration) || c.duration < 0.0)
        return fail("command \"glide\" takes a target and a duration in seconds");
      c.kind = InputCommand::Kind::Glide;
    } else if (cmd == "release" || cmd == "close-ad") {
      if (args != 0) return fail("command \"" + cmd + "\" takes nothing after it");
      c.kind = cmd == "release" ? InputCommand::Kind::Release : InputCommand::Kind::CloseAd;
    } else if (cmd == "gate") {
      if (args != 1 || (tok[3] != "pass" && tok[3] != "fail")) return fail("command \"gate\" takes pass or fail");
      c.kind = InputCommand::Kind::Gate;
      c.pass = tok[3] == "pass";
    } else if (cmd == "load") {
      int64_t n = 0;
      if (args != 1 || !parseInt(tok[3], n) || n < 0 || n > 1000) return fail("command \"load\" takes a build index");
      c.kind = InputCommand::Kind::Load;
      c.scene = static_cast<int>(n);
    } else if (cmd == "call") {
      if (args < 1 || args > 2) return fail("command \"call\" takes Object.Method and an optional \"text\"");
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
  std::stable_sort(out.begin(), out.end(), [](const InputCommand& a, const InputCommand& b) { return a.t < b.t; });
  return true;
}

}  // namespace bw
