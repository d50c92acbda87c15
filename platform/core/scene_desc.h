// A scene as the loader read it from its file: plain, validated data that the
// runtime turns into live objects whenever the scene is loaded.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/components.h"
#include "platform/core/math.h"
#include "platform/core/path.h"
#include "platform/core/script_component.h"

namespace bw {

struct ScriptDesc {
  std::string className;
  std::vector<std::pair<std::string, FieldValue>> fields;
};

struct ObjectDesc : AuthoredParts {
  std::string name;
  std::string tag;
  bool active = true;
  Vec3 position;  // local to the parent
  Vec3 scale{1.0f, 1.0f, 1.0f};
  float rotation = 0.0f;
  // sprite, button, collider, sound, text, rawImage: from AuthoredParts.
  std::optional<ParticleSettings> particles;
  std::vector<ScriptDesc> scripts;
  std::vector<ObjectDesc> children;
};

struct CameraDesc {
  float halfHeight = 3.0f;  // world units from the centre to the top edge
  Vec2 position;
  Color background{0.53f, 0.81f, 0.98f, 1.0f};
};

struct SceneDesc {
  std::string name;  // e.g. "MainMenu"
  std::string file;  // e.g. "main_menu.json"
  CameraDesc camera;
  std::vector<ObjectDesc> objects;
  std::vector<Path> paths;
};

// The build table: scene files by build index (0..n-1).
struct BuildTable {
  std::vector<SceneDesc> scenes;
};

}  // namespace bw
