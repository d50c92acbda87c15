// Behaviour helpers: thin forwards to the runtime, bound to this component.
#include "platform/core/behaviour.h"

#include "platform/core/runtime.h"

namespace bw {

// Builds scripts from their class names and passes a script's own requests on to the runtime.
// Calls that depend on who asks hand over the component or its object_ id. runtime_ is used
// unchecked, so it must be set before any Behaviour method here runs. Making an unregistered class
// gives a null pointer, not an error.
std::unique_ptr<Behaviour> ScriptRegistry::make(std::string_view className) const {
  auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : it->second.make();
}

// An unknown class and a class registered without a lookups function both give an empty span.
std::span<const Lookup> ScriptRegistry::lookups(std::string_view className) const {
  auto it = factories_.find(className);
  if (it == factories_.end() || !it->second.lookups) return {};
  return it->second.lookups();
}

GameObject Behaviour::gameObject() const { return runtime_->handle(object_); }
GameObject Behaviour::find(std::string_view name) const { return runtime_->find(name); }
int Behaviour::sceneIndex() const { return runtime_->sceneIndex(); }
void Behaviour::loadScene(int buildIndex) const { runtime_->loadScene(buildIndex); }

void Behaviour::startSequence(std::string_view name) {
  if (!hasMethod(name)) {
    runtime_->sendMessage(object_, name, className());  // logs the unknown name
    return;
  }
  // Traced before the method runs, so this line comes ahead of whatever the method itself traces.
  if (Trace* t = runtime_->trace()) {
    if (const SceneObject* o = runtime_->get(object_)) t->call(o->name, name);
  }
  invokeByName(name);
}

void Behaviour::stopSequence(std::string_view name) { runtime_->stopSequences(*this, name); }

// The negative period marks a single call; invokeRepeating passes only periods above zero.
void Behaviour::invoke(std::string_view name, float delay) { runtime_->invoke(*this, name, delay, -1.0); }

void Behaviour::invokeRepeating(std::string_view name, float firstDelay, float period) {
  // A period of 0 would fire every frame for ever; treat it as one frame.
  runtime_->invoke(*this, name, firstDelay, period > 0.0f ? period : 1e-4);
}

void Behaviour::tween(const GameObject& target, const TweenRequest& request) {
  target.data();  // throws when the target is missing
  runtime_->tweens().start(*runtime_, target.id(), object_, request, runtime_->frameCount());
}

// data() is called just for its check: a missing target throws before any tween is touched.
void Behaviour::pauseTweens(const GameObject& target) {
  target.data();
  runtime_->tweens().pauseAll(target.id());
}

void Behaviour::resumeTweens(const GameObject& target) {
  target.data();
  runtime_->tweens().resumeAll(target.id());
}

void Behaviour::stopTweens(const GameObject& target) {
  target.data();
  runtime_->tweens().stopAll(target.id());
}

void Behaviour::runSequence(std::string_view name, Sequence seq) { runtime_->runSequence(*this, name, std::move(seq)); }

}  // namespace bw
