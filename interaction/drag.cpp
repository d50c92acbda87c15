// Drag: pick-up, carry and put back. See drag.h; the rows each handler
// applies and the rules of the drag frame are the loaded level's.
#include "interaction/drag.h"

#include "interaction/level.h"
#include "state/game_context.h"

namespace bw {
namespace {

bool matches(const ToolRow& row, const SceneObject& tool) {
  return row.tag ? tool.tag() == row.tag : tool.name() == row.name;
}

// The loaded level's tool rows (none outside a level).
std::span<const ToolRow> rowsHere(const ScriptComponent& drag) {
  const Level* level = levelAt(drag.sceneIndex());
  return level ? level->tools : std::span<const ToolRow>{};
}

}  // namespace

Vec2& Drag::setPosOnUP() { return GameContext::current().toolPickUp; }

Vec3 pointerWorld(const ScriptComponent& script) {
  Vec2 s = script.pointerScreen();
  return script.screenToWorld({s.x, s.y, 0.0f});
}

void Drag::pointerDown() {
  // One finger for the rest of the game: nothing turns multi-touch on again.
  setMultiTouch(false);
  SceneObject tool = sceneObject();
  Vec3 p = tool.position();
  offset = p - pointerWorld(*this);
  setPosOnUP() = {p.x, p.y};
  find("pick").playSound();
  GameManager& gm = GameManager::Instance();
  for (const ToolRow& row : rowsHere(*this)) {
    if (!matches(row, tool)) continue;
    pauseTweens(tool);
    tool.setSortingOrder(kHeldOrder);
    for (const char* indicator : chooseIndicators(row.indicator, gm)) find(indicator).setColor(kShown);
  }
  ActionDownEvent.raise();
}

void Drag::pointerDrag() {
  // Every frame while held, moving or not: a tool held still keeps working.
  SceneObject tool = sceneObject();
  tool.setPosition(pointerWorld(*this) + offset);
  if (const Level* level = levelAt(sceneIndex())) applyDragRules(*this, *level, tool);
  ActionMoveEvent.raise();
}

void Drag::pointerUp() {
  SceneObject tool = sceneObject();
  tool.setPosition({setPosOnUP().x, setPosOnUP().y, 0.0f});
  find("drop").playSound();
  GameManager& gm = GameManager::Instance();
  for (const ToolRow& row : rowsHere(*this)) {
    if (!matches(row, tool)) continue;
    resumeTweens(tool);
    if (row.stopSound) find(row.stopSound).stopSound();
    if (row.stopParticles) find(row.stopParticles).stopParticles();
    if (row.releaseOrder) tool.setSortingOrder(*row.releaseOrder);
    for (const char* indicator : chooseIndicators(row.indicator, gm)) find(indicator).setColor(kHidden);
  }
  if (const Level* level = levelAt(sceneIndex())) releaseDragRules(*this, *level, tool);
  ActionUpEvent.raise();
}

}  // namespace bw
