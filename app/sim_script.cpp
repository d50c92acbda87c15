// Simulator: its command line (the run loop is in sim.cpp, the monkey in
// sim_monkey.cpp, input scripts in input_script.cpp).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/sim.h"
#include "platform/ads/test_network_config.h"

namespace bw {

// [SECTION] Command line

std::string simUsage() {
  // parseSimArgs hands this text back through its error string when it meets --help. The adjacent
  // literals join into one string with nothing between them, so each line of the text has to carry
  // its own \n.
  return "usage: bus-workshop-sim [--scene N] [--seconds S] [--fps N] [--display-hz N] [--seed N]\n"
         "                        [--input FILE] [--trace FILE|-] [--dump-at T[,T...]]\n"
         "                        [--screenshot T:FILE.png]...\n"
         "                        [--until-scene N] [--monkey SEED] [--ads fill|fail|none|KIND=MODE,...]\n"
         "                        [--ads-delay S] [--assets DIR] [--parental-gate on|off]\n"
         "                        [--touch-feedback on|off] [--hints on|off] [--music on|off]\n"
         "                        [--sounds on|off] [--user-dir DIR] [--remove NAME@T]...\n"
         "\n"
         "Runs Bus Workshop headless on a fixed clock and writes a JSON-lines trace.\n"
         "  --scene N          build index to start on (default 0, the main menu)\n"
         "  --seconds S        simulated seconds to run (default 60)\n"
         "  --fps N            logic steps (frames) per simulated second (default 60)\n"
         "  --display-hz N     run the game's frame loop against a display of N Hz: each\n"
         "                     display frame takes its input, runs the logic steps due\n"
         "                     (fixed 1/fps s each) and draws at most 60 times a second\n"
         "                     (default: one display frame per step)\n"
         "  --seed N           random seed (default 1)\n"
         "  --input FILE       input script: lines like 'at 9.5 tap @playButton';\n"
         "                     'at 5 background' / 'at 65 foreground' hold the game as\n"
         "                     when it is hidden (traced as \"lifecycle\" events)\n"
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

// Reads the arguments once, left to right, writing into o as it goes. False means error holds a
// message, and o may already hold the options before the bad one. True with help set means error
// holds text to print instead of a run, so a caller has to look at help before using o. Parsing
// starts at index 0, so args must not include the program's name. A repeated single-valued option
// overwrites the earlier one, while --dump-at, --remove and --screenshot add to their lists.
bool parseSimArgs(const std::vector<std::string>& args, SimOptions& o, std::string& error, bool& help) {
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop's own ++i
    // then steps past it. With {"--scene", "2", "--fps"}, --scene takes index 1, the loop goes on
    // at 2, and --fps fails for want of a value. The value is taken as it stands, even when it
    // begins with dashes.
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
      // Returning here leaves the later arguments unread, so a mistake after --help goes
      // unreported, while one before it has already failed.
      help = true;
      error = simUsage();
      return true;
    } else if (a == "--version") {
      help = true;
      error = "bus-workshop-sim 0.1\n";
      return true;
    } else if (a == "--scene" || a == "--fps" || a == "--until-scene" || a == "--display-hz") {
      if (!value(v)) return false;
      // The two rates must lie in 1 to 1000, since frame times come from dividing by them; the
      // scene numbers may be 0 to 100000. So --scene 0 passes and --fps 0 does not. The upper
      // bound also keeps the casts to int below from losing anything.
      bool rate = a == "--fps" || a == "--display-hz";
      if (!parseWhole(v, n) || n < 0 || n > 100000 || (rate && (n == 0 || n > 1000))) {
        error = "option " + a + " takes a whole number, not \"" + v + "\"";
        return false;
      }
      if (a == "--scene") o.scene = static_cast<int>(n);
      if (a == "--fps") o.fps = static_cast<int>(n);
      if (a == "--until-scene") o.untilScene = static_cast<int>(n);
      if (a == "--display-hz") o.displayHz = static_cast<int>(n);
    } else if (a == "--seed" || a == "--monkey") {
      if (!value(v)) return false;
      // Refusing negatives keeps the cast to uint64_t from wrapping round to a huge seed.
      if (!parseWhole(v, n) || n < 0) {
        error = "option " + a + " takes a whole number, not \"" + v + "\"";
        return false;
      }
      if (a == "--seed") o.seed = static_cast<uint64_t>(n);
      if (a == "--monkey") o.monkey = static_cast<uint64_t>(n);
    } else if (a == "--seconds" || a == "--ads-delay") {
      if (!value(v)) return false;
      if (!parseNumber(v, d) || d < 0.0) {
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
      // switchSetting gave a setting's key for this option; for other options its null sends the
      // chain on to the branches below.
      if (!value(v)) return false;
      if (v != "on" && v != "off") {
        error = "option " + a + " takes on or off, not \"" + v + "\"";
        return false;
      }
      // An option that is not given adds no entry, which keeps "not given" distinct from "off".
      o.switches[setting] = v == "on";
    } else if (a == "--ads") {
      if (!value(o.ads)) return false;
      // The parsed modes are dropped: this only makes a bad mode fail at the command line, and
      // o.ads keeps the text.
      if (ads::TestNetworkConfig modes; !ads::parseAdModes(o.ads, modes, error)) {
        error = "option --ads: " + error;
        return false;
      }
    } else if (a == "--dump-at") {
      if (!value(v)) return false;
      std::stringstream ss(v);
      std::string part;
      // "5,10.5" adds 5 and then 10.5, in the order written and unsorted. A trailing comma adds
      // nothing, because getline finds no further part.
      while (std::getline(ss, part, ',')) {
        if (!parseNumber(part, d) || d < 0.0) {
          error = "option --dump-at takes times in seconds, not \"" + part + "\"";
          return false;
        }
        o.dumpAt.push_back(d);
      }
    } else if (a == "--remove") {
      if (!value(v)) return false;
      // Splitting at the last @ lets a name contain one: "a@b@3" removes "a@b" at 3 s. The npos
      // test has to come first, because npos + 1 wraps to 0 and a bare "12" would then pass as
      // both name and time.
      auto at = v.rfind('@');
      if (at == std::string::npos || at == 0 || !parseNumber(v.substr(at + 1), d) || d < 0.0) {
        error = "option --remove takes NAME@T (an object name and a time in seconds), not \"" + v + "\"";
        return false;
      }
      o.removals.push_back({v.substr(0, at), d});
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      ScreenshotRequest shot;
      if (!parseScreenshotRequest(v, shot)) {
        error = "option --screenshot takes T:FILE.png, not \"" + v + "\"";
        return false;
      }
      o.screenshots.push_back(shot);
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return false;
    }
  }
  // Only the form of the options has been checked here; files are not opened, and scene numbers
  // are not compared with the build table.
  return true;
}

}  // namespace bw
