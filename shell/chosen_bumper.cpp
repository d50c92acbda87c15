// ChosenBumper: see chosen_bumper.h.
#include "shell/chosen_bumper.h"

#include "state/game_manager.h"

namespace bw {
namespace {

constexpr int kWhenNone = 2;  // blue

}  // namespace

void ChosenBumper::start() {
  // Before the first frame is drawn.
  int chosen = GameManager::Instance().bumperChosen;
  if (chosen < 1 || chosen > 3) chosen = kWhenNone;
  const char* bumpers[] = {"bumper1", "bumper2", "bumper3"};
  for (int i = 0; i < 3; ++i) find(bumpers[i]).setActive(i + 1 == chosen);
}

}  // namespace bw
