// Our offline test ad networks: the primary network and Kivra in one object,
// behind the SDK interfaces. No network access, ever.
//
// PLATFORM: any; plain C++ over the runtime (overlay, pointer filter, pause,
//   trace). Main thread only.
// CLOCK: its own, advanced by pump(dt) between frames (the first pump is at
//   time 0). It keeps running while the runtime is paused, so a full-screen
//   ad can time out behind a paused game.
// LOADS: per kind, fill or fail after the load delay, or no answer
//   (test_network_config.h). Kivra gets its placements ready by itself after
//   initialisation, and again one load delay after each show.
// CHILDREN: a request that is not child-directed, G-rated and non-personalised
//   fails after the load delay with a message that says so, and a Kivra
//   initialised without a child audience reports that error and is never
//   ready (a network set to answer nothing stays silent about it too).
// FULL-SCREEN ADS: one at a time, as a "Test ad" card in the overlay. It
//   takes every pointer event while up; after the close delay it counts as
//   watched (rewards are earned) and its close button shows; a tap on it
//   closes the ad (from the close delay on, at most 5 s). A tap on the
//   picture of an interstitial is the ad's click: it goes through the
//   runtime's leave guard (the parental gate) and only once that lets it
//   through counts as leaving the application (nothing opens). With auto-close set it closes itself after that many
//   seconds (the simulator uses 5).
// BANNERS: from the moment a banner is created until no banner is left
//   undestroyed, the runtime keeps a banner strip above the scene
//   (Runtime::setBannerStrip), so the scene never moves when a banner loads
//   or fails; the banner is drawn in that strip while loaded. A press in the
//   strip reaches neither the scene nor a card; a tap on a loaded banner is
//   its click, through the leave guard as an interstitial's.
// NATIVE ADS: the box round the scene objects the game registered for a
//   native ad's parts, while any shows, is the ad's face: a press there
//   reaches neither the scene nor a card, and a tap there is the ad's click,
//   through the leave guard too.
// EVENTS: queued, then delivered by pump() in time order; each SDK call and
//   each delivered event is one "ad" line in the trace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/kivra.h"
#include "platform/ads/primary_ads.h"
#include "platform/ads/test_network_config.h"
#include "platform/core/runtime.h"

namespace bw::ads {

class TestAdNetworks final : public PrimaryNetwork, public KivraNetwork {
 public:
  /// Takes the runtime's pointer filter and overlay until it goes; destroy it
  /// before the runtime.
  TestAdNetworks(Runtime& runtime, TestNetworkConfig config);
  ~TestAdNetworks() override;
  TestAdNetworks(const TestAdNetworks&) = delete;
  TestAdNetworks& operator=(const TestAdNetworks&) = delete;

  /// Advance the clock by dt seconds (usually one frame) and deliver every
  /// event now due. Call between frames, before Runtime::frame.
  void pump(double dt);
  /// Close the full-screen ad on screen now, as its close button would, even
  /// before it can be closed by a tap. False if none is shown.
  bool closeFullScreenAd();
  bool fullScreenAdShown() const { return shown_.has_value(); }
  double now() const { return now_; }
  const TestNetworkConfig& config() const { return config_; }
  bool pauseOption() const { return pauseOption_; }
  /// What our native test ads show.
  static NativeCreative nativeCreative();

  // [SECTION] PrimaryNetwork
  void initialize(const std::string& appId) override;
  void setRequestConfiguration(const RequestConfiguration& configuration) override;
  void setPauseOnFullScreenAd(bool pause) override;
  void create(const std::shared_ptr<AdCore>& ad) override;
  void load(const std::shared_ptr<AdCore>& ad, const AdRequest& request) override;
  bool isLoaded(const AdCore& ad) override;
  void show(const std::shared_ptr<AdCore>& ad) override;
  void destroy(const std::shared_ptr<AdCore>& ad) override;

  // [SECTION] KivraNetwork
  void addListener(KivraListener* listener) override;
  void removeListener(KivraListener* listener) override;
  void initialize(const std::string& gameId, bool testMode, bool childAudience) override;
  const std::string& defaultPlacement() const override { return defaultPlacement_; }
  bool isReady(const std::string& placementId) override;
  void show(const std::string& placementId) override;

 private:
  struct Pending {
    double due = 0.0;
    uint64_t order = 0;
    std::function<void()> deliver;
  };
  // The full-screen ad on screen: a primary ad, or a Kivra placement.
  struct FullScreen {
    std::shared_ptr<AdCore> ad;  // null for Kivra
    std::string placement;       // Kivra only
    double openedAt = 0.0;
    bool watched = false;  // played through the close delay
    bool leftApplication = false;
    bool pausedGame = false;
  };

  void queue(double delay, std::function<void()> deliver);
  void deliverDue();
  /// `failure`: the error text of a failed load; none when it filled.
  void answerLoad(const std::shared_ptr<AdCore>& ad, const std::optional<std::string>& failure);
  void open(FullScreen screen);
  void close(bool report);
  void markWatched();
  void refreshOverlay();
  bool filterPointer(const PointerEvent& e, Vec2 world);
  std::shared_ptr<AdCore> loadedBanner() const;
  /// The native ad whose face (its registered parts) lies under a point.
  std::shared_ptr<AdCore> nativeUnder(Vec2 world) const;
  /// The ad's click: through the runtime's leave guard, then reported.
  void clickThrough(const std::shared_ptr<AdCore>& ad);
  bool closable() const;
  bool placementReady(const std::string& placementId) const;
  void kivraEvent(const std::string& op, const std::string& placement, std::function<void(KivraListener&)> call,
                  const std::string& extraKey = {}, const std::string& extraValue = {});
  AdMode modeOf(AdKind kind) const;

  Runtime& runtime_;
  TestNetworkConfig config_;
  double now_ = 0.0;
  bool pumped_ = false;
  uint64_t nextOrder_ = 0;
  std::vector<Pending> queue_;
  uint64_t adCount_ = 0;

  bool pauseOption_ = false;
  std::vector<std::weak_ptr<AdCore>> banners_;  // created, not yet destroyed
  std::optional<FullScreen> shown_;
  bool pressInStrip_ = false;  // the press began in the banner strip
  // The pointer while a full-screen ad is up.
  bool pressOnAd_ = false;  // the press began on the ad
  bool pressOnClose_ = false;
  bool pressOnPicture_ = false;
  // Native ads delivered, and the one a press began on.
  struct Native {
    std::weak_ptr<AdCore> core;
    std::weak_ptr<NativeAd> ad;
  };
  std::vector<Native> natives_;
  std::shared_ptr<AdCore> pressOnNative_;

  std::vector<KivraListener*> listeners_;
  bool kivraInitialized_ = false;
  bool kivraRefused_ = false;  // initialised without a child audience
  double kivraReadyAt_ = 0.0;
  std::map<std::string, double> placementReadyAt_;  // after a show, per placement
  std::string defaultPlacement_ = "video";
};

}  // namespace bw::ads
