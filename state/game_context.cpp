#include "state/game_context.h"

#include <algorithm>
#include <vector>

namespace bw {
namespace {

// Live contexts, oldest first; the last one is current.
std::vector<GameContext*>& liveContexts() {
  static std::vector<GameContext*> live;
  return live;
}

void forget(GameContext* context) {
  std::vector<GameContext*>& live = liveContexts();
  auto it = std::find(live.rbegin(), live.rend(), context);
  if (it != live.rend()) live.erase(std::next(it).base());
}

}  // namespace

GameContext::GameContext(std::span<const Level* const> levels) : levels_(levels) { liveContexts().push_back(this); }

GameContext::~GameContext() {
  std::vector<GameContext*>& live = liveContexts();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

GameContext& GameContext::current() {
  if (!liveContexts().empty()) return *liveContexts().back();
  // No run: a bare runtime in a test or a tool. Made once, never a run's.
  static GameContext* spare = [] {
    auto* c = new GameContext();
    forget(c);
    return c;
  }();
  return *spare;
}

GameContext::Use::Use(GameContext& context) : context_(&context) { liveContexts().push_back(context_); }

GameContext::Use::~Use() { forget(context_); }

const Level* GameContext::levelAt(int sceneIndex) const {
  int i = sceneIndex - scenes::kFirstLevel;
  if (i < 0 || i >= static_cast<int>(levels_.size())) return nullptr;
  return levels_[static_cast<size_t>(i)];
}

void loadNextScene(const ScriptComponent& scene) {
  scene.loadScene(GameContext::current().sceneAfter(scene.sceneIndex()));
}

}  // namespace bw
