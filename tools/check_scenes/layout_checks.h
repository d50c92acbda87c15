// The checks of bw-check-scenes that look at where authored things lie:
// parked tools off the stage, drawn paths that start where their walker
// stands and go round the piece they work on. Hit areas: hit_areas.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "interaction/path_walks.h"
#include "interaction/rest_places.h"
#include "platform/core/scene_desc.h"

namespace bw::check {

// Half the stage: the 16:9 design area at camera half-height 3.
inline constexpr float kStageHalfHeight = 3.0f;
inline constexpr float kStageHalfWidth = kStageHalfHeight * 16.0f / 9.0f;

// An authored object and where it stands in the world at load (parents'
// positions and scales applied; authored parents are not turned).
struct Placed {
  const ObjectDesc* desc = nullptr;
  Vec2 position;
  Vec2 scale{1.0f, 1.0f};  // world scale, signed (a negative one mirrors)
  bool active = true;      // it and every parent are active
};
using Placement = std::map<std::string, Placed>;

// Where an object's own sprite lies, as [min, max] along x and y.
struct Extent {
  float minX, maxX, minY, maxY;
};

/// Every object of the tree by name (the first of a name, as find() returns).
void place(const std::vector<ObjectDesc>& objects, Placement& out, Vec2 origin = {}, Vec2 scale = {1.0f, 1.0f},
           bool active = true);

/// The object's world scale with `grow` added to its own local scale (an
/// attention pulse adds to the local scale, away from zero).
Vec2 grownScale(const Placed& o, float grow);

/// The box round its sprite with the pivot at `at`, turned by `degrees`, at
/// the world scale `scale`.
Extent artAt(const Placed& o, Vec2 at, float degrees, Vec2 scale);

/// Why a parked object shows on the stage, or empty. `pulse`: how much an
/// attention pulse still running on it may add to its local scale; a rest
/// that is clear as authored but not at the pulse's big end says so.
std::string restProblem(const Placement& placed, const Placed& o, const RestPlace& rest, float pulse = 0.0f);

/// What is wrong with a path walk, or empty. A missing path or object is
/// left to the name checks.
std::string walkProblem(const SceneDesc& scene, const Placement& placed, const PathWalk& walk);

}  // namespace bw::check
