// bus-workshop-sim: the game headless, on a fixed clock. See --help.
#include <iostream>
#include <string>
#include <vector>

#include "app/sim.h"
#include "app/sim_setup.h"
#include "game/game_scripts.h"

int main(int argc, char** argv) {
  // The program's own name in argv[0] is skipped, so the parser sees options only.
  std::vector<std::string> args(argv + 1, argv + argc);
  bw::SimOptions options;
  std::string error;
  bool help = false;
  if (!bw::parseSimArgs(args, options, error, help)) {
    std::cerr << "bus-workshop-sim: " << error << '\n';
    return 2;
  }
  if (help) {
    // When help is set, parseSimArgs has put the usage or version text in error, so this is a
    // success and goes to standard output.
    std::cout << error;
    return 0;
  }
  bw::ScriptRegistry registry;
  bw::registerGameScripts(registry);
  bw::Simulator sim(options, registry, bw::makeSimHooks());
  int code = sim.run(error);
  if (code != 0) std::cerr << "bus-workshop-sim: " << error << '\n';
  return code;
}
