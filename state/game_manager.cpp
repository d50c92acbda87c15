/*
 * Looks the record up afresh per call, following the current run.
 */
#include "state/game_manager.h"

#include "state/game_context.h"

namespace bw {

GameManager& GameManager::Instance() { return GameContext::current().gameManager; }

}  // namespace bw
