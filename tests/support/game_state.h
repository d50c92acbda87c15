// Tests that set GameManager fields or the drag tools' pick-up points reach
// them through the run's GameContext: each simulator makes its own, so no
// test sees what another left and nothing needs putting back by hand.
// GameStateTest stays as the fixture those tests derive from.
#pragma once

#include <gtest/gtest.h>

namespace bw::test {

class GameStateTest : public ::testing::Test {};

}  // namespace bw::test
