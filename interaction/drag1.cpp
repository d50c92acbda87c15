// Drag1: see drag1.h.
#include "interaction/drag1.h"

#include "state/game_context.h"

namespace bw {
namespace {

constexpr float kPaintStep = 0.01f;  // alpha taken off "afterFiller" every tick
constexpr float kPaintTick = 0.1f;   // seconds between ticks
constexpr float kPaintDone = 0.1f;   // painting is finished at or below this alpha
constexpr std::string_view kPipe = "paintPipe";

Vec3 pipeWorld(const ScriptComponent& s) { return s.screenToWorld({s.pointerScreen().x, Drag1::kPipeScreenY, 0.0f}); }

}  // namespace

Vec2& Drag1::setPosOnUP() { return GameContext::current().pipePickUp; }

void Drag1::pointerDown() {
  // Once painted, the pipe leaves with its own move; presses do nothing.
  if (painted) return;
  setMultiTouch(false);
  SceneObject pipe = sceneObject();
  Vec3 p = pipe.position();
  offset = p - pipeWorld(*this);
  setPosOnUP() = {p.x, p.y};
  if (pipe.name() == kPipe) {
    pauseTweens(pipe);
    find("yellow_paint").playParticles();
    find("paintSound").playSound();
    startSequence("pipeAction");
  }
  ActionDownEvent.raise();
}

void Drag1::pointerDrag() {
  if (painted) return;
  // The screen y is fixed, so the pipe keeps its height and follows x only.
  sceneObject().setPosition(pipeWorld(*this) + offset);
  ActionMoveEvent.raise();
}

void Drag1::pointerUp() {
  if (painted) return;
  SceneObject pipe = sceneObject();
  pipe.setPosition({setPosOnUP().x, setPosOnUP().y, 0.0f});
  if (pipe.name() == kPipe) {
    resumeTweens(pipe);
    find("yellow_paint").stopParticles();
    find("paintSound").stopSound();
    stopSequence("pipeAction");  // every run, a self-restarted one included
  }
  ActionUpEvent.raise();
}

Sequence Drag1::pipeAction() {
  co_await wait(kPaintTick);
  SceneObject layer = find("afterFiller");
  float a = layer.color().a;
  if (a > kPaintDone) {
    layer.setColor({1.0f, 1.0f, 1.0f, a - kPaintStep});
    startSequence("pipeAction");
    co_return;
  }
  find("paintSound").stopSound();
  find("yellow_paint").stopParticles();
  layer.setColor(kHidden);
  co_await wait(kPaintTick);
  SceneObject level = find("Scene_01");
  level.ensure();
  painted = true;
  sendMessage(level, "paintPipe", "Scene_01");
}

}  // namespace bw
