// The runtime's record of one scene object. Game code never holds these
// directly: it finds objects by name and works through SceneObject handles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/components.h"
#include "platform/core/ids.h"
#include "platform/core/math.h"

namespace bw {

class ScriptComponent;

struct ObjectRecord : AuthoredParts {
  std::string name;
  std::string tag;
  bool activeSelf = true;

  ObjectId parent;
  std::vector<ObjectId> children;

  // Transform, relative to the parent. Rotation is about z in degrees and is
  // kept as written (not wrapped), as tweens and the trace expect.
  Vec3 localPosition;
  Vec3 localScale{1.0f, 1.0f, 1.0f};
  float localRotation = 0.0f;

  // sprite, button, collider, sound, text, rawImage: from AuthoredParts.
  std::optional<ParticleComponent> particles;
  std::optional<Body2DComponent> body2d;
  std::optional<Body3DComponent> body3d;

  std::vector<std::unique_ptr<ScriptComponent>> scripts;

  uint64_t sceneOrder = 0;      // creation order: draw ties and dumps keep it
  bool keepAlive = false;       // survives scene loads
  bool destroyPending = false;  // destroyed at the end of this frame; gets no more calls
};

}  // namespace bw
