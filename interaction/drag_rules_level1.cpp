// Level 1's rules (scene index 2; actions on Scene_01). The sandpaper sands
// the scratches on its first use and the filler on its second, told apart by
// countSandPaper; the brush lays the filler in between. The hammer knocks
// out three dents in order. The tyre tool, then the wheel hammer, work on
// wheel 1 and then wheel 2; the new tyres go on in the opposite order.
#include "interaction/drag_rules.h"
#include "state/scenes.h"

namespace bw {
namespace {

using On = RuleGuard::On;

constexpr float kStep = 0.003f;       // alpha per working frame: 300 frames, 5 s at 60 fps
constexpr float kFadeOutDone = 0.1f;  // a fade-out is done at or below this alpha
constexpr float kFadeInDone = 0.9f;   // a fade-in is done at or above this alpha

DragRule rule(const char* tool, const char* area, RuleGuard guard, bool fade) {
  DragRule r;
  r.tool = tool;
  r.area = area;
  r.guard = guard;
  r.fade = fade;
  return r;
}

DragRule instant(const char* tool, const char* area, RuleGuard guard, const char* indicator, const char* action) {
  DragRule r = rule(tool, area, guard, false);
  r.completion = {hide(indicator), removeDrag(), stopTweens()};
  r.action = action;
  return r;
}

std::vector<DragRule> makeRules() {
  std::vector<DragRule> rules;
  // 1. First sanding: the scratches go, bare metal comes up.
  DragRule sandScratches = rule("sandPaper2", "rect1", {On::CountSandPaper, 1}, true);
  sandScratches.progress = {"scratches", -kStep};
  sandScratches.threshold = kFadeOutDone;
  sandScratches.companions = {{"afterScratches", +kStep}};
  sandScratches.sound = "sandPaperSound";
  sandScratches.completion = {hide("ind1"), layer("scratches", 0.0f), layer("afterScratches", 1.0f), removeDrag()};
  sandScratches.action = "scratches";
  rules.push_back(sandScratches);
  // 2. Second sanding: the filler is smoothed away, the sanded filler comes up.
  DragRule sandFiller = rule("sandPaper2", "rect1", {On::CountSandPaper, 2}, true);
  sandFiller.progress = {"fillerLayer", -kStep};
  sandFiller.threshold = kFadeOutDone;
  sandFiller.companions = {{"afterFiller", +kStep}};
  sandFiller.sound = "sandPaperSound";
  sandFiller.completion = {hide("ind1"), layer("fillerLayer", 0.0f), layer("afterFiller", 1.0f), removeDrag()};
  sandFiller.action = "afterFiller";
  rules.push_back(sandFiller);
  // 3. The brush lays the filler on.
  DragRule brush = rule("brush2", "rect1", {}, true);
  brush.progress = {"fillerLayer", +kStep};
  brush.threshold = kFadeInDone;
  brush.sound = "brushSound";
  brush.completion = {hide("ind1"), layer("fillerLayer", 1.0f), removeDrag()};
  brush.action = "fillerLayer";
  rules.push_back(brush);
  // 4-6. Three dents, in order.
  rules.push_back(instant("hammer3", "rectIndRed1", {On::CountHammer, 0}, "indRed1", "hammer1"));
  rules.push_back(instant("hammer3", "rectIndRed2", {On::CountHammer, 1}, "indRed2", "hammer2"));
  rules.push_back(instant("hammer3", "rectIndRed3", {On::CountHammer, 2}, "indRed3", "hammer3"));
  // 7-10. Screws, then wheels: wheel 1 first, wheel 2 next.
  rules.push_back(instant("tyreTool2", "rectTyre1", {On::CountTyreTool, 1}, "ind3", "openScrew1"));
  rules.push_back(instant("tyreTool2", "rectTyre2", {On::CountTyreTool, 2}, "ind4", "openScrew2"));
  rules.push_back(instant("hammer4", "rectTyre1", {On::CountTyreTool, 1}, "ind3", "openTyre1"));
  rules.push_back(instant("hammer4", "rectTyre2", {On::CountTyreTool, 2}, "ind4", "openTyre2"));
  // 11-12. New tyres: the first to wheel 2's place, the second to wheel 1's.
  rules.push_back(instant("newTyre1", "rectTyre2", {}, "ind4", "placeNewTyre1"));
  rules.push_back(instant("newTyre2", "rectTyre1", {}, "ind3", "placeNewTyre2"));
  return rules;
}

}  // namespace

const RuleSet& level1Rules() {
  static const std::vector<DragRule> rules = makeRules();
  static const RuleSet set{scenes::kLevel1, "Scene_01", rules};
  return set;
}

}  // namespace bw
