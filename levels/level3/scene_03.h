// Scene_03: level 3, water, dents and glass. One chain of stages, each
// started by the end of the one before: a water pipe rises and, tapped,
// washes the mud off; a message panel drops in and leaves; a dent machine
// comes and, on two taps of its button, pulls out two dents; a stain remover
// comes and the child sprays the stains off (a drag rule); a glass cutter
// comes and, on two taps, cuts the broken windscreen out along two drawn
// paths, each broken half falling away; a rack brings two new panes, which
// the child drags into place; the badge cheers and the next button leads to
// the end screen.
#pragma once

#include "platform/core/script.h"

namespace bw {

class Scene_03 : public Script<Scene_03> {
 public:
  static constexpr std::string_view kClassName = "Scene_03";
  static auto methods() {
    static const Method<Scene_03> table[] = {
        // Button handlers
        method("pipeButton", &Scene_03::pipeButton),
        method("btnMachine", &Scene_03::btnMachine),
        method("btnCutter", &Scene_03::btnCutter),
        method("next", &Scene_03::next),
        // Actions the drag tools call
        method("stains", &Scene_03::stains),
        method("glass1", &Scene_03::glass1),
        method("glass2", &Scene_03::glass2),
        // Completion and delayed calls
        method("pipeIndication", &Scene_03::pipeIndication),
        method("finalCelebrations", &Scene_03::finalCelebrations),
        method("finalCelebrations2", &Scene_03::finalCelebrations2),
        method("shownextButton", &Scene_03::shownextButton),
        // Sequences
        method("pipeAction", &Scene_03::pipeAction),
        method("msgDialouge", &Scene_03::msgDialouge),
        method("repairDent1", &Scene_03::repairDent1),
        method("repairDent2", &Scene_03::repairDent2),
        method("showGlassCutter", &Scene_03::showGlassCutter),
        method("cutGlassLeft", &Scene_03::cutGlassLeft),
        method("cutGlassRight", &Scene_03::cutGlassRight),
        method("glass2Action", &Scene_03::glass2Action),
    };
    return std::span(table);
  }

  static auto lookups() {
    using N = Needs;
    static const Lookup table[] = {
        {"nextButton", N::Button},
        {"pipe", N::Button},
        {"btnMachine", N::Button},
        {"btnCutter", N::Button},
        {"btnCutter", N::Sprite, kCutterOn},
        {"btnCutter", N::Sprite, kCutterOff},
        {"ind1", N::Sprite},
        {"ind2", N::Sprite},
        {"ind3", N::Sprite},
        {"ind4", N::Sprite},
        {"ind5", N::Sprite},
        {"ind6", N::Sprite},
        {"mudLayer", N::Sprite},
        {"msgDialouge", N::Sprite},
        {"dentMachine", N::Sprite},
        {"dent1", N::Sprite},
        {"dent2", N::Sprite},
        {"stainRemover", N::Sprite},
        {"glassCutter", N::Sprite},
        {"glassDamage1", N::Sprite},
        {"glassDamage2", N::Sprite},
        {"glassBase", N::Sprite},
        {"glass1", N::Sprite},
        {"glass2", N::Sprite},
        {"bus", N::Object},
        {"textGreat", N::Sprite},
        {"path1", N::Path},
        {"path2", N::Path},
        {"waterParticles", N::Particles},
        {"cutLine1", N::Particles},
        {"cutLine2", N::Particles},
        {"FinalParticles", N::Particles},
        {"showerSound", N::Sound},
        {"arrivalSound", N::Sound},
        {"dialougeSound", N::Sound},
        {"machineSound", N::Sound},
        {"cuttingSound", N::Sound},
        {"finalSound", N::Sound},
        {"greatSound", N::Sound},
    };
    return std::span(table);
  }

  static constexpr const char* kCutterOn = "cut_machine_on";
  static constexpr const char* kCutterOff = "cut_machine_off";

  void start() override;

  // [SECTION] Pipe, dialogue, dents and stains
  void pipeIndication();
  void pipeButton();
  void btnMachine();
  void stains();
  void finalCelebrations();
  Sequence pipeAction();
  Sequence msgDialouge();
  Sequence repairDent1();
  Sequence repairDent2();

  // [SECTION] Glass and the end
  void btnCutter();
  void glass1();
  void glass2();
  void finalCelebrations2();
  void shownextButton();
  void next();
  Sequence showGlassCutter();
  Sequence cutGlassLeft();
  Sequence cutGlassRight();
  Sequence glass2Action();

  // For tests that read the level's own counters.
  friend struct Level3Fields;

 private:
  int32_t count = 0;               // presses of the dent machine's button
  int32_t cutterMachineCount = 0;  // presses of the glass cutter's button

  /// The machine pulls a dent out; `last`: the second, after which it leaves.
  Sequence pullDent(const char* dent, bool last);
  /// The cutter cuts along a drawn path and the broken half falls;
  /// `last`: the second cut, after which the new glass comes.
  Sequence cut(bool last);
};

}  // namespace bw
