// How our offline test ad networks behave: per ad kind, fill, fail or no
// answer; the load delay; how long a full-screen test ad stays.
//
// PLATFORM: any; plain C++.
// TEXT FORM (simulator --ads, the game's "ads" setting): one mode for every
//   kind ("fill", "fail", "none"), or a comma list of KIND=MODE, optionally
//   led by a mode for the rest: "fail,banner=fill". Kinds: banner,
//   interstitial, rewarded, rewardedInterstitial, native, kivra. Kivra also
//   takes "notready". Spaces around the parts are allowed; anything else is
//   refused with a reason, never guessed.
#pragma once

#include <string>
#include <string_view>

namespace bw::ads {

enum class AdMode {
  Fill,      // every load succeeds after the delay
  Fail,      // every load fails after the delay, with the failure message
  None,      // loads are never answered
  NotReady,  // Kivra only: placements never get ready; a show fails at once
};

const char* adModeName(AdMode mode);

struct TestNetworkConfig {
  AdMode banner = AdMode::Fill;
  AdMode interstitial = AdMode::Fill;
  AdMode rewarded = AdMode::Fill;
  AdMode rewardedInterstitial = AdMode::Fill;
  AdMode native = AdMode::Fill;
  AdMode kivra = AdMode::Fill;

  double loadDelay = 0.5;   // seconds from a request to its answer
  double closeDelay = 2.0;  // seconds a full-screen ad plays before it can be closed (and counts as watched)
  double autoClose = 0.0;   // seconds after which a full-screen ad closes by itself; 0: only a tap closes it
  std::string failMessage = "No fill";
  // The pause option is an iOS one. Our desktop builds run the game on behind
  // a full-screen ad, as the network does everywhere else.
  bool pauseOptionApplies = false;
  std::string rewardType = "coins";
  double rewardAmount = 10.0;
};

/// Read the text form into the six modes of `out` (other members untouched).
/// Returns false with `error` saying what is wrong; `out` is then unchanged.
bool parseAdModes(std::string_view text, TestNetworkConfig& out, std::string& error);

}  // namespace bw::ads
