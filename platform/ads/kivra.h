// The second ad network's SDK, Kivra, as the game uses it.
//
// PLATFORM: any; plain C++. Calls go to the Kivra network the app installed
//   (ad_networks.h), or, with none installed, to one that is never ready.
// MODEL: after initialisation the network gets its placements ready by
//   itself; the game asks whether a placement (the default one, or one by
//   id) is ready and shows it. Outcomes come to listeners, on the main
//   thread between frames.
// AUDIENCE: Bus Workshop is for children of 3 to 7, so the platform always
//   initialises Kivra for a child audience; the game's call does not say so.
#pragma once

#include <string>

namespace bw::ads {

// How a show ended, with the network's own numbers.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

/// "failed", "skipped", "finished".
const char* showResultName(ShowResult result);

// Hears every placement's news. A listener must remove itself before it goes.
class KivraListener {
 public:
  virtual ~KivraListener() = default;
  virtual void OnKivraAdsReady(const std::string& surfacingId) = 0;
  virtual void OnKivraAdsDidError(const std::string& message) = 0;
  virtual void OnKivraAdsDidStart(const std::string& surfacingId) = 0;
  virtual void OnKivraAdsDidFinish(const std::string& surfacingId, ShowResult showResult) = 0;
};

// The calls the game makes.
struct Kivra {
  static void addListener(KivraListener* listener);
  static void removeListener(KivraListener* listener);
  /// Initialises the network for a child audience.
  static void initialize(const std::string& gameId, bool testMode);
  /// Whether the default placement is ready.
  static bool isReady();
  static bool isReady(const std::string& placementId);
  /// Show the default placement (the network reports a show that cannot happen).
  static void show();
  static void show(const std::string& placementId);
};

// What a Kivra network implements.
class KivraNetwork {
 public:
  virtual ~KivraNetwork() = default;
  virtual void addListener(KivraListener* listener) = 0;
  virtual void removeListener(KivraListener* listener) = 0;
  /// `childAudience`: the players are children; the network serves only
  /// what is fit for them.
  virtual void initialize(const std::string& gameId, bool testMode, bool childAudience) = 0;
  virtual const std::string& defaultPlacement() const = 0;
  virtual bool isReady(const std::string& placementId) = 0;
  virtual void show(const std::string& placementId) = 0;
};

}  // namespace bw::ads
