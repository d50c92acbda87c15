// Scene_01: level 1, body and wheel repair. A fixed chain of repairs: the
// tool rack slides in and one rack button pulses; a tap brings a draggable
// copy of the tool; the drag rules call one of the public actions below when
// the tool has done its work; the action plays a little scene and brings the
// rack back for the next tool. After the paint, the lifter raises the bus,
// both screws and wheels come off, two new tyres go on, the bus comes down,
// the badge cheers and the next button leads on.
#pragma once

#include "platform/core/script.h"

namespace bw {

struct WheelWork;

class Scene_01 : public Script<Scene_01> {
 public:
  static constexpr std::string_view kClassName = "Scene_01";
  static auto methods() {
    static const Method<Scene_01> table[] = {
        // Button handlers
        method("sandPaperButton", &Scene_01::sandPaperButton),
        method("hammer1Button", &Scene_01::hammer1Button),
        method("trayButton", &Scene_01::trayButton),
        method("paintGunButton", &Scene_01::paintGunButton),
        method("tyreToolButton", &Scene_01::tyreToolButton),
        method("lifterHandle", &Scene_01::lifterHandle),
        method("next", &Scene_01::next),
        // Actions the drag tools call
        method("scratches", &Scene_01::scratches),
        method("hammer1", &Scene_01::hammer1),
        method("hammer2", &Scene_01::hammer2),
        method("hammer3", &Scene_01::hammer3),
        method("fillerLayer", &Scene_01::fillerLayer),
        method("afterFiller", &Scene_01::afterFiller),
        method("paintPipe", &Scene_01::paintPipe),
        method("openScrew1", &Scene_01::openScrew1),
        method("openScrew2", &Scene_01::openScrew2),
        method("openTyre1", &Scene_01::openTyre1),
        method("openTyre2", &Scene_01::openTyre2),
        method("placeNewTyre1", &Scene_01::placeNewTyre1),
        method("placeNewTyre2", &Scene_01::placeNewTyre2),
        // Completion and delayed calls
        method("applyDragSandPaper2", &Scene_01::applyDragSandPaper2),
        method("applyDragHammer3", &Scene_01::applyDragHammer3),
        method("applyDragHammer4", &Scene_01::applyDragHammer4),
        method("applyDragBrush", &Scene_01::applyDragBrush),
        method("applyDragPaintPipe", &Scene_01::applyDragPaintPipe),
        method("applyDragTyreTool", &Scene_01::applyDragTyreTool),
        method("playScrewSound", &Scene_01::playScrewSound),
        method("playHammerSound", &Scene_01::playHammerSound),
        method("finalCelebrations", &Scene_01::finalCelebrations),
        method("finalCelebrations2", &Scene_01::finalCelebrations2),
        method("shownextButton", &Scene_01::shownextButton),
        // Sequences
        method("showToolsRack", &Scene_01::showToolsRack),
        method("hammerAction1", &Scene_01::hammerAction1),
        method("hammerAction2", &Scene_01::hammerAction2),
        method("hammerAction3", &Scene_01::hammerAction3),
        method("brushAction", &Scene_01::brushAction),
        method("sandPaperAction2", &Scene_01::sandPaperAction2),
        method("showLifter", &Scene_01::showLifter),
        method("liftBus", &Scene_01::liftBus),
        method("dropBus", &Scene_01::dropBus),
        method("screw1Action", &Scene_01::screw1Action),
        method("screw2Action", &Scene_01::screw2Action),
        method("tyre1Action", &Scene_01::tyre1Action),
        method("tyre2Action", &Scene_01::tyre2Action),
        method("newTyreAction1", &Scene_01::newTyreAction1),
        method("newTyreAction2", &Scene_01::newTyreAction2),
    };
    return std::span(table);
  }

  static auto lookups() {
    using N = Needs;
    static const Lookup table[] = {
        {"msgDialouge", N::Sprite},
        {"toolRack", N::Sprite},
        {"sandPaper", N::Button},
        {"hammer1", N::Button},
        {"hammer2", N::Button},
        {"tray", N::Button},
        {"brush", N::Button},
        {"paintGun", N::Button},
        {"tyreTool", N::Button},
        {"tape", N::Button},
        {"lifterHandle", N::Button},
        {"nextButton", N::Button},
        {"sandPaper2", N::Sprite},
        {"hammer3", N::Sprite},
        {"hammer4", N::Sprite},
        {"paintPipe", N::Sprite},
        {"tyreTool2", N::Sprite},
        {"tray2", N::Sprite},
        {"brush2", N::Sprite},
        {"scratches", N::Sprite},
        {"afterScratches", N::Sprite},
        {"fillerLayer", N::Sprite},
        {"afterFiller", N::Sprite},
        {"ind1", N::Sprite},
        {"ind2", N::Sprite},
        {"ind3", N::Sprite},
        {"ind4", N::Sprite},
        {"indRed1", N::Sprite},
        {"indRed2", N::Sprite},
        {"indRed3", N::Sprite},
        {"textWow", N::Sprite},
        {"lifter", N::Sprite},
        {"jack", N::Sprite},
        {"bus", N::Sprite},
        {"screw1", N::Sprite},
        {"screw2", N::Sprite},
        {"tyre1", N::Sprite},
        {"tyre2", N::Sprite},
        {"newTyre1", N::Sprite},
        {"newTyre2", N::Sprite},
        {"arrivalSound", N::Sound},
        {"msgSound", N::Sound},
        {"hammerSound", N::Sound},
        {"finalSound", N::Sound},
        {"screwSound", N::Sound},
        {"wow", N::Sound},
        {"FinalParticles", N::Particles},
        // The paint pipe's drag works on these.
        {"yellow_paint", N::Particles},
        {"paintSound", N::Sound},
    };
    return std::span(table);
  }

  void start() override;

  // [SECTION] Body work
  void sandPaperButton();
  void hammer1Button();
  void trayButton();
  void paintGunButton();
  void scratches();
  void hammer1();
  void hammer2();
  void hammer3();
  void fillerLayer();
  void afterFiller();
  void paintPipe();
  void applyDragSandPaper2();
  void applyDragHammer3();
  void applyDragHammer4();
  void applyDragBrush();
  void applyDragPaintPipe();
  void finalCelebrations();
  Sequence showToolsRack();
  Sequence hammerAction1();
  Sequence hammerAction2();
  Sequence hammerAction3();
  Sequence brushAction();
  Sequence sandPaperAction2();

  // [SECTION] Lifting, wheels and the end
  void tyreToolButton();
  void lifterHandle();
  void next();
  void openScrew1();
  void openScrew2();
  void openTyre1();
  void openTyre2();
  void placeNewTyre1();
  void placeNewTyre2();
  void applyDragTyreTool();
  void playScrewSound();
  void playHammerSound();
  void finalCelebrations2();
  void shownextButton();
  Sequence showLifter();
  Sequence liftBus();
  Sequence dropBus();
  Sequence screw1Action();
  Sequence screw2Action();
  Sequence tyre1Action();
  Sequence tyre2Action();
  Sequence newTyreAction1();
  Sequence newTyreAction2();

  // For tests that read the level's own counters.
  friend struct Level1Fields;

 private:
  int32_t count = 0;             // current rack step, 1 to 7
  int32_t wobblePasses = 0;      // passes of the wheel work's wobble loop
  int32_t hammerButtonTaps = 0;  // taps on the "hammer1" rack button (GameManager::countHammer counts dents)
  int32_t countLifter = 0;       // taps on the lifter handle

  Sequence hammerDent(int dent);
  bool loose();
  Sequence wobblePass(const WheelWork& w);
  Sequence firstWheelOff(const WheelWork& w, Vec2 aside);
  Sequence screw2Off();
  Sequence tyre2Off();
  void slideRackOut(const char* button);
  void reveal(const char* button);
  void makeDraggable(const char* tool, bool paintPipe = false);
};

}  // namespace bw
