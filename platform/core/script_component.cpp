// ScriptComponent helpers: thin forwards to the runtime, bound to this component.
#include "platform/core/script_component.h"

#include "platform/core/runtime.h"

namespace bw {

// Makes script components by class name and gives each one its way into the runtime. A component
// starts with a null runtime_ that only the runtime fills in, so the helpers cannot be used from a
// script's constructor. Calls that act on another object first make its handle throw if the object
// is missing, then pass on its id. Scheduled work is handed over with the component itself, which
// ties it to this script.
std::unique_ptr<ScriptComponent> ScriptRegistry::make(std::string_view className) const {
  auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : it->second.make();
}

std::span<const Lookup> ScriptRegistry::lookups(std::string_view className) const {
  auto it = factories_.find(className);
  // An unknown class and one that declares no lookups both give an empty span; has() tells them
  // apart.
  if (it == factories_.end() || !it->second.lookups) return {};
  return it->second.lookups();
}

SceneObject ScriptComponent::sceneObject() const { return runtime_->handle(object_); }
SceneObject ScriptComponent::find(std::string_view name) const { return runtime_->find(name); }
int ScriptComponent::sceneIndex() const { return runtime_->sceneIndex(); }
void ScriptComponent::loadScene(int buildIndex) const { runtime_->loadScene(buildIndex); }

void ScriptComponent::sendMessage(const SceneObject& target, std::string_view method,
                                  std::string_view scriptClass) const {
  target.ensure();
  runtime_->sendMessage(target.id(), method, scriptClass);
}
void ScriptComponent::openUrl(const std::string& url) const { runtime_->openUrl(url); }
const Settings& ScriptComponent::settings() const { return runtime_->settings(); }
Random& ScriptComponent::random() const { return runtime_->random(); }
void ScriptComponent::setMultiTouch(bool enabled) const { runtime_->setMultiTouch(enabled); }
Vec2 ScriptComponent::pointerScreen() const { return runtime_->pointerScreen(); }
Vec3 ScriptComponent::screenToWorld(Vec3 screen) const { return runtime_->camera().screenToWorld(screen); }

void ScriptComponent::startSequence(std::string_view name) {
  // Tested first so that an unknown name is neither traced nor invoked.
  if (!hasMethod(name)) {
    runtime_->sendMessage(object_, name, className());  // logs the unknown name
    return;
  }
  if (Trace* t = runtime_->trace()) {
    // Without a record there is no object name to trace, but the sequence is still started.
    if (const ObjectRecord* o = runtime_->get(object_)) t->call(o->name, name);
  }
  invokeByName(name);
}

void ScriptComponent::stopSequence(std::string_view name) { runtime_->stopSequences(*this, name); }

// The negative period marks a call that happens once.
void ScriptComponent::invoke(std::string_view name, float delay) { runtime_->invoke(*this, name, delay, -1.0); }

void ScriptComponent::invokeRepeating(std::string_view name, float firstDelay, float period) {
  // A period of 0 would fire every frame for ever; treat it as one frame.
  runtime_->invoke(*this, name, firstDelay, period > 0.0f ? period : 1e-4);
}

void ScriptComponent::tween(const SceneObject& target, const TweenRequest& request) {
  target.data();  // throws when the target is missing
  // object_ goes along as the receiver of the completion call; a false result is reported as an
  // unknown path.
  if (!runtime_->tweens().start(target.id(), object_, request, runtime_->frameCount())) {
    throw ScriptError("path \"" + request.path + "\" not found");
  }
}

void ScriptComponent::pauseTweens(const SceneObject& target) {
  target.data();
  // Only the target's id is passed, so this is not limited to tweens this script started.
  runtime_->tweens().pauseAll(target.id());
}

void ScriptComponent::resumeTweens(const SceneObject& target) {
  target.data();
  runtime_->tweens().resumeAll(target.id());
}

void ScriptComponent::stopTweens(const SceneObject& target) {
  target.data();
  runtime_->tweens().stopAll(target.id());
}

void ScriptComponent::runSequence(std::string_view name, Sequence seq) {
  // The coroutine is moved to the runtime together with the component and name that stopSequence()
  // later passes to end it.
  runtime_->runSequence(*this, name, std::move(seq));
}

}  // namespace bw
