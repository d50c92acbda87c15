// The draw list: what a frame shows and in which order. Higher sorting order
// is in front, ties keep scene order, particles sort at their own order among
// the sprites, and nothing inactive is drawn.
#include "platform/media/draw_list.h"

#include <gtest/gtest.h>

#include "tests/unit/media/media_fixture.h"

namespace bw {
namespace {

// Two ties test scene order: first and second share order 1, puff and label share order 2. The
// objects that must not be drawn have order 9, so one that slipped through would show up at the
// end of the list.
const char* kScene = R"({
  "name": "Order",
  "objects": [
    { "name": "back", "sprite": { "image": "dot.svg", "order": 3 } },
    { "name": "first", "sprite": { "image": "dot.svg", "order": 1 } },
    { "name": "second", "sprite": { "image": "dot.svg", "order": 1 } },
    { "name": "puff", "pos": [0, 0],
      "particles": { "sprite": "dot.svg", "burst": 3, "lifetime": 5, "speed": 0, "order": 2 } },
    { "name": "label", "scale": [2, 2], "text": { "text": "Hi", "size": 0.4, "order": 2 } },
    { "name": "off", "active": false, "sprite": { "image": "dot.svg", "order": 9 } },
    { "name": "parentOff", "active": false, "children": [
      { "name": "childOfOff", "sprite": { "image": "dot.svg", "order": 9 } } ] },
    { "name": "faraway", "pos": [40, 0], "sprite": { "image": "dot.svg", "order": 9 } }
  ]})";

// Turns draw items back into object names by matching sceneOrder, which has to be unique per
// object or an item would yield several names. Particles carry their emitter's sceneOrder, so a
// burst of three gives "puff" three times.
std::vector<std::string> namesOf(const Runtime& rt, const std::vector<DrawItem>& items) {
  std::vector<std::string> out;
  for (const DrawItem& item : items) {
    for (ObjectId id : rt.objects()) {
      if (rt.get(id)->sceneOrder == item.sceneOrder) out.push_back(rt.get(id)->name);
    }
  }
  return out;
}

TEST(DrawList, BackToFrontBySortingOrderThenSceneOrder) {
  ScriptRegistry registry;
  test::SimRun run({kScene}, registry);
  run.frames(1);
  // The burst appears only once played. With a lifetime of 5 and speed 0, all three particles are
  // still alive and in place after the next frame.
  run.rt().find("puff").playParticles();
  run.frames(1);
  std::vector<DrawItem> items;
  // faraway is active but sits at x 40, outside the visible rectangle passed here, so it is left
  // out.
  buildDrawList(run.rt(), visibleWorld(run.rt().camera()), {}, items);
  std::vector<std::string> want = {"first", "second", "puff", "puff", "puff", "label", "back"};
  EXPECT_EQ(namesOf(run.rt(), items), want);
  EXPECT_EQ(items[2].kind, DrawItem::Kind::Particle);
  EXPECT_EQ(items[5].kind, DrawItem::Kind::Text);
  EXPECT_FLOAT_EQ(items[5].capHeight, 0.8f);  // text size 0.4 at scale 2
}

// No frame runs between the changes and the build, so the list must read the current object state.
// first moves from 1 to 4 and passes back at 3; childOfOff is itself active and needs only its
// parent switched on. puff is missing because it was never played.
TEST(DrawList, ChangingOrderAtRunTimeReordersTheNextFrame) {
  ScriptRegistry registry;
  test::SimRun run({kScene}, registry);
  run.frames(1);
  run.rt().find("first").setSortingOrder(4);
  run.rt().find("parentOff").setActive(true);
  std::vector<DrawItem> items;
  buildDrawList(run.rt(), visibleWorld(run.rt().camera()), {}, items);
  std::vector<std::string> want = {"second", "label", "back", "first", "childOfOff"};
  EXPECT_EQ(namesOf(run.rt(), items), want);
}

// One age of the particle with the width and colour expected then; fade goes into fadeToEnd.
struct LookCase {
  float age;
  bool fade;
  float size;
  Color color;
};

// Width runs straight from 0.4 to 0, so age 1 of 2 gives 0.2, and the aspect of 0.5 makes the
// height 0.1. Red stays 1 and blue is expected to match green, so green and alpha are enough to
// check the blend. Without fade the particle keeps its own colour.
TEST(ParticleLook, SizeAndColourOverLife) {
  ParticleSettings s;
  s.sizeStart = 0.4f;
  s.sizeEnd = 0.0f;
  s.colorEnd = {1.0f, 1.0f, 1.0f, 0.0f};
  Particle p;
  p.life = 2.0f;
  p.color = {1.0f, 0.0f, 0.0f, 1.0f};
  const LookCase cases[] = {
      {0.0f, true, 0.4f, {1.0f, 0.0f, 0.0f, 1.0f}},
      {1.0f, true, 0.2f, {1.0f, 0.25f, 0.25f, 0.75f}},  // the colour blend is eased in: a quarter at half life
      {2.0f, true, 0.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
      {1.0f, false, 0.2f, {1.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const LookCase& c : cases) {
    s.fadeToEnd = c.fade;
    p.age = c.age;
    ParticleLook look = particleLook(s, p, 0.5f);
    EXPECT_FLOAT_EQ(look.width, c.size) << "age " << c.age;
    EXPECT_FLOAT_EQ(look.height, c.size * 0.5f) << "age " << c.age;
    EXPECT_FLOAT_EQ(look.color.g, c.color.g) << "age " << c.age;
    EXPECT_FLOAT_EQ(look.color.a, c.color.a) << "age " << c.age;
  }
}

TEST(ParticleLook, FlutterAndTwinkleStayWithinTheirRange) {
  ParticleSettings s;
  // Equal start and end sizes and no fade leave flutter and twinkle as the causes of any change in
  // width or alpha.
  s.sizeStart = s.sizeEnd = 1.0f;
  s.fadeToEnd = false;
  s.flutter = 1.5f;
  s.twinkle = 4.0f;
  Particle p;
  p.life = 3.0f;
  for (float age = 0.0f; age < 3.0f; age += 0.01f) {
    p.age = age;
    ParticleLook look = particleLook(s, p, 1.0f);
    // The paper turns edge-on but never vanishes, and twinkling never hides it.
    EXPECT_GT(look.width, 0.05f);
    EXPECT_LE(look.width, 1.0f);
    EXPECT_GE(look.color.a, 0.5f);
    EXPECT_LE(look.color.a, 1.0f);
    // The sideways sway may reach 0.1 world units; the extra 1e-6 only absorbs float rounding.
    EXPECT_LE(std::fabs(look.center.x - p.pos.x), 0.1f + 1e-6f);
  }
}

}  // namespace
}  // namespace bw
