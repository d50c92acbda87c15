// Helpers shared by the media tests: scene folders that can hold the flat
// test sprites, and the mapping from world units to screenshot pixels.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sim.h"
#include "platform/io/assets.h"
#include "platform/media/screenshot.h"
#include "tests/support/scene_fixture.h"

namespace bw::test {

/// The media fixture folder (tests/fixtures/media).
std::filesystem::path mediaFixtures();

/// Sprites for a scene folder: its own first, then the game's.
AssetPaths assetPathsFor(const std::filesystem::path& folder);

/// Copy the flat test sprites into a scene folder's sprites/.
void addFlatSprites(const SceneFolder& folder);

/// A simulator with the media hooks (Box2D, screenshots) on a scene folder.
std::unique_ptr<Simulator> mediaSimulator(const std::filesystem::path& folder, const ScriptRegistry& registry,
                                          SimOptions options = {});

/// Where a world point lands in a 1280x720 screenshot of a camera at the
/// origin with half-height 3 (120 pixels per unit, y down).
inline int pixelX(float worldX) { return static_cast<int>(640.0f + worldX * 120.0f); }
inline int pixelY(float worldY) { return static_cast<int>(360.0f - worldY * 120.0f); }

/// Each channel within `tolerance` of the expected value.
bool near(Rgba got, Rgba want, int tolerance = 2);
std::string describe(Rgba c);

}  // namespace bw::test
