// GameManager: the record the level scripts and the drag tools share. Each
// run of the game has its own, in its GameContext; never saved.
#pragma once

#include <cstdint>

namespace bw {

class GameManager {
 public:
  /// The record of the run in progress (GameContext::current()).
  static GameManager& Instance();

  int32_t countSandPaper = 0;  // level 1 sanding phase: 1 = scratches, 2 = filler
  int32_t countHammer = 0;     // level 1 dents hammered out so far (0, 1, 2; 3 = all)
  int32_t countTyreTool = 0;   // level 1 wheel being worked on: 1 or 2
  bool mudLightRight = false;  // level 2: the right head-lamp is the light tools' target
  bool mudLightLeft = false;   // level 2: the left head-lamp is the light tools' target
  int32_t bumperChosen = 0;    // level 2: the new bumper fitted, 1-3 (0: none yet); later scenes show it
};

}  // namespace bw
