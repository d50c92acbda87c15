// ChosenBumper: on a bus after level 2 (level 3's, the end screen's), shows
// the new bumper the child fitted there: of the bus's children "bumper1",
// "bumper2" and "bumper3" (red, blue, green, as on level 2's rack) only the
// chosen one stays. Before any choice (a scene started on its own) the blue
// one shows.
#pragma once

#include "platform/core/script.h"

namespace bw {

class ChosenBumper : public Script<ChosenBumper> {
 public:
  static constexpr std::string_view kClassName = "ChosenBumper";
  static auto lookups() {
    static const Lookup table[] = {{"bumper1", Needs::Sprite}, {"bumper2", Needs::Sprite}, {"bumper3", Needs::Sprite}};
    return std::span(table);
  }
  void start() override;
};

}  // namespace bw
