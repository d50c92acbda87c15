// MainMenu: the first scene. A nine-second arrival (the van drives in with
// its horn, then the title, decorations, buttons and mascot drop in with an
// elastic overshoot), then play leads to level 1 and rate-us opens the app's
// store page. The parent's button waits in the bottom-right corner from the
// start, still and quiet, and opens the parent's corner behind the gate.
#pragma once

#include "platform/core/script.h"

namespace bw {

class MainMenu : public Script<MainMenu> {
 public:
  static constexpr std::string_view kClassName = "MainMenu";
  static auto methods() {
    static const Method<MainMenu> table[] = {
        method("mainMenuAction", &MainMenu::mainMenuAction),
        method("playButton", &MainMenu::playButton),
        method("rateusButton", &MainMenu::rateusButton),
        method("parentButton", &MainMenu::parentButton),
    };
    return std::span(table);
  }

  static auto lookups() {
    static const Lookup table[] = {
        {"van", Needs::Sprite},          {"tyre1", Needs::Sprite},        {"tyre2", Needs::Sprite},
        {"title", Needs::Sprite},        {"tools", Needs::Sprite},        {"can", Needs::Sprite},
        {"character", Needs::Sprite},    {"rateusButton", Needs::Button}, {"playButton", Needs::Button},
        {"hornSound", Needs::Sound},     {"arrivalSound", Needs::Sound},  {"btnArrival", Needs::Sound},
        {"parentButton", Needs::Button},
    };
    return std::span(table);
  }

  void start() override;
  Sequence mainMenuAction();
  void playButton();
  void rateusButton();
  /// The small, quiet button for grown-ups: the parent's corner, behind the gate.
  void parentButton();

  /// The store listing address built from the settings "storeHost" and "packageId".
  static std::string storeAddress(const Settings& settings);
};

}  // namespace bw
