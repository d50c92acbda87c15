// The offline test ad networks. See test_networks.h for how they behave.
//
// PLATFORM: any; plain C++. Main thread only.
// TRACE: one "ad" line per call and event (test_ad_trace.h).
//
// [SECTION] Clock and queue   [SECTION] Primary
// [SECTION] Full-screen ads   [SECTION] Pointer   [SECTION] Kivra
#include "platform/ads/test_networks.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "platform/ads/test_ad_overlay.h"
#include "platform/ads/test_ad_trace.h"
#include "platform/core/log.h"

namespace bw::ads {
namespace {

// Time comparisons allow for sums of frame steps written as doubles.
constexpr double kTimeSlack = 1e-6;    // seconds
// In micros, a millionth of the currency unit: 1000 / 1,000,000 = 0.001.
constexpr int64_t kPaidMicros = 1000;  // what a test impression "earns": 0.001 USD
constexpr const char* kPaidCurrency = "USD";
constexpr const char* kNotReady = "The ad is not ready.";
constexpr const char* kAlreadyShown = "The ad has already been shown.";
constexpr const char* kOtherAdUp = "Another ad is already on screen.";
constexpr const char* kRefused =
    "Request refused: a children's app must send child-directed, G-rated, non-personalised requests";
// Sent as the message of an "error" event one load delay after initialisation. It is not tied to
// any placement, so the trace line carries no kind.
constexpr const char* kKivraRefused =
    "Initialisation refused: a children's app must initialise Kivra for a child audience";
constexpr double kMaxCloseDelay = 5.0;  // seconds; a child never waits longer for the close button

// What a children's app must ask for: child-directed, general audiences, not personalised.
bool childSafe(const AdRequest& request) {
  // All three conditions must hold; load() turns a single miss into a failed load, whatever mode
  // the kind is set to.
  return request.childDirected && request.maxContentRating == MaxAdContentRating::G && !request.personalized;
}

// A null ad stands for a Kivra placement, the same convention FullScreen uses. The default case
// serves interstitials: banners and native ads never get a card, because show() returns early for
// them.
CardLook lookOf(const std::shared_ptr<AdCore>& ad) {
  if (!ad) return {"Kivra", "ad_picture.svg", {0.2f, 0.72f, 0.8f, 1.0f}};
  switch (ad->sender.kind) {
    case AdKind::Rewarded:
      return {"Rewarded", "ad_reward.svg", {0.3f, 0.78f, 0.4f, 1.0f}};
    case AdKind::RewardedInterstitial:
      return {"Rewarded interstitial", "ad_reward.svg", {0.62f, 0.45f, 0.92f, 1.0f}};
    default:
      return {"Interstitial", "ad_picture.svg", {1.0f, 0.62f, 0.2f, 1.0f}};
  }
}

}  // namespace

// The close delay is clamped before any ad can open, so a setting of 8 acts as 5 and -1 acts as 0.
// The pointer filter captures this object, which is why the destructor has to take it out again.
TestAdNetworks::TestAdNetworks(Runtime& runtime, TestNetworkConfig config)
    : runtime_(runtime), config_(std::move(config)) {
  config_.closeDelay = std::clamp(config_.closeDelay, 0.0, kMaxCloseDelay);
  runtime_.setPointerFilter([this](const PointerEvent& e, Vec2 world) { return filterPointer(e, world); });
}

// Undoes everything the object holds on the runtime: filter, overlay items, banner strip and
// pause. The game is resumed only if the ad on screen paused it; a pause that came from elsewhere
// stays. Events still queued are dropped undelivered.
TestAdNetworks::~TestAdNetworks() {
  runtime_.setPointerFilter({});
  runtime_.overlay().clear();
  runtime_.setBannerStrip(false);
  if (shown_ && shown_->pausedGame) runtime_.setPaused(false);
}

NativeCreative TestAdNetworks::nativeCreative() {
  return {"ad_native_icon.svg", "ad_choices.svg", {"ad_native_image.svg"},
          "Bubble Bus Wash",    "Play",           "Test advertiser"};
}

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later. A value outside the enum falls through to None and its load is never answered.
AdMode TestAdNetworks::modeOf(AdKind kind) const {
  switch (kind) {
    case AdKind::Banner:
      return config_.banner;
    case AdKind::Interstitial:
      return config_.interstitial;
    case AdKind::Rewarded:
      return config_.rewarded;
    case AdKind::RewardedInterstitial:
      return config_.rewardedInterstitial;
    case AdKind::Native:
      return config_.native;
  }
  return AdMode::None;
}

// [SECTION] Clock and queue

void TestAdNetworks::pump(double dt) {
  // The first pump only sets the flag: its dt is ignored, so the clock starts at 0 and events
  // queued before it with no delay are delivered at time 0.
  if (pumped_) {
    now_ += dt;
    // What is delivered now belongs to the frame about to run: stamp it so.
    if (Trace* t = runtime_.trace()) {
      // A paused runtime keeps its time and frame number, so the stamp does too. Running at time
      // 1.0, frame 60, with dt 1/60, the events are stamped about 1.0167 and frame 61.
      if (runtime_.paused()) {
        t->setClock(runtime_.time(), runtime_.frameCount());
      } else {
        t->setClock(runtime_.time() + dt, runtime_.frameCount() + 1);
      }
    }
  }
  pumped_ = true;
  // Expiry is checked before delivery, so the reward or close event queued here, due now, goes out
  // in this same pump. Watched is tested before auto-close: if one long step passes both times,
  // the reward is queued first and the close counts as watched. With an auto-close of 1 and a
  // close delay of 2 the ad goes unwatched and earns nothing.
  if (shown_) {
    double up = now_ - shown_->openedAt;
    if (!shown_->watched && up >= config_.closeDelay - kTimeSlack) markWatched();
    if (config_.autoClose > 0.0 && up >= config_.autoClose - kTimeSlack) close(true);
  }
  // Handlers run before the overlay is rebuilt, so an ad they show, close or destroy is already
  // reflected in the frame that follows.
  deliverDue();
  refreshOverlay();
}

// Nothing is delivered from inside the call that queues it, so the game's SDK call returns before
// its events are raised. A negative delay counts as 0. The order number rises with each entry and
// settles ties between events due at the same time.
void TestAdNetworks::queue(double delay, std::function<void()> deliver) {
  queue_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(deliver)});
}

// Delivers in two stages: due events are first moved out of the queue, then run. Handlers can
// therefore queue more events without disturbing the list being walked.
void TestAdNetworks::deliverDue() {
  // Only what is already queued: an answer queued by a handler waits for the
  // next pump, so a handler that asks again cannot spin here.
  uint64_t last = nextOrder_;
  std::vector<Pending> due;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->order < last && it->due <= now_ + kTimeSlack) {
      due.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  // Sorted by due time, then by queueing order. An answer due at 1.5 goes before one due at 1.6
  // even if it was queued later, and two events queued together with no delay keep their order,
  // such as "presented" before "paid".
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Pending& p : due) {
    // The catch sits inside the loop, so one handler that throws a standard exception is logged
    // and the rest of the batch is still delivered.
    try {
      p.deliver();
    } catch (const std::exception& e) {
      logError(std::string("ads: an event handler failed: ") + e.what());
    }
  }
}

// [SECTION] Primary

void TestAdNetworks::initialize(const std::string& appId) {
  AdLine("primary", {}, "call", "initialize").str("appId", appId).write(runtime_);
}

// Only traced. It does not change how loads are answered: load() judges each request by the values
// that request carries.
void TestAdNetworks::setRequestConfiguration(const RequestConfiguration& configuration) {
  AdLine("primary", {}, "call", "setRequestConfiguration")
      .list("testDevices", configuration.testDeviceIds)
      .boolean("childDirected", configuration.childDirected)
      .str("maxContentRating", contentRatingName(configuration.maxContentRating))
      .boolean("personalized", configuration.personalized)
      .write(runtime_);
}

void TestAdNetworks::setPauseOnFullScreenAd(bool pause) {
  AdLine("primary", {}, "call", "setPauseOption").boolean("value", pause).write(runtime_);
  // Read when an ad opens, so a change while one is on screen takes effect from the next ad.
  pauseOption_ = pause;
}

// Numbers start at 1 because the counter is raised first; load() relies on this, taking serial 0
// to mean that the ad was never numbered.
void TestAdNetworks::create(const std::shared_ptr<AdCore>& ad) {
  ad->sender.serial = ++adCount_;
  ad->network = serial();
  ad->state = AdCore::State::Created;
  AdLine line = primaryLine("call", "create", *ad);
  line.str("unit", ad->sender.adUnitId);
  if (ad->sender.kind == AdKind::Banner) line.str("size", "smartBanner").str("position", "top");
  line.write(runtime_);
  if (ad->sender.kind == AdKind::Banner) {
    // The strip is kept from now on, loaded or not.
    banners_.push_back(ad);
    refreshOverlay();
  }
}

// Traces the call, marks the ad as loading and queues one answer. The call is traced before the
// state is looked at, so loading a destroyed ad still leaves a line but changes nothing else.
void TestAdNetworks::load(const std::shared_ptr<AdCore>& ad, const AdRequest& request) {
  // A rewarded interstitial comes to its load without an object of its own.
  if (ad->sender.serial == 0) {
    ad->sender.serial = ++adCount_;
    ad->network = serial();
  }
  primaryLine("call", "load", *ad)
      .str("unit", ad->sender.adUnitId)
      .list("testDevices", request.testDevices)
      .boolean("childDirected", request.childDirected)
      .str("maxContentRating", contentRatingName(request.maxContentRating))
      .boolean("personalized", request.personalized)
      .write(runtime_);
  if (ad->state == AdCore::State::Destroyed) return;
  ad->state = AdCore::State::Loading;
  // Each load takes a new ticket, and only the newest is answered. With a delay of 0.5, loads at
  // 0.0 and 0.2 get tickets 1 and 2; the answer due at 0.5 finds ticket 2 and drops out, the one
  // due at 0.7 is delivered.
  uint64_t ticket = ++ad->loadTicket;
  AdMode mode = modeOf(ad->sender.kind);
  // The ad stays in Loading, so isLoaded() answers false and show() reports it as not ready until
  // some later load is answered.
  if (mode != AdMode::Fill && mode != AdMode::Fail) return;  // no answer, ever
  std::optional<std::string> failure;
  // Tested ahead of the Fail mode, so an unsuitable request gets the refusal text even where every
  // load is set to fail.
  if (!childSafe(request)) {
    failure = kRefused;
  } else if (mode == AdMode::Fail) {
    failure = config_.failMessage;
  }
  // The closure holds the ad by shared pointer, so it stays alive until the answer has run even if
  // the game lets go of it. The failure was settled when the load was made.
  queue(config_.loadDelay, [this, ad, ticket, failure] {
    // A newer load, or destroy(), makes this answer stale.
    if (ad->loadTicket != ticket || ad->state != AdCore::State::Loading) return;
    answerLoad(ad, failure);
  });
}

// The state is set before any handler runs, so a handler that calls isLoaded() or show() sees the
// outcome. Rewarded interstitials are answered through their one load callback, the other kinds
// through events.
void TestAdNetworks::answerLoad(const std::shared_ptr<AdCore>& ad, const std::optional<std::string>& failure) {
  const AdSender& sender = ad->sender;
  if (failure) {
    ad->state = AdCore::State::Failed;
    primaryLine("event", "failed", *ad).str("message", *failure).write(runtime_);
    if (sender.kind == AdKind::RewardedInterstitial) {
      // Called through a local copy, so the callback may start another load that replaces loadDone
      // while it is still running.
      if (auto done = ad->loadDone) done(ad, *failure);
    } else {
      ad->failedToLoad.raise(sender, {*failure});
    }
    return;
  }
  ad->state = AdCore::State::Loaded;
  primaryLine("event", "loaded", *ad).write(runtime_);
  switch (sender.kind) {
    case AdKind::Banner:
      // Draws the banner before the game hears of it, so the overlay already matches when the
      // handler runs.
      refreshOverlay();
      ad->loaded.raise(sender, {});
      break;
    case AdKind::RewardedInterstitial:
      if (auto done = ad->loadDone) done(ad, std::nullopt);
      break;
    case AdKind::Native: {
      // natives_ keeps only weak references, so it never prolongs an ad's life. Entries whose core
      // or creative has gone are pruned whenever a new one arrives.
      auto native = std::make_shared<NativeAd>(nativeCreative());
      std::erase_if(natives_, [](const Native& n) { return n.ad.expired() || n.core.expired(); });
      natives_.push_back({ad, native});
      ad->nativeLoaded.raise(sender, {native});
      break;
    }
    default:
      ad->loaded.raise(sender, {});
      break;
  }
}

bool TestAdNetworks::isLoaded(const AdCore& ad) {
  bool answer = ad.state == AdCore::State::Loaded;
  primaryLine("call", "isLoaded", ad).boolean("answer", answer).write(runtime_);
  return answer;
}

// Either opens the card at once and queues the events about it, or queues a refusal with its
// reason. Leaving the Loaded state uses up the load: another show needs another load first.
void TestAdNetworks::show(const std::shared_ptr<AdCore>& ad) {
  primaryLine("call", "show", *ad).write(runtime_);
  AdKind kind = ad->sender.kind;
  if (kind == AdKind::Banner || kind == AdKind::Native) return;  // a banner shows itself once loaded
  bool ready = ad->state == AdCore::State::Loaded && !shown_;
  if (!ready) {
    // A refusal leaves the state alone, so a loaded ad turned away because another is up can be
    // shown later. The last reason covers ads that are created, loading, failed or destroyed.
    std::string why = shown_ && ad->state == AdCore::State::Loaded                                 ? kOtherAdUp
                      : (ad->state == AdCore::State::Showing || ad->state == AdCore::State::Shown) ? kAlreadyShown
                                                                                                   : kNotReady;
    bool presenting = kind == AdKind::RewardedInterstitial;
    queue(0.0, [this, ad, why, presenting] {
      primaryLine("event", presenting ? "failedToPresent" : "failedToShow", *ad).str("message", why).write(runtime_);
      (presenting ? ad->failedToPresent : ad->failedToShow).raise(ad->sender, {why});
    });
    return;
  }
  ad->state = AdCore::State::Showing;
  FullScreen screen;
  screen.ad = ad;
  open(std::move(screen));
  if (kind == AdKind::RewardedInterstitial) {
    queue(0.0, [this, ad] {
      primaryLine("event", "presented", *ad).write(runtime_);
      ad->presented.raise(ad->sender, {});
    });
    // A test impression is paid as soon as it is on screen.
    queue(0.0, [this, ad] {
      primaryLine("event", "paid", *ad)
          .integer("valueMicros", kPaidMicros)
          .str("currency", kPaidCurrency)
          .write(runtime_);
      ad->paid.raise(ad->sender, {AdValue{kPaidMicros, kPaidCurrency}});
    });
  } else {
    queue(0.0, [this, ad] {
      primaryLine("event", "opened", *ad).write(runtime_);
      ad->opening.raise(ad->sender, {});
    });
  }
}

void TestAdNetworks::destroy(const std::shared_ptr<AdCore>& ad) {
  primaryLine("call", "destroy", *ad).write(runtime_);
  if (ad->state == AdCore::State::Destroyed) return;
  // A destroyed ad on screen just goes: it reports nothing more.
  if (shown_ && shown_->ad == ad) close(false);
  // Set after the card is taken down, and it makes pending load answers drop out. The refresh that
  // follows takes the ad off the banner list and, if it was the last banner, gives up the strip.
  ad->state = AdCore::State::Destroyed;
  refreshOverlay();
}

// [SECTION] Full-screen ads

void TestAdNetworks::open(FullScreen screen) {
  screen.openedAt = now_;
  // Pauses only a game that is running and notes that this ad did it, so close() never resumes a
  // game that was already paused when the ad came up.
  if (pauseOption_ && config_.pauseOptionApplies && !runtime_.paused()) {
    runtime_.setPaused(true);
    screen.pausedGame = true;
  }
  const std::string kind = screen.ad ? adKindName(screen.ad->sender.kind) : screen.placement;
  AdLine(screen.ad ? "primary" : "kivra", kind, "event", "overlayOpen").write(runtime_);
  shown_ = std::move(screen);
  // Cleared so that a finger already down when the card appears does not count as a press on it;
  // filterPointer() passes that release on to the scene.
  pressOnAd_ = pressOnClose_ = pressOnPicture_ = false;
  // With no close delay the ad counts as watched before the first pump, so the close button is
  // there from the start.
  if (config_.closeDelay <= 0.0) markWatched();
  refreshOverlay();
}

// Needs an ad on screen, and runs once per showing because pump() tests the watched flag first.
// Kivra placements and plain interstitials just get the flag; for Kivra it later decides between
// Finished and Skipped.
void TestAdNetworks::markWatched() {
  shown_->watched = true;
  std::shared_ptr<AdCore> ad = shown_->ad;
  if (!ad) return;
  Reward reward{config_.rewardType, config_.rewardAmount};
  if (ad->sender.kind == AdKind::Rewarded) {
    queue(0.0, [this, ad, reward] {
      primaryLine("event", "earnedReward", *ad)
          .str("type", reward.type)
          .number("amount", reward.amount)
          .write(runtime_);
      ad->earnedReward.raise(ad->sender, reward);
    });
  } else if (ad->sender.kind == AdKind::RewardedInterstitial) {
    queue(0.0, [this, ad, reward] {
      primaryLine("event", "earnedReward", *ad)
          .str("type", reward.type)
          .number("amount", reward.amount)
          .write(runtime_);
      // The callback is read at delivery, not when the ad was watched, so the one in place at that
      // moment gets the reward.
      if (auto earned = ad->rewardCallback) earned(reward);
    });
  }
}

// Needs an ad on screen. The record is moved out and shown_ emptied first, so the overlay refresh
// below draws no card. With report false, as destroy() uses it, the ad's state is left to the
// caller and no event is queued.
void TestAdNetworks::close(bool report) {
  FullScreen screen = std::move(*shown_);
  shown_.reset();
  if (screen.pausedGame) runtime_.setPaused(false);
  pressOnAd_ = pressOnClose_ = pressOnPicture_ = false;
  std::shared_ptr<AdCore> ad = screen.ad;
  const std::string kind = ad ? adKindName(ad->sender.kind) : screen.placement;
  AdLine(ad ? "primary" : "kivra", kind, "event", "overlayClose").write(runtime_);
  refreshOverlay();
  if (!report) return;
  if (!ad) {
    std::string placement = screen.placement;
    ShowResult result = screen.watched ? ShowResult::Finished : ShowResult::Skipped;
    queue(0.0, [this, placement, result] {
      kivraEvent(
          "finished", placement, [&](KivraListener& l) { l.OnKivraAdsDidFinish(placement, result); }, "result",
          showResultName(result));
    });
    // The network gets the placement ready again by itself.
    if (config_.kivra == AdMode::Fill) {
      // The ready time and the ready event use the same delay, so isReady() already answers true
      // inside the listener. A placement closed at 10.0 with a delay of 0.5 is ready again at
      // 10.5.
      placementReadyAt_[placement] = now_ + config_.loadDelay;
      queue(config_.loadDelay, [this, placement] {
        kivraEvent("ready", placement, [&](KivraListener& l) { l.OnKivraAdsReady(placement); });
      });
    }
    return;
  }
  ad->state = AdCore::State::Shown;
  bool dismissed = ad->sender.kind == AdKind::RewardedInterstitial;
  queue(0.0, [this, ad, dismissed] {
    primaryLine("event", dismissed ? "dismissed" : "closed", *ad).write(runtime_);
    (dismissed ? ad->dismissed : ad->closed).raise(ad->sender, {});
  });
}

// Does not ask whether the ad was watched. Closed early, a rewarded ad reports its closing without
// a reward and a Kivra placement reports Skipped.
bool TestAdNetworks::closeFullScreenAd() {
  if (!shown_) return false;
  close(true);
  return true;
}

bool TestAdNetworks::closable() const { return shown_ && shown_->watched; }

// Rebuilds the whole overlay from the current state instead of patching it, so it can be called
// after any change. Other items put in the runtime's overlay would be lost here. The card is
// appended after the banner.
void TestAdNetworks::refreshOverlay() {
  std::vector<OverlayItem>& items = runtime_.overlay();
  items.clear();
  float halfHeight = runtime_.camera().halfHeight;
  // Banners are held weakly, so one the game dropped without destroying it is removed here as well
  // and no longer keeps the strip.
  std::erase_if(banners_, [](const std::weak_ptr<AdCore>& w) {
    auto b = w.lock();
    return !b || b->state == AdCore::State::Destroyed;
  });
  runtime_.setBannerStrip(!banners_.empty());
  // However many banners have loaded, the strip is drawn once.
  bool bannerLoaded = std::any_of(banners_.begin(), banners_.end(), [](const std::weak_ptr<AdCore>& w) {
    auto b = w.lock();
    return b && b->state == AdCore::State::Loaded;
  });
  if (bannerLoaded) appendBanner(items, runtime_.bannerStripWidth());
  if (shown_) {
    // With a close delay of 2, an ad up for 0.5 seconds gives 0.25. Until the watched flag is set
    // the value is held at 0.999 or below, because 1 would show the close button before a tap on
    // it works.
    double played = config_.closeDelay > 0.0 ? (now_ - shown_->openedAt) / config_.closeDelay : 1.0;
    if (shown_->watched) played = 1.0;
    appendCard(items, lookOf(shown_->ad), halfHeight,
               static_cast<float>(std::min(played, shown_->watched ? 1.0 : 0.999)));
  }
}

// [SECTION] Pointer

bool TestAdNetworks::filterPointer(const PointerEvent& e, Vec2 world) {
  const Camera& cam = runtime_.camera();
  // The strip and card layouts are measured from the camera's centre, while native parts are
  // tested in world coordinates, so both forms of the point are used below.
  Vec2 p{world.x - cam.position.x, world.y - cam.position.y};
  // The banner strip lies above the scene. A press there, and all that
  // follows it, reaches neither the scene nor a card.
  if (e.action == PointerAction::Down && runtime_.bannerStrip() && p.y > cam.halfHeight) {
    pressInStrip_ = true;
    runtime_.pressTaken(loadedBanner() != nullptr);
    return true;
  }
  // Moves and the release are taken even when the finger has slid out of the strip, but only a
  // release still above the scene counts as a click.
  if (pressInStrip_) {
    if (e.action == PointerAction::Up) {
      pressInStrip_ = false;
      // A tap on a loaded banner is its click: a grown-up says yes first.
      std::shared_ptr<AdCore> banner = loadedBanner();
      if (banner && p.y > cam.halfHeight) clickThrough(banner);
    }
    return true;
  }
  // A press on a native ad's face (the parts the game registered) is the
  // ad's, and a tap there is its click.
  if (!shown_ && e.action == PointerAction::Down) pressOnNative_ = nativeUnder(world);
  if (!shown_ && pressOnNative_) {
    if (e.action == PointerAction::Down) runtime_.pressTaken(true);
    if (e.action == PointerAction::Up) {
      std::shared_ptr<AdCore> native = pressOnNative_;
      pressOnNative_ = nullptr;
      // The release must lie on the same native ad as the press; sliding off, or onto another one,
      // cancels the click.
      if (nativeUnder(world) == native) clickThrough(native);
    }
    return true;
  }
  // A finger still down when the ad went lifts on the scene, which ignores
  // a release it never saw pressed.
  if (!shown_) return false;
  CardLayout layout = cardLayout(cam.halfHeight);
  switch (e.action) {
    case PointerAction::Down:
      pressOnAd_ = true;
      // The ad must be closable at the press as well as at the release. With a close delay of 2, a
      // finger put down at 1.9 and lifted at 2.1 does not close the card; it takes a new tap.
      pressOnClose_ = closable() && contains(layout.closeHit, p);
      pressOnPicture_ = contains(layout.picture, p);
      runtime_.pressTaken(pressOnClose_ ||
                          (pressOnPicture_ && shown_->ad && shown_->ad->sender.kind == AdKind::Interstitial));
      return true;
    case PointerAction::Move:
      return true;
    case PointerAction::Up: {
      // A press the scene began before the ad came up ends in the scene, so
      // nothing stays held for ever.
      if (!pressOnAd_) return false;
      bool onClose = pressOnClose_ && closable() && contains(layout.closeHit, p);
      bool onPicture = pressOnPicture_ && contains(layout.picture, p);
      pressOnAd_ = pressOnClose_ = pressOnPicture_ = false;
      if (onClose) {
        close(true);
      } else if (onPicture && shown_->ad && shown_->ad->sender.kind == AdKind::Interstitial &&
                 !shown_->leftApplication) {
        // Tapping the picture is the ad's click, once a grown-up has said yes.
        clickThrough(shown_->ad);
      }
      return true;
    }
  }
  return true;
}

// With several banners loaded, the one created first gets the click, as they all share one drawn
// strip.
std::shared_ptr<AdCore> TestAdNetworks::loadedBanner() const {
  for (const std::weak_ptr<AdCore>& w : banners_) {
    std::shared_ptr<AdCore> b = w.lock();
    if (b && b->state == AdCore::State::Loaded) return b;
  }
  return nullptr;
}

// Tests the ads in the order they were delivered and returns the first hit, so where two faces
// overlap the earlier ad wins.
std::shared_ptr<AdCore> TestAdNetworks::nativeUnder(Vec2 world) const {
  for (const Native& n : natives_) {
    std::shared_ptr<AdCore> core = n.core.lock();
    std::shared_ptr<NativeAd> ad = n.ad.lock();
    if (!core || !ad || core->state == AdCore::State::Destroyed) continue;
    std::vector<ObjectId> parts = ad->imageObjects();
    for (ObjectId id : {ad->iconObject(), ad->adChoicesObject(), ad->headlineObject(), ad->callToActionObject(),
                        ad->advertiserObject()})
      parts.push_back(id);
    // The panel's face: the box round every part that shows.
    std::optional<Rect> face;
    // Gaps between parts belong to the face: parts at x 0..1 and 2..3 in the same row make a box
    // 0..3, so a tap at 1.5 counts. Hidden or dead parts add nothing, and with none showing there
    // is no face to tap.
    for (ObjectId id : parts) {
      if (id.isNull() || !runtime_.alive(id) || !runtime_.activeInHierarchy(id)) continue;
      Rect b = runtime_.bounds(id);
      if (!face) {
        face = b;
      } else {
        face = Rect{std::min(face->minX, b.minX), std::min(face->minY, b.minY), std::max(face->maxX, b.maxX),
                    std::max(face->maxY, b.maxY)};
      }
    }
    if (face && face->contains(world)) return core;
  }
  return nullptr;
}

// The answer may come much later, so the ad is held weakly and its state is looked up again when
// it arrives. An ad destroyed meanwhile reports nothing.
void TestAdNetworks::clickThrough(const std::shared_ptr<AdCore>& ad) {
  std::weak_ptr<AdCore> weak = ad;
  bool fullScreen = shown_ && shown_->ad == ad;
  runtime_.askBeforeLeaving(std::string("ad:") + adKindName(ad->sender.kind), [this, weak, fullScreen] {
    std::shared_ptr<AdCore> clicked = weak.lock();
    if (!clicked || clicked->state == AdCore::State::Destroyed) return;
    bool onScreen = shown_ && shown_->ad == clicked;
    if (fullScreen && !onScreen) return;  // the card went while the grown-up answered
    // The once-only rule covers one showing of a full-screen ad, since the flag lives in its
    // FullScreen record. Banners and native ads report each confirmed tap.
    if (onScreen) {
      if (shown_->leftApplication) return;  // reported once
      shown_->leftApplication = true;
    }
    // Nothing opens: the click is reported as the network would.
    queue(0.0, [this, clicked] {
      primaryLine("event", "leftApplication", *clicked).write(runtime_);
      clicked->leavingApplication.raise(clicked->sender, {});
    });
  });
}

// [SECTION] Kivra

void TestAdNetworks::kivraEvent(const std::string& op, const std::string& placement,
                                std::function<void(KivraListener&)> call, const std::string& extraKey,
                                const std::string& extraValue) {
  AdLine line("kivra", placement, "event", op);
  if (!extraKey.empty()) line.str(extraKey, extraValue);
  line.write(runtime_);
  // A listener removed by an earlier one in this round hears nothing.
  std::vector<KivraListener*> now = listeners_;
  for (KivraListener* l : now) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
  }
}

// A null or already registered listener is traced but not added, so nobody hears an event twice.
// The list holds plain pointers and owns nothing: a listener must be removed before it is deleted.
void TestAdNetworks::addListener(KivraListener* listener) {
  AdLine("kivra", {}, "call", "addListener").write(runtime_);
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TestAdNetworks::removeListener(KivraListener* listener) {
  AdLine("kivra", {}, "call", "removeListener").write(runtime_);
  std::erase(listeners_, listener);
}

// Only the first call counts; later ones are traced and change nothing, not even a refusal.
// NotReady has no branch below, so it queues no event, and a refused child audience takes
// precedence over Fill and Fail.
void TestAdNetworks::initialize(const std::string& gameId, bool testMode, bool childAudience) {
  AdLine("kivra", {}, "call", "initialize")
      .str("gameId", gameId)
      .boolean("testMode", testMode)
      .boolean("childAudience", childAudience)
      .write(runtime_);
  if (kivraInitialized_) return;
  kivraInitialized_ = true;
  kivraReadyAt_ = now_ + config_.loadDelay;
  if (!childAudience && config_.kivra != AdMode::None) {
    kivraRefused_ = true;
    queue(config_.loadDelay, [this] {
      std::string message = kKivraRefused;
      kivraEvent(
          "error", {}, [&](KivraListener& l) { l.OnKivraAdsDidError(message); }, "message", message);
    });
  } else if (config_.kivra == AdMode::Fill) {
    queue(config_.loadDelay, [this] {
      // Only the default placement is announced. Other names become ready at the same moment
      // without an event, since placementReady() falls back to kivraReadyAt_ for them.
      std::string placement = defaultPlacement_;
      kivraEvent("ready", placement, [&](KivraListener& l) { l.OnKivraAdsReady(placement); });
    });
  } else if (config_.kivra == AdMode::Fail) {
    queue(config_.loadDelay, [this] {
      std::string message = config_.failMessage;
      kivraEvent(
          "error", {}, [&](KivraListener& l) { l.OnKivraAdsDidError(message); }, "message", message);
    });
  }
}

bool TestAdNetworks::placementReady(const std::string& placementId) const {
  if (!kivraInitialized_ || kivraRefused_ || config_.kivra != AdMode::Fill) return false;
  // The placement on screen is not ready again until it has closed and its new delay has run.
  if (shown_ && !shown_->ad && shown_->placement == placementId) return false;
  auto it = placementReadyAt_.find(placementId);
  // A placement that has been shown and closed has a time of its own; the rest use the one set at
  // initialisation, so showing one does not hold up another.
  double readyAt = it == placementReadyAt_.end() ? kivraReadyAt_ : it->second;
  return now_ >= readyAt - kTimeSlack;
}

bool TestAdNetworks::isReady(const std::string& placementId) {
  bool answer = placementReady(placementId);
  AdLine("kivra", placementId, "call", "isReady").boolean("answer", answer).write(runtime_);
  return answer;
}

void TestAdNetworks::show(const std::string& placementId) {
  AdLine("kivra", placementId, "call", "show").write(runtime_);
  if (config_.kivra == AdMode::None) return;  // a network that never answers
  // Any card on screen blocks the show, a primary ad's too. The refusal comes as a "finished"
  // event with result Failed, delivered by a pump and not from inside this call.
  if (!placementReady(placementId) || shown_) {
    queue(0.0, [this, placementId] {
      kivraEvent(
          "finished", placementId, [&](KivraListener& l) { l.OnKivraAdsDidFinish(placementId, ShowResult::Failed); },
          "result", showResultName(ShowResult::Failed));
    });
    return;
  }
  FullScreen screen;
  screen.placement = placementId;
  open(std::move(screen));
  queue(0.0, [this, placementId] {
    kivraEvent("started", placementId, [&](KivraListener& l) { l.OnKivraAdsDidStart(placementId); });
  });
}

}  // namespace bw::ads
