#include "state/game_manager.h"

namespace bw {

GameManager& GameManager::Instance() {
  // Created on the first call from anywhere (a drag press may come first).
  static GameManager* instance = new GameManager();
  return *instance;
}

}  // namespace bw
