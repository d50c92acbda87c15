// Reading the test networks' modes from their text form.
//
// PLATFORM: any; plain C++.
#include "platform/ads/test_network_config.h"

#include <optional>

namespace bw::ads {
namespace {

// The result is a view into the caller's text, so nothing is copied and it is valid only as long
// as that text. A blank-only string comes back empty. Line breaks are not stripped.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Names match exactly, lower case only. "notready" is accepted here for any caller; parseAdModes
// is what limits it to kivra.
std::optional<AdMode> modeNamed(std::string_view s) {
  if (s == "fill") return AdMode::Fill;
  if (s == "fail") return AdMode::Fail;
  if (s == "none") return AdMode::None;
  if (s == "notready") return AdMode::NotReady;
  return std::nullopt;
}

// The pointer leads into `c` itself, so writing through it sets that kind's mode, and comparing it
// with `&c.kivra` tells which kind was named.
AdMode* kindNamed(std::string_view s, TestNetworkConfig& c) {
  if (s == "banner") return &c.banner;
  if (s == "interstitial") return &c.interstitial;
  if (s == "rewarded") return &c.rewarded;
  if (s == "rewardedInterstitial") return &c.rewardedInterstitial;
  if (s == "native") return &c.native;
  if (s == "kivra") return &c.kivra;
  return nullptr;
}

constexpr const char* kModes = "fill, fail or none; kivra also notready";
constexpr const char* kKinds = "banner, interstitial, rewarded, rewardedInterstitial, native or kivra";

}  // namespace

const char* adModeName(AdMode mode) {
  switch (mode) {
    case AdMode::Fill:
      return "fill";
    case AdMode::Fail:
      return "fail";
    case AdMode::None:
      return "none";
    case AdMode::NotReady:
      return "notready";
  }
  // Reached only by a value outside the enumerators.
  return "fill";
}

bool parseAdModes(std::string_view text, TestNetworkConfig& out, std::string& error) {
  // All changes go to a copy, so a refusal halfway leaves `out` as it was. The copy starts from
  // the present modes, so a kind the text does not name keeps its own.
  TestNetworkConfig c = out;
  if (trim(text).empty()) {
    error = std::string("ad modes are empty: give ") + kModes + ", or KIND=MODE,...";
    return false;
  }
  bool first = true;
  size_t start = 0;
  // The `<=` lets a trailing comma be seen: in "fail," the second round starts at 5, the text's
  // length, finds an empty part and refuses it.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view part = trim(text.substr(start, comma - start));
    start = comma + 1;
    if (part.empty()) {
      error = "ad modes \"" + std::string(text) + "\" have an empty part";
      return false;
    }
    size_t eq = part.find('=');
    if (eq == std::string_view::npos) {
      // A bare mode sets every kind, and only as the first part.
      std::optional<AdMode> m = modeNamed(part);
      if (!m) {
        error = "unknown ad mode \"" + std::string(part) + "\" (" + kModes + ", or KIND=MODE,...)";
        return false;
      }
      if (*m == AdMode::NotReady) {
        error = "ad mode notready is for kivra only: kivra=notready";
        return false;
      }
      // A bare mode overwrites all six kinds, so a later one would silently undo the parts before
      // it. In "fail,banner=fill" the first part sets every kind to Fail, then the second changes
      // only the banner.
      if (!first) {
        error = "ad mode \"" + std::string(part) + "\" for every kind must come first";
        return false;
      }
      c.banner = c.interstitial = c.rewarded = c.rewardedInterstitial = c.native = c.kivra = *m;
    } else {
      std::string_view kind = trim(part.substr(0, eq));
      std::string_view mode = trim(part.substr(eq + 1));
      AdMode* slot = kindNamed(kind, c);
      if (!slot) {
        error = "unknown ad kind \"" + std::string(kind) + "\" (" + kKinds + ")";
        return false;
      }
      std::optional<AdMode> m = modeNamed(mode);
      // The slot's address identifies the kind, so "banner=notready" gets the same refusal as a
      // misspelt mode.
      if (!m || (*m == AdMode::NotReady && slot != &c.kivra)) {
        error = "ad kind " + std::string(kind) + ": unknown mode \"" + std::string(mode) + "\" (" + kModes + ")";
        return false;
      }
      *slot = *m;
    }
    first = false;
    if (comma == text.size()) break;
  }
  out = c;
  return true;
}

}  // namespace bw::ads
