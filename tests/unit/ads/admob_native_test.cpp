// The native ad panel on a fixture scene: it asks every 2 s from 0.5 s while
// its content is hidden, fills the panel from the first ad that loads and
// asks no more, hides it again on a failure, and never asks when authored
// showing.
#include "ads/admob_native.h"

#include <gtest/gtest.h>

#include "tests/unit/ads/ads_test_support.h"

namespace bw {
namespace {

using test::adOps;
using test::count;
using test::frameOf;
using test::member;

// Runs the panel on its own fixture, where scene 0 has the content hidden and scene 1 has it
// showing. The tests choose how the network answers, move the clock, and read back the load
// requests from the trace and the panel's state from the scene objects. Timing matters: an ask at
// 0.5 s is answered by 1.2 s but not within 0.4 s, and several checks stop the clock inside that
// gap.
std::unique_ptr<test::SimRun> nativeRun(const std::string& ads, int scene = 0) {
  SimOptions o;
  o.assets = (test::fixtures() / "native").string();
  o.ads = ads;
  o.scene = scene;
  return std::make_unique<test::SimRun>(test::gameRegistry(), o, makeSimHooks());
}

// An object without a text component reads as an empty string. The pointer leads into the object's
// own data, so it is used at once and not kept.
std::string textOf(test::SimRun& run, const char* name) {
  const TextComponent* t = run.rt().find(name).data().text ? &*run.rt().find(name).data().text : nullptr;
  return t ? t->text : "";
}
// Unlike textOf, this assumes that the object has a raw image and must not be used on one without
// it.
std::string imageOf(test::SimRun& run, const char* name) { return run.rt().find(name).data().rawImage->image; }
bool shown(test::SimRun& run) { return run.rt().find("NativePanelChild").activeSelf(); }

// Frames run at 60 a second, so an ask at 0.5 s is frame 30. Answers are not traced under the
// "load" op, so a request that is answered still counts once.
std::vector<long> loadFrames(const Trace& trace) {
  std::vector<long> out;
  for (const std::string& line : test::traceLines(trace, "ad", {"\"kind\":\"native\"", "\"op\":\"load\""}))
    out.push_back(frameOf(line));
  return out;
}

TEST(NativePanel, WithLoadsFailingItAsksEveryTwoSecondsAndKeepsTheContentHidden) {
  auto run = nativeRun("native=fail");
  // The fourth ask falls at 6.5 s, so stopping at 6.9 s catches it in the trace while its answer
  // is still pending. That gives four loads but three failure lines.
  run->runUntil(6.9);
  // 0.5 s, then every 2 s: frames 30, 150, 270, 390.
  EXPECT_EQ(loadFrames(run->trace()), (std::vector<long>{30, 150, 270, 390}));
  EXPECT_FALSE(shown(*run));
  // The failure text is written to the headline even though the content around it stays hidden.
  EXPECT_EQ(textOf(*run, "adHeadline"), "Native ad failed to load: No fill");
  auto info = run->logs("info");
  EXPECT_EQ(count(info, "Native ad failed to load: No fill"), 3u) << "the fourth answer is still on its way";
  EXPECT_EQ(count(adOps(run->trace(), "call"), "primary - initialize"), 1u) << "the panel starts the network";
}

TEST(NativePanel, TheFirstAdFillsThePanelAndNoMoreAreAskedFor) {
  auto run = nativeRun("fill");
  run->runUntil(1.2);
  // Stops the test if no ad arrived, because the stored ad is dereferenced below.
  ASSERT_TRUE(shown(*run));
  EXPECT_EQ(imageOf(*run, "adIcon"), "ad_native_icon.svg");
  EXPECT_EQ(imageOf(*run, "BodyImage"), "ad_native_image.svg");
  EXPECT_EQ(imageOf(*run, "adChoices"), "ad_choices.svg");
  EXPECT_EQ(textOf(*run, "adHeadline"), "Bubble Bus Wash");
  EXPECT_EQ(textOf(*run, "adCallToAction"), "Play");
  EXPECT_EQ(textOf(*run, "adAdvertiser"), "Test advertiser");
  // Every element is registered with the ad, so the network sees taps on it.
  const ads::NativeAd& ad = *AdmobNative::Instance()->adNative;
  EXPECT_EQ(ad.iconObject(), run->rt().find("adIcon").id());
  EXPECT_EQ(ad.adChoicesObject(), run->rt().find("adChoices").id());
  EXPECT_EQ(ad.headlineObject(), run->rt().find("adHeadline").id());
  EXPECT_EQ(ad.callToActionObject(), run->rt().find("adCallToAction").id());
  EXPECT_EQ(ad.advertiserObject(), run->rt().find("adAdvertiser").id());
  EXPECT_EQ(ad.imageObjects(), std::vector<ObjectId>{run->rt().find("BodyImage").id()});
  // Further asks would have come at 2.5, 4.5, 6.5 and 8.5 s, so a timer left running would add
  // frames 150, 270, 390 and 510.
  run->runUntil(10.0);
  EXPECT_EQ(loadFrames(run->trace()), std::vector<long>{30});
  EXPECT_TRUE(shown(*run));
}

TEST(NativePanel, APanelAuthoredShowingNeverAsks) {
  auto run = nativeRun("fill", 1);
  // Long enough for the asks a hidden panel would make at 0.5, 2.5 and 4.5 s. The network is
  // started all the same.
  run->runUntil(6.0);
  EXPECT_TRUE(loadFrames(run->trace()).empty());
  EXPECT_EQ(count(adOps(run->trace(), "call"), "primary - initialize"), 1u);
}

TEST(NativePanel, AnAdWithoutPicturesShowsNothingThereAndFailsNothing) {
  // With "none" no load is answered, so the ad built below is the only one that can fill the
  // panel.
  auto run = nativeRun("none");
  run->frames(2);
  SceneObject body = run->rt().find("BodyImage");
  body.setRawImage("ad_picture.svg");  // what the panel showed before
  auto ad = std::make_shared<ads::NativeAd>(ads::NativeCreative{"", "", {}, "Headline", "Go", "Someone"});
  AdmobNative::Instance()->adNative = ad;
  AdmobNative::Instance()->DisplayAd(ad);
  EXPECT_TRUE(shown(*run));
  // The icon and the choices mark are overwritten with an empty name, while the body picture is
  // replaced only when the ad brings images.
  EXPECT_EQ(imageOf(*run, "adIcon"), "");
  EXPECT_EQ(imageOf(*run, "adChoices"), "");
  EXPECT_EQ(imageOf(*run, "BodyImage"), "ad_picture.svg") << "no images: the picture is left as it was";
  EXPECT_TRUE(ad->imageObjects().empty());
  EXPECT_EQ(textOf(*run, "adHeadline"), "Headline");
  // Two more frames let the panel run with its empty pictures before the logs are checked.
  run->frames(2);
  EXPECT_TRUE(run->logs("error").empty());
  EXPECT_TRUE(run->logs("warning").empty()) << "an empty element draws nothing, quietly";
}

TEST(NativePanel, AnswersAfterThePanelIsGoneReachNobody) {
  // A load under way when the scene changes answers into the void.
  auto run = nativeRun("fill");
  // The ask goes out at 0.5 s and the scene changes 0.1 s later, before the answer can arrive.
  // Running on to 2 s leaves time for it to come while the old panel no longer exists.
  run->input("at 0.6 load 1\n");
  run->runUntil(2.0);
  EXPECT_EQ(run->rt().sceneIndex(), 1);
  EXPECT_TRUE(shown(*run)) << "the new panel was authored showing and nothing touched it";
  EXPECT_TRUE(run->logs("error").empty());
}

}  // namespace
}  // namespace bw
