// Authored hit areas: a box or a circle in the object's own units, which may
// reach well past a small sprite. A circle takes presses inside its rim and
// not in the corners of the square around it; it grows, squashes and turns
// with the object and its parents; the dump gives the world box around it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/script.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// Every sprite is a small dot; the colliders are much larger than the art.
const char* kScene = R"({
  "name": "Circles",
  "camera": { "halfHeight": 3 },
  "objects": [
    { "name": "disc", "pos": [0, 0], "sprite": { "image": "dot.svg", "size": [0.4, 0.4], "order": 1 },
      "collider": { "radius": 1 } },
    { "name": "big", "pos": [3, 0], "scale": [2, 2], "children": [
      { "name": "grown", "sprite": { "image": "dot.svg", "size": [0.2, 0.2], "order": 1 },
        "collider": { "radius": 0.5, "offset": [0.5, 0] } } ] },
    { "name": "squashed", "pos": [-3, 0], "scale": [2, 1],
      "sprite": { "image": "dot.svg", "size": [0.2, 0.2], "order": 1 }, "collider": { "radius": 0.5 } },
    { "name": "turned", "pos": [-3, 2], "scale": [2, 1], "rot": 90,
      "sprite": { "image": "dot.svg", "size": [0.2, 0.2], "order": 1 }, "collider": { "radius": 0.5 } },
    { "name": "behind", "pos": [0, -2], "sprite": { "image": "dot.svg", "size": [2, 2], "order": 1 },
      "collider": "sprite" },
    { "name": "front", "pos": [0, -2], "sprite": { "image": "dot.svg", "size": [0.2, 0.2], "order": 5 },
      "collider": { "radius": 0.6 } }
  ]})";

// One press point in world units with the name of the object that must take it.
struct HitCase {
  Vec2 world;
  const char* hit;  // what hitTest must return, or nullptr
  const char* why;
};

// The numbers sit close to the rims. For the disc of radius 1, (0.7, 0.7) is 0.99 from the centre
// and (0.75, 0.75) is 1.06. The point at y = -0.98 also stays just above the top of "behind" at y
// = -1. For "front" with radius 0.6, (0.5, -2.5) is 0.71 from its centre but still inside the 2 by
// 2 sprite behind it.
const HitCase kCases[] = {
    {{0.7f, 0.7f}, "disc", "just inside the rim, far past the sprite"},
    {{0.75f, 0.75f}, nullptr, "in the corner of the square round the circle"},
    {{0.0f, -0.98f}, "disc", "straight below the centre, near the rim"},
    {{4.95f, 0.0f}, "grown", "the parent's scale doubles radius and offset: centre (4, 0), radius 1"},
    {{3.05f, 0.0f}, "grown", "the near side of the grown circle"},
    {{4.0f, 1.05f}, nullptr, "just over the grown circle"},
    {{-3.95f, 0.0f}, "squashed", "an uneven scale stretches it along x"},
    {{-3.0f, 0.55f}, nullptr, "and keeps it short along y"},
    {{-3.0f, 2.95f}, "turned", "turned a quarter, the long axis stands up"},
    {{-3.55f, 2.0f}, nullptr, "and the short one lies across"},
    {{0.5f, -2.0f}, "front", "a circle in front takes the press within its rim"},
    {{0.5f, -2.5f}, "behind", "outside the rim the sprite behind gets it"},
};

class CircleCollider : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<test::SimRun>(std::vector<std::string>{kScene}, registry_);
    run_->frames(1);
  }
  Runtime& rt() { return run_->rt(); }
  // An empty hit becomes a text of its own, so hits and misses are compared alike and a failure
  // prints names instead of ids.
  std::string nameOf(ObjectId id) { return id.isNull() ? "(nothing)" : rt().get(id)->name; }

  // Declared before run_, which is built with it: members are destroyed in reverse order, so the
  // registry outlives the run.
  ScriptRegistry registry_;
  std::unique_ptr<test::SimRun> run_;
};

TEST_F(CircleCollider, EachPointHitsWhatTheCircleCovers) {
  for (const HitCase& c : kCases) {
    SCOPED_TRACE(std::string(c.why) + " at (" + std::to_string(c.world.x) + ", " + std::to_string(c.world.y) + ")");
    EXPECT_EQ(nameOf(rt().hitTest(c.world)), c.hit ? c.hit : "(nothing)");
  }
}

// The four numbers after "hit": in the dump entry of `name`.
Rect dumpedHit(const std::string& dump, const std::string& name) {
  size_t at = dump.find("{\"name\":\"" + name + "\"");
  EXPECT_NE(at, std::string::npos) << name;
  // The hit box is written before "components" within an entry. A "hit" found after that point
  // belongs to a later object, so it counts as missing here.
  size_t end = dump.find("\"components\"", at);
  size_t hit = dump.find("\"hit\":[", at);
  if (at == std::string::npos || hit == std::string::npos || hit > end) {
    ADD_FAILURE() << name << " has no hit box in the dump";
    return {};
  }
  // Skips the 7 characters of "hit":[ with its quotes, to land on the first number.
  const char* p = dump.c_str() + hit + 7;
  char* next = nullptr;
  float v[4];
  for (float& f : v) {
    f = std::strtof(p, &next);
    // After the fourth number this steps past the closing bracket instead, which does no harm as
    // nothing more is read.
    p = next + 1;  // past the comma
  }
  return {v[0], v[1], v[2], v[3]};
}

TEST_F(CircleCollider, TheDumpBoxesEachHitArea) {
  // The boxes follow from scale and turn: "squashed" has radius 0.5 scaled by (2, 1), so it
  // reaches 1 along x and 0.5 along y from (-3, 0). "turned" has the same shape a quarter round,
  // so about (-3, 2) it reaches 0.5 along x and 1 along y.
  struct Want {
    const char* name;
    Rect hit;
  } wants[] = {
      {"disc", {-1, -1, 1, 1}},         {"grown", {3, -1, 5, 1}},    {"squashed", {-4, -0.5f, -2, 0.5f}},
      {"turned", {-3.5f, 1, -2.5f, 3}}, {"behind", {-1, -3, 1, -1}},  // a sprite collider is its drawn rectangle
  };
  std::string dump = rt().dumpJson();
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    Rect got = dumpedHit(dump, w.name);
    EXPECT_NEAR(got.minX, w.hit.minX, 1e-4f);
    EXPECT_NEAR(got.minY, w.hit.minY, 1e-4f);
    EXPECT_NEAR(got.maxX, w.hit.maxX, 1e-4f);
    EXPECT_NEAR(got.maxY, w.hit.maxY, 1e-4f);
  }
  size_t big = dump.find("{\"name\":\"big\"");
  ASSERT_NE(big, std::string::npos);
  // Cut at the next object's entry, because the child "grown" does have a hit box and would be
  // found otherwise. Searching from big + 1 keeps the entry from matching its own start.
  std::string bigEntry = dump.substr(big, dump.find("{\"name\":", big + 1) - big);
  EXPECT_EQ(bigEntry.find("\"hit\""), std::string::npos) << "an object without a collider has no hit box";
}

// Puts the collider text unquoted into a scene with one object, so a case can pass a JSON string
// or an object. Returns the loader's message, which is empty when the scene loads.
std::string loadError(const std::string& collider) {
  test::SceneFolder folder(
      {R"({"name": "X", "objects": [{"name": "a", "sprite": {"image": "dot.svg"}, "collider": )" + collider + "}]}"});
  return test::loadErrorOf(folder.path(), ScriptRegistry{});
}

TEST(ColliderFile, ABadShapeIsRefusedWithItsReason) {
  struct Case {
    const char* collider;
    const char* message;  // empty: it loads
  } cases[] = {
      {R"({"radius": 0.8, "offset": [0.1, 0]})", ""},
      {R"({"size": [1.5, 1.5], "offset": [0, 0.2]})", ""},
      {R"("sprite")", ""},
      {R"({"radius": 0})", "collider radius must be above 0"},
      {R"({"radius": -1})", "collider radius must be above 0"},
      {R"({"radius": "big"})", "collider radius must be a number"},
      {R"({"size": [1, 1], "radius": 1})", "collider has both a size and a radius"},
      {R"({"offset": [1, 1]})", "collider has no size or radius"},
      {R"({"radius": 1, "centre": [0, 0]})", "unknown collider setting \"centre\""},
      {R"("circle")", "collider must be \"sprite\", {\"size\": [w, h]} or {\"radius\": r}"},
  };
  for (const Case& c : cases) {
    std::string got = loadError(c.collider);
    // The whole message is compared, so the file and object named in front of the reason are
    // checked along with it.
    std::string want = *c.message ? std::string("scene scene0.json: object \"a\": ") + c.message : "";
    EXPECT_EQ(got, want) << c.collider;
  }
}

}  // namespace
}  // namespace bw
