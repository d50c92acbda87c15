// Runtime: the scene, its objects and the frame loop.
//
// INTERNAL header: platform/, app/, tests and bench include it (backends,
// overlay, pointer filter, dump, tween engine, the mutable ObjectRecord
// access). Game scripts never do; they include platform/core/script.h.
//
// Frame order (fixed):
//   start calls (scene start, components added last frame)
//   -> input events and pointer callbacks -> update() of scripts
//   -> scheduler (delayed/repeating calls, sequence resumptions)
//   -> tweens (and their completion calls) -> physics -> particles
//   -> end of frame: component removals, destruction, a requested scene load
// Drawing reads the result afterwards.
//
// Where the code is:
//   runtime.cpp            camera, construction, the frame loop (start calls, update)
//   runtime_scenes.cpp     scenes, instantiation, objects, components, destruction, end of frame
//   runtime_transform.cpp  world transforms, local/world points, drawn quads, bounds
//   runtime_media.cpp      sound, particles, bodies (and their per-frame steps)
//   runtime_calls.cpp      calls by name, sequences and the scheduler
//   runtime_input.cpp      pointer events, hit tests, button taps
//   runtime_dump.cpp       dumpJson()
//   runtime_parts.h        what those files share (time slack, localRect, forEachScript)
//   backends.h             AudioBackend, PhysicsBackend, PointerEvent, OverlayItem, PointerFilter,
//                          FrameObserver
//
// Features on top of the frame loop (touch sounds, hints, the parental gate:
// care/) are not here. They ride on the public face: a FrameObserver for the
// frame's moments, an overlay layer and its pointer filter, the clock,
// settings, audio and trace, and the URL guard in front of openUrl.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/backends.h"
#include "platform/core/object_record.h"
#include "platform/core/random.h"
#include "platform/core/scene_desc.h"
#include "platform/core/scene_object.h"
#include "platform/core/script_component.h"
#include "platform/core/sequence.h"
#include "platform/core/settings.h"
#include "platform/core/trace.h"
#include "platform/tween/tween_engine.h"

namespace bw {

// Orthographic 2D camera over the 16:9 design area. Screen points are in
// pixels with the origin at the bottom-left of the viewport.
struct Camera {
  float halfHeight = 3.0f;
  Vec2 position;
  Color background;
  float viewportWidth = 1280.0f;  // pixels of the design area on screen
  float viewportHeight = 720.0f;

  float pixelsPerUnit() const { return viewportHeight / (2.0f * halfHeight); }
  Vec3 screenToWorld(Vec3 screen) const;
  Vec2 worldToScreen(Vec2 world) const;
};

// The parts of an object that draw something. Primary is the one bounds()
// reports: the sprite, else the raw image, else the text.
enum class DrawnPart { Primary, Sprite, RawImage, Text };

using SceneHook = std::function<void(int index)>;

// Waits and delays on the runtime's clock are compared with a little slack
// so that 0.3 s written as a float still lands on frame 18 at 60 frames per
// second (the scheduler's and the features' waits alike).
inline constexpr double kTimeSlack = 1e-6;  // seconds

class Runtime {
 public:
  explicit Runtime(const ScriptRegistry& registry);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // [SECTION] Backends
  void setAudio(AudioBackend* audio) { audio_ = audio; }
  AudioBackend* audio() const { return audio_; }
  void setPhysics(PhysicsBackend* physics) { physics_ = physics; }
  void setTrace(Trace* trace) { trace_ = trace; }
  Trace* trace() const { return trace_; }
  void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
  /// Called right after a scene has started (simulator: --until-scene).
  void setSceneStartedHook(SceneHook hook) { sceneStarted_ = std::move(hook); }
  const ScriptRegistry& registry() const { return registry_; }

  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }

  // [SECTION] Scenes
  void setBuild(BuildTable build) { build_ = std::move(build); }
  const BuildTable& build() const { return build_; }
  /// Load a scene by build index at the end of the current frame.
  void loadScene(int index);
  /// Load a scene now (before the first frame, or from tests between frames).
  void loadSceneNow(int index);
  int sceneIndex() const { return sceneIndex_; }
  const std::string& sceneName() const;
  const std::vector<Path>& paths() const;
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }

  // [SECTION] Objects
  /// First live object with exactly this name (case-sensitive), in scene order.
  SceneObject find(std::string_view name);
  SceneObject handle(ObjectId id);
  ObjectRecord* get(ObjectId id);
  const ObjectRecord* get(ObjectId id) const;
  bool alive(ObjectId id) const { return get(id) != nullptr; }
  /// Alive and neither destroyed this frame nor inside an inactive parent.
  bool activeInHierarchy(ObjectId id) const;
  ObjectId createObject(std::string name, ObjectId parent = {});
  void destroy(ObjectId id);
  /// Every live object in scene order (parents before children). The list
  /// is rebuilt after objects come or go: copy it before running scripts.
  const std::vector<ObjectId>& objects() const;
  size_t objectCount() const { return liveCount_; }

  // World transform through the parent chain.
  Vec3 worldPosition(ObjectId id) const;
  void setWorldPosition(ObjectId id, Vec3 p);
  float worldRotation(ObjectId id) const;
  void setWorldRotation(ObjectId id, float degrees);
  Vec3 worldScale(ObjectId id) const;
  void setParent(ObjectId child, ObjectId parent);
  /// World axis-aligned box of the object's sprite (or text/image).
  Rect bounds(ObjectId id) const;
  /// World corners of what the object draws (its own bottom-left, bottom-right,
  /// top-right, top-left), or false when it does not draw that part. bounds()
  /// boxes this quad and the renderer draws it, so what is seen is what is hit.
  bool drawnQuad(ObjectId id, std::array<Vec2, 4>& corners, DrawnPart part = DrawnPart::Primary) const;
  /// Local point (object space) to world, and back.
  Vec2 localToWorld(ObjectId id, Vec2 local) const;
  Vec2 worldToLocal(ObjectId id, Vec2 world) const;

  ScriptComponent& addComponent(ObjectId id, std::unique_ptr<ScriptComponent> component);
  void removeComponent(ScriptComponent& component);

  void playSound(ObjectId id);
  /// Whether `sound` may be heard now: the "music" setting for the music,
  /// "sounds" for every other sound (on unless "false"; read at each play).
  bool soundAllowed(const SoundComponent& sound) const;
  void stopSound(ObjectId id);
  bool soundPlaying(ObjectId id) const;
  void playParticles(ObjectId id);
  void stopParticles(ObjectId id);
  void addBody2D(ObjectId id);
  void addBody3D(ObjectId id);

  // [SECTION] Frame
  /// Run one frame of dt seconds. The first frame of a run happens at t = 0.
  void frame(double dt);
  double time() const { return time_; }
  /// While paused, frames deliver pointer events to the filter only and game
  /// time stands still (a full-screen ad with the pause option).
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  /// Hold the game while it cannot be seen: the window or page in the
  /// background, or a full-screen ad over the scene. While any hold is on,
  /// frames stop the game's clock (tweens, sequences, delayed calls, level
  /// rules, hints, sounds' lengths), every sound is paused, and only the
  /// pointer filter (the ad) sees input; the trace's clock runs on, so what
  /// follows a hold of 60 s comes exactly 60 s later. Each change is traced
  /// as a "lifecycle" event ("reason":"ad" for an ad's hold).
  enum class Hold { Background, Ad };
  void hold(Hold why, bool on);
  bool held() const { return holds_ != 0; }
  /// A scene is loaded and its first step, which starts its objects (their
  /// start handlers, sounds and particles), has not run yet.
  bool sceneStarting() const { return sceneJustLoaded_; }
  bool held(Hold why) const { return (holds_ & holdBit(why)) != 0; }
  /// The trace's clock: the game's time plus the time spent held, and the
  /// frames so counted.
  double clockTime() const { return time_ + heldTime_; }
  int64_t clockFrames() const { return frame_ + heldFrames_; }
  int64_t frameCount() const { return frame_; }
  float deltaTime() const { return static_cast<float>(dt_); }
  Random& random() { return random_; }
  TweenEngine& tweens() { return tweens_; }

  // [SECTION] Calls by name
  /// Call `method` on the first script of `target` that knows it (only
  /// scripts of class `scriptClass`, when given). Logs an unknown name.
  bool sendMessage(ObjectId target, std::string_view method, std::string_view scriptClass = {},
                   const std::string& text = {});
  /// A script asks to leave for a web address: it goes through the URL
  /// guard (the parental gate), or straight out when there is none.
  void openUrl(const std::string& url);
  /// Who stands between openUrl and leaving; empty: nobody.
  void setUrlGuard(std::function<void(const std::string& url)> guard) { urlGuard_ = std::move(guard); }
  /// Leave now: trace the address and hand it to the opener.
  void leaveFor(const std::string& url);
  /// Something other than a script's address would take the child out of
  /// the game (an ad's click, named by `what`): the leave guard (the parental
  /// gate) runs `through` only once a grown-up has said yes; with no guard it
  /// runs now.
  void askBeforeLeaving(const std::string& what, std::function<void()> through) {
    if (leaveGuard_) {
      leaveGuard_(what, std::move(through));
    } else if (through) {
      through();
    }
  }
  void setLeaveGuard(std::function<void(const std::string& what, std::function<void()> through)> guard) {
    leaveGuard_ = std::move(guard);
  }

  // [SECTION] Sequences and scheduler
  void runSequence(ScriptComponent& owner, std::string_view name, Sequence seq);
  void stopSequences(ScriptComponent& owner, std::string_view name);
  void invoke(ScriptComponent& owner, std::string_view method, double delay, double period);
  int runningSequences(const ScriptComponent& owner, std::string_view name) const;

  // [SECTION] Overlay
  std::vector<OverlayItem>& overlay(OverlayLayer layer = OverlayLayer::Ads) {
    return overlay_[static_cast<int>(layer)];
  }
  const std::vector<OverlayItem>& overlay(OverlayLayer layer = OverlayLayer::Ads) const {
    return overlay_[static_cast<int>(layer)];
  }
  /// A banner is configured: the window keeps a strip at its top for it and
  /// fits the scene in the rest, whether the banner has loaded or not.
  void setBannerStrip(bool reserved) { bannerStrip_ = reserved; }
  bool bannerStrip() const { return bannerStrip_; }
  /// The strip's width in its own units (its width / its height), as the
  /// window that shows it last laid it out; 1280/62 until then.
  void setBannerStripWidth(float units) { bannerStripWidth_ = units; }
  float bannerStripWidth() const { return bannerStripWidth_; }

  // [SECTION] Input
  void pointer(const PointerEvent& e);
  void setPointerFilter(PointerFilter filter, OverlayLayer layer = OverlayLayer::Ads) {
    pointerFilters_[static_cast<int>(layer)] = std::move(filter);
  }
  /// Offer a pointer event to the filters, front layer first; true if one took it.
  bool filterPointer(const PointerEvent& e, Vec2 world) const;
  /// Hear the frame's moments (see FrameObserver); the observer outlives
  /// its registration or removes itself first.
  void addObserver(FrameObserver& observer);
  void removeObserver(FrameObserver& observer);
  /// A pointer filter took a press: tell the observers (FrameObserver::pressTaken).
  void pressTaken(bool works) {
    tellObservers([&](FrameObserver& o) { o.pressTaken(works); });
  }
  void setMultiTouch(bool enabled) { multiTouch_ = enabled; }
  bool multiTouch() const { return multiTouch_; }
  bool pointerHeld() const { return pointerDown_; }
  Vec2 pointerScreen() const { return pointerScreen_; }
  /// Front-most active object with a collider under a world point.
  ObjectId hitTest(Vec2 world) const;

  /// Run `fn` as the handler `script.handler`; a ScriptError stops it and is
  /// logged as `object "x" not found in Script.handler`.
  template <class F>
  bool guarded(std::string_view script, std::string_view handler, F&& fn);
  void reportError(std::string_view what, std::string_view script, std::string_view handler);

  /// The JSON members of a dump event: "objects":[...].
  std::string dumpJson() const;

 private:
  template <class F>
  void tellObservers(F&& fn) {
    for (size_t i = 0; i < observers_.size(); ++i) fn(*observers_[i]);
  }
  void resolveButtons();
  // The tween engine's view of the objects (runtime_transform.cpp).
  class TweenAccess final : public TweenTargets {
   public:
    explicit TweenAccess(Runtime& rt) : rt_(rt) {}
    bool exists(ObjectId id) const override;
    Vec3 position(ObjectId id, bool local) const override;
    void setPosition(ObjectId id, Vec3 p, bool local) override;
    float rotation(ObjectId id, bool local) const override;
    void setRotation(ObjectId id, float degrees, bool local) override;
    Vec3 localScale(ObjectId id) const override;
    void setLocalScale(ObjectId id, Vec3 s) override;
    const std::vector<Vec3>* pathPoints(std::string_view name) const override;
    void sendCompletion(ObjectId caller, const std::string& method) override;

   private:
    Runtime& rt_;
  };

  struct Slot {
    std::unique_ptr<ObjectRecord> object;
    uint32_t generation = 1;
  };
  struct SequenceRun {
    ScriptComponent* owner = nullptr;
    uint64_t ownerSerial = 0;
    std::string name;
    Sequence::Handle handle;
    bool stopped = false;
    bool running = false;  // inside resume() right now
  };
  struct Scheduled {
    double due = 0.0;
    uint64_t order = 0;
    int64_t createdFrame = 0;
    uint64_t ownerSerial = 0;
    ScriptComponent* owner = nullptr;
    // Either a sequence run to resume or a method to call.
    SequenceRun* run = nullptr;
    std::string method;
    double period = -1.0;  // > 0: repeating
    bool dead = false;
  };

  void instantiate(const ObjectDesc& desc, ObjectId parent);
  void startPending();
  void processInput();
  /// Let go of the press in progress (its pointerUp calls); returns what it pressed.
  ObjectId endPress();
  void updateScripts();
  void runScheduler();
  void stepPhysics(float dt);
  void stepParticles(float dt);
  void stopAtEdge(ParticleComponent& particles);
  void flushRemovals();
  void endOfFrame();
  void destroyNow(ObjectId id);
  void resumeRun(SequenceRun* run);
  void finishRun(SequenceRun* run, const char* op);
  void dropRunsOf(const ScriptComponent& owner);
  template <class F>
  void forEachScript(ObjectId id, F&& fn);
  bool callable(const ScriptComponent& b) const;
  void trackName(ObjectId id, bool add);

  const ScriptRegistry& registry_;
  Settings settings_;
  BuildTable build_;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;
  bool sceneJustLoaded_ = false;
  Camera camera_;

  std::vector<Slot> slots_;
  std::vector<int32_t> freeSlots_;
  size_t liveCount_ = 0;
  uint64_t nextSceneOrder_ = 1;
  uint64_t nextSerial_ = 1;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<ObjectId>, NameHash, std::equal_to<>> byName_;
  std::vector<ObjectId> pendingDestroy_;
  std::vector<ScriptComponent*> pendingRemove_;
  std::vector<ScriptComponent*> unstarted_;
  mutable std::vector<ObjectId> order_;  // live objects in scene order (rebuilt lazily)
  mutable bool orderDirty_ = true;
  std::vector<ObjectId> frameOrder_;  // copy of order_ that scripts may not invalidate

  std::vector<std::unique_ptr<SequenceRun>> runs_;
  std::vector<Scheduled> scheduled_;
  std::vector<size_t> dueScratch_;
  uint64_t nextOrder_ = 1;

  TweenAccess tweenAccess_{*this};
  TweenEngine tweens_{tweenAccess_};  // after tweenAccess_, which it holds
  Random random_;
  double time_ = 0.0;
  double dt_ = 0.0;
  int64_t frame_ = 0;
  bool firstFrame_ = true;
  bool paused_ = false;
  static unsigned holdBit(Hold why) { return why == Hold::Background ? 1u : 2u; }
  unsigned holds_ = 0;     // Hold bits now on
  double heldTime_ = 0.0;  // seconds of frames run while held
  int64_t heldFrames_ = 0;

  std::array<std::vector<OverlayItem>, kOverlayLayers> overlay_;
  bool bannerStrip_ = false;
  float bannerStripWidth_ = 1280.0f / 62.0f;
  std::array<PointerFilter, kOverlayLayers> pointerFilters_;
  std::vector<FrameObserver*> observers_;
  std::function<void(const std::string&)> urlGuard_;
  std::function<void(const std::string&, std::function<void()>)> leaveGuard_;
  std::vector<PointerEvent> input_;
  bool pointerDown_ = false;
  bool pressFrameDone_ = false;  // the drag call starts the frame after the press
  ObjectId pressed_;
  Vec2 pointerScreen_;
  bool multiTouch_ = true;

  AudioBackend* audio_ = nullptr;
  PhysicsBackend* physics_ = nullptr;
  Trace* trace_ = nullptr;
  std::function<void(const std::string&)> urlOpener_;
  SceneHook sceneStarted_;
};

// [SECTION] Template definitions

template <class F>
bool Runtime::guarded(std::string_view script, std::string_view handler, F&& fn) {
  try {
    fn();
    return true;
  } catch (const ScriptError& e) {
    reportError(e.what(), script, handler);
  } catch (const std::exception& e) {
    reportError(e.what(), script, handler);
  }
  return false;
}

}  // namespace bw
