// Scene_02: level 2, bumpers, lamps, windscreen and engine oil. One chain:
// a tap drops the damaged bumper and a rack offers three new ones; a spray
// bottle foams both head-lamps and a cloth wipes them (the drag rules and
// this script hand the lamp over through the two GameManager flags); a
// second bottle wets the windscreen and the wiper tool wipes it; a car wiper
// is fitted; the bonnet opens; the oil tray, the screwdriver (twice), the
// filler funnel "kief" and the oil gallon change the oil; the badge cheers
// and the next button leads to level 3.
#pragma once

#include "platform/core/script.h"

namespace bw {

struct WiperFit;

class Scene_02 : public Script<Scene_02> {
 public:
  static constexpr std::string_view kClassName = "Scene_02";
  static auto methods() {
    static const Method<Scene_02> table[] = {
        // Button handlers
        method("bumperDamage", &Scene_02::bumperDamage),
        method("buttonBumper1", &Scene_02::buttonBumper1),
        method("buttonBumper2", &Scene_02::buttonBumper2),
        method("buttonBumper3", &Scene_02::buttonBumper3),
        method("bonutButton", &Scene_02::bonutButton),
        method("next", &Scene_02::next),
        // Actions the drag tools call
        method("bottle1", &Scene_02::bottle1),
        method("mudLightRight", &Scene_02::mudLightRight),
        method("mudLightLeft", &Scene_02::mudLightLeft),
        method("bottle2", &Scene_02::bottle2),
        method("wiper", &Scene_02::wiper),
        method("carWiper1", &Scene_02::carWiper1),
        method("carWiper2", &Scene_02::carWiper2),
        method("oilTray", &Scene_02::oilTray),
        method("screwDriver", &Scene_02::screwDriver),
        method("kief", &Scene_02::kief),
        method("oilGallon", &Scene_02::oilGallon),
        // Completion and delayed calls
        method("applyClothDrag", &Scene_02::applyClothDrag),
        method("applyWiperDrag", &Scene_02::applyWiperDrag),
        method("applyOilTrayDrag", &Scene_02::applyOilTrayDrag),
        method("shownextButton", &Scene_02::shownextButton),
        method("finalCelebrations", &Scene_02::finalCelebrations),
        method("finalCelebrations2", &Scene_02::finalCelebrations2),
        // Sequences
        method("showBumperBase", &Scene_02::showBumperBase),
        method("showBottle1", &Scene_02::showBottle1),
        method("showBottle2", &Scene_02::showBottle2),
        method("showCarWipers", &Scene_02::showCarWipers),
        method("carWiper1Action", &Scene_02::carWiper1Action),
        method("carWiper2Action", &Scene_02::carWiper2Action),
        method("oilTrayAction", &Scene_02::oilTrayAction),
        method("screwDriverAction1", &Scene_02::screwDriverAction1),
        method("screwDriverAction2", &Scene_02::screwDriverAction2),
        method("kiefAction", &Scene_02::kiefAction),
        method("oilGallonAction", &Scene_02::oilGallonAction),
    };
    return std::span(table);
  }

  static auto lookups() {
    using N = Needs;
    static const Lookup table[] = {
        {"bumperDamage", N::Button},
        {"buttonBumper1", N::Button},
        {"buttonBumper2", N::Button},
        {"buttonBumper3", N::Button},
        {"bonutButton", N::Button},
        {"nextButton", N::Button},
        {"bumperBase", N::Sprite},
        {"bumper1", N::Sprite},
        {"bumper2", N::Sprite},
        {"bumper3", N::Sprite},
        {"oilHole", N::Sprite},
        {"bonut", N::Sprite},
        {"wellDone", N::Sprite},
        {"bottle1", N::Sprite},
        {"bottle2", N::Sprite},
        {"cloth", N::Sprite},
        {"wiper", N::Sprite},
        {"wiperBase", N::Sprite},
        {"carWiper1", N::Sprite},
        {"carWiper2", N::Sprite},
        {"bus", N::Sprite},
        {"msgDialouge", N::Sprite},
        {"oilTray", N::Sprite},
        {"screwDriver", N::Sprite},
        {"kief", N::Sprite},
        {"oilGallon", N::Sprite},
        {"ind1", N::Sprite},
        {"ind2", N::Sprite},
        {"ind3", N::Sprite},
        {"ind4", N::Sprite},
        {"ind5", N::Sprite},
        {"ind6", N::Sprite},
        {"ind7", N::Sprite},
        {"ind8", N::Sprite},
        {"bubbleLayer1", N::Sprite},
        {"bubbleLayer2", N::Sprite},
        {"mirrorWaterLayer", N::Sprite},
        {"FinalParticles", N::Particles},
        {"oilParticles1", N::Particles},
        {"oilParticles2", N::Particles},
        {"finalSound", N::Sound},
        {"arrivalSound", N::Sound},
        {"dialougeSound", N::Sound},
        {"wellDoneSound", N::Sound},
    };
    return std::span(table);
  }

  void start() override;

  // [SECTION] Bumpers and cleaning
  void bumperDamage();
  void buttonBumper1();
  void buttonBumper2();
  void buttonBumper3();
  void bottle1();
  void applyClothDrag();
  void mudLightRight();
  void mudLightLeft();
  void bottle2();
  void applyWiperDrag();
  void wiper();
  void finalCelebrations();
  Sequence showBumperBase();
  Sequence showBottle1();
  Sequence showBottle2();

  // [SECTION] Wipers, engine oil and the end
  void carWiper1();
  void carWiper2();
  void bonutButton();
  void applyOilTrayDrag();
  void oilTray();
  void screwDriver();
  void kief();
  void oilGallon();
  void finalCelebrations2();
  void shownextButton();
  void next();
  Sequence showCarWipers();
  Sequence carWiper1Action();
  Sequence carWiper2Action();
  Sequence oilTrayAction();
  Sequence screwDriverAction1();
  Sequence screwDriverAction2();
  Sequence kiefAction();
  Sequence oilGallonAction();

  // For tests that read the level's own counter.
  friend struct Level2Fields;

 private:
  int32_t count = 0;  // screwdriver drops this visit: 1 drains the oil, 2 closes the plug

  void chooseBumper(int which);  // 1-3
  Sequence fitWiper(const WiperFit& fit);
  Sequence turnScrewDriver(bool drain);
};

}  // namespace bw
