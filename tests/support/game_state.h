// The game's class-wide state, put back as a fresh process has it. Tests
// that set GameManager fields or the drag tools' shared pick-up point derive
// their fixture from GameStateTest, so no test sees what another left.
#pragma once

#include <gtest/gtest.h>

#include "interaction/drag.h"
#include "state/game_manager.h"

namespace bw::test {

inline void resetGameState() {
  GameManager::Instance() = GameManager{};
  Drag::setPosOnUP = {};
}

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetGameState(); }
  void TearDown() override { resetGameState(); }
};

}  // namespace bw::test
