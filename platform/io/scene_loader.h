// Reads the build table and every scene file it lists, validating all of it
// before anything is instantiated. A problem raises LoadError whose text
// names the file, the object and what is wrong, e.g.
//   scene level1.json: object "hammer1": unknown component "Spirte"
// The programs print it and exit with code 3.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/scene_desc.h"
#include "platform/core/script_component.h"
#include "platform/io/assets.h"
#include "platform/io/bounded_file.h"

namespace bw {

// The message's control characters (from a file's names and values) are
// written out, so it always prints as one plain line.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(printable(message)) {}
};

struct LoadContext {
  AssetPaths paths;
  const ScriptRegistry* registry = nullptr;
  ClipLengthFn clipLength;       // may be empty: every clip then lasts 1 s
  float pixelsPerUnit = 100.0f;  // image pixels per world unit, unless a sprite says otherwise
};

/// Load scenes/build.json and each scene it lists, in build-index order.
BuildTable loadBuild(const LoadContext& ctx);

/// Load one scene file (also used by tools that check a single scene).
SceneDesc loadSceneFile(const LoadContext& ctx, const std::filesystem::path& file);

/// Load a scene from its text, as if read from a file called `label`
/// (the fuzz driver feeds the loader this way).
SceneDesc loadSceneText(const LoadContext& ctx, std::string_view text, const std::string& label);

}  // namespace bw
