// AdmobNative: fills an authored panel with a native ad of the primary
// network (icon, picture, AdChoices logo, headline, call to action,
// advertiser). It asks for an ad every two seconds, from half a second after
// its scene starts, until one arrives; a failed load hides the panel content
// again. It works on its own: nothing calls it, and it does not use the ad
// controller. It is the one place the game initialises the primary network.
//
// The panel's elements are authored objects, named by the fields below; the
// defaults are the names the authored panel uses.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/primary_ads.h"
#include "platform/core/script.h"

namespace bw {

class AdmobNative : public Script<AdmobNative> {
 public:
  static constexpr std::string_view kClassName = "AdmobNative";
  static auto methods() {
    static const Method<AdmobNative> table[] = {method("Requestnative", &AdmobNative::Requestnative)};
    return std::span(table);
  }
  static auto fields() {
    using C = AdmobNative;
    static const Field<C> table[] = {
        field("AppId", &C::AppId),
        field("NativeAdId", &C::NativeAdId),
        field("adIcon", &C::adIcon),
        field("BodyImage", &C::BodyImage),
        field("adChoices", &C::adChoices),
        field("adHeadline", &C::adHeadline),
        field("adCallToAction", &C::adCallToAction),
        field("adAdvertiser", &C::adAdvertiser),
        field("NativePanelChild", &C::NativePanelChild),
    };
    return std::span(table);
  }
  // The default element names; a scene that renames an element sets its field.
  static auto lookups() {
    using N = Needs;
    static const Lookup table[] = {
        {"adIcon", N::RawImage},         {"BodyImage", N::RawImage},  {"adChoices", N::RawImage},
        {"adHeadline", N::Text},         {"adCallToAction", N::Text}, {"adAdvertiser", N::Text},
        {"NativePanelChild", N::Object},
    };
    return std::span(table);
  }

  /// The native panel created last in this run (its GameContext holds it).
  static AdmobNative*& Instance();

  AdmobNative();
  void awake() override;
  void start() override;
  void onDestroy() override;

  void Requestnative();
  ads::AdRequest AdRequestBuild() const;
  void HandleOnUnifiedNativeAdLoaded(const ads::AdSender& sender, const ads::NativeAdEventArgs& args);
  void HandleNativeAdFailedToLoad(const ads::AdSender& sender, const ads::AdErrorEventArgs& args);
  void DisplayAd(const std::shared_ptr<ads::NativeAd>& ad);

  // Settings, authored with the panel.
  std::string AppId;
  std::string NativeAdId;
  // The panel's elements, by object name.
  std::string adIcon = "adIcon";
  std::string BodyImage = "BodyImage";
  std::string adChoices = "adChoices";
  std::string adHeadline = "adHeadline";
  std::string adCallToAction = "adCallToAction";
  std::string adAdvertiser = "adAdvertiser";
  std::string NativePanelChild = "NativePanelChild";

  /// The last native ad that loaded.
  std::shared_ptr<ads::NativeAd> adNative;

 private:
  std::unique_ptr<ads::AdLoader> loader_;  // the latest; answers to older ones still arrive
  std::shared_ptr<int> alive_;             // handlers hear nothing once the panel is gone
};

}  // namespace bw
