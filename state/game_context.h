// GameContext: everything one run of the game keeps beside its scenes. A
// run (the game program, one simulator) makes one and destroys it with
// itself, so two runs in one process never see each other's progress.
//
// The game's scripts keep the names they always used for it
// (GameManager::Instance(), GoogleAdMobController::Instance(),
// Drag::setPosOnUP()); each reaches into the context of the run in progress.
// While a run calls into its scripts its context is the current one; between
// calls, the newest live context is. Code that drives a bare runtime with no
// run around it gets a spare context with no levels.
#pragma once

#include <span>

#include "platform/core/math.h"
#include "platform/core/script.h"
#include "state/game_manager.h"
#include "state/scenes.h"

namespace bw {

struct Level;
class AdmobNative;
class BgSoundController;
class GoogleAdMobController;

class GameContext {
 public:
  /// A run playing `levels`, in order (build index scenes::kFirstLevel on).
  explicit GameContext(std::span<const Level* const> levels = {});
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  /// The context of the run in progress.
  static GameContext& current();

  // Makes a context the current one for a scope (a run's frame, its start).
  class Use {
   public:
    explicit Use(GameContext& context);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    GameContext* context_;
  };

  std::span<const Level* const> levels() const { return levels_; }
  /// The level at a build index, or null for the other scenes.
  const Level* levelAt(int sceneIndex) const;
  /// Where the scene at `sceneIndex` leads on (scenes::sceneAfter).
  int sceneAfter(int sceneIndex) const { return scenes::sceneAfter(sceneIndex, static_cast<int>(levels_.size())); }
  /// The scene a child usually goes on to (scenes::usualNextScene).
  int usualNextScene(int sceneIndex) const {
    return scenes::usualNextScene(sceneIndex, static_cast<int>(levels_.size()));
  }

  GameManager gameManager;                        // the levels' shared record
  GoogleAdMobController* adController = nullptr;  // the live ad controller, if any
  AdmobNative* nativeAd = nullptr;                // the live native ad's script, if any
  BgSoundController* music = nullptr;             // the kept-alive music, if any
  Vec2 toolPickUp{};                              // where the last pressed Drag tool stood
  Vec2 pipePickUp{};                              // where the paint pipe stood when pressed

 private:
  std::span<const Level* const> levels_;
};

/// Load the scene the running one leads on to (GameContext::sceneAfter).
void loadNextScene(const ScriptComponent& scene);

}  // namespace bw
