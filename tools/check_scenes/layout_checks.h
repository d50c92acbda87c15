// The checks of bw-check-scenes that look at where authored things lie:
// parked tools off the stage, drawn paths that start where their walker
// stands and go round the piece they work on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "levels/path_walks.h"
#include "levels/rest_places.h"
#include "platform/core/scene_desc.h"

namespace bw::check {

// An authored object and where it stands in the world at load (parents'
// positions and scales applied; authored parents are not turned).
struct Placed {
  const ObjectDesc* desc = nullptr;
  Vec2 position;
  Vec2 scale{1.0f, 1.0f};
};
using Placement = std::map<std::string, Placed>;

/// Every object of the tree by name (the first of a name, as find() returns).
void place(const std::vector<ObjectDesc>& objects, Placement& out, Vec2 origin = {}, Vec2 scale = {1.0f, 1.0f});

/// Why a parked object shows on the stage, or empty.
std::string restProblem(const Placement& placed, const Placed& o, const RestPlace& rest);

/// What is wrong with a path walk, or empty. A missing path or object is
/// left to the name checks.
std::string walkProblem(const SceneDesc& scene, const Placement& placed, const PathWalk& walk);

}  // namespace bw::check
