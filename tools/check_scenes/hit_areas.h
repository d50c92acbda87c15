// The hit-area checks of bw-check-scenes. Our players are 3 to 7 and a tap
// lands a finger's width off, so:
//
// - Everything a child can press or drag has a hit area (its collider) of
//   at least 1.2 x 1.2 world units for a button and 1.5 x 1.5 for a tool (a
//   circle: its diameter), at its authored scale: an attention pulse only
//   ever grows it. Pressable: every sprite button. Draggable: an object that
//   carries Drag or Drag1 in the scene file, a tool the level's tool table
//   or drag rules name (by name, or by tag), and whatever a moment below
//   makes live that is not a button.
// - Two things live at the same time never have overlapping hit areas: a
//   press in the overlap would go to only one of them. Live at the same time
//   are (1) the buttons enabled and active in the authored scene, where they
//   are authored, and (2) the things one moment of the scene's table makes
//   live (interaction/live_groups.h for the levels, the table in hit_areas.cpp
//   for the menu and the end), where that moment has put them. Nothing else:
//   a level's tools that come one after another are in different moments
//   and may wait on the same spot.
// - Everything a moment places or makes live shows wholly on the 16:9
//   stage, none of it behind a door post; a live thing's art is taken at the
//   big end of one attention pulse (+0.1 local scale, overshooting to
//   +0.14), as most of them pulse.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "interaction/live_groups.h"
#include "tools/check_scenes/layout_checks.h"

namespace bw::check {

// What a local pulse may add to an object's own scale: ScaleBtnEffect's
// +0.1 with its elastic overshoot.
inline constexpr float kPulseReach = 0.14f;

enum class Reach { Button, Tool };

struct Reachable {
  std::string name;
  Reach kind = Reach::Tool;
};

/// What a child can press or drag in a scene (see above). `tools`: the
/// names and tags the level's tool table and rules give for this scene.
std::vector<Reachable> reachables(const Placement& placed, const std::vector<std::string>& toolNames,
                                  const std::vector<std::string>& toolTags, std::span<const LiveGroup> groups);

/// Why a reachable thing's hit area is too small, or empty.
std::string sizeProblem(const Placed& o, Reach kind);

/// The overlapping pairs among `live` (names; missing ones skipped), each
/// as a report line ending in `(why)`.
std::vector<std::string> overlapProblems(const Placement& placed, const std::vector<std::string>& live,
                                         const std::string& why);

/// The placement of a moment: each place moves its object and its children.
Placement inMoment(const Placement& placed, const LiveGroup& group);

/// Why something a moment places or makes live is not wholly on the stage
/// or is partly behind a piece in front that spans the stage across (a door
/// post), or empty; `pulse` as for restProblem.
std::string stageProblem(const Placement& placed, const Placed& o, float pulse);

/// The moments of the menu and the end scene (their scripts keep their end
/// points inline), by the scene's script; empty for other scripts.
std::span<const LiveGroup> shellLiveGroups(std::string_view script);

}  // namespace bw::check
