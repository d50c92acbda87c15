// Drag1: see drag1.h.
#include "interaction/drag1.h"

#include "interaction/drag.h"
#include "interaction/level.h"
#include "state/game_context.h"

namespace bw {
namespace {

constexpr float kPaintStep = 0.01f;  // alpha taken off the painted layer every tick
constexpr float kPaintTick = 0.1f;   // seconds between ticks
constexpr float kPaintDone = 0.1f;   // painting is finished at or below this alpha

// The loaded level's paint tool, when `tool` is it.
const PaintTool* paintOf(const ScriptComponent& s, const SceneObject& tool) {
  const Level* level = levelAt(s.sceneIndex());
  if (!level || !level->paint || tool.name() != level->paint->tool) return nullptr;
  return level->paint;
}

}  // namespace

Vec2& Drag1::setPosOnUP() { return GameContext::current().pipePickUp; }

void Drag1::pointerDown() {
  // Once painted, the pipe leaves with its own move; presses do nothing.
  if (painted) return;
  setMultiTouch(false);
  SceneObject pipe = sceneObject();
  Vec3 p = pipe.position();
  offset = p - pointerWorld(*this);
  heldAt_ = p;
  setPosOnUP() = {p.x, p.y};
  if (const PaintTool* paint = paintOf(*this, pipe)) {
    pauseTweens(pipe);
    find(paint->particles).playParticles();
    find(paint->sound).playSound();
    startSequence("pipeAction");
  }
  ActionDownEvent.raise();
}

void Drag1::pointerDrag() {
  if (painted) return;
  // Only the pointer's x counts: the pipe keeps the height (and depth) it
  // was pressed at.
  sceneObject().setPosition({pointerWorld(*this).x + offset.x, heldAt_.y, heldAt_.z});
  ActionMoveEvent.raise();
}

void Drag1::pointerUp() {
  if (painted) return;
  SceneObject pipe = sceneObject();
  pipe.setPosition({setPosOnUP().x, setPosOnUP().y, 0.0f});
  if (const PaintTool* paint = paintOf(*this, pipe)) {
    resumeTweens(pipe);
    find(paint->particles).stopParticles();
    find(paint->sound).stopSound();
    stopSequence("pipeAction");  // every run, a self-restarted one included
  }
  ActionUpEvent.raise();
}

Sequence Drag1::pipeAction() {
  const Level* level = levelAt(sceneIndex());
  const PaintTool* paint = paintOf(*this, sceneObject());
  if (!paint) co_return;
  co_await wait(kPaintTick);
  SceneObject layer = find(paint->layer);
  float a = layer.color().a;
  if (a > kPaintDone) {
    layer.setColor({1.0f, 1.0f, 1.0f, a - kPaintStep});
    startSequence("pipeAction");
    co_return;
  }
  find(paint->sound).stopSound();
  find(paint->particles).stopParticles();
  layer.setColor(kHidden);
  co_await wait(kPaintTick);
  SceneObject script = find(level->script);
  script.ensure();
  painted = true;
  sendMessage(script, paint->painted, level->script);
}

}  // namespace bw
