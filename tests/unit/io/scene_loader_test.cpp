// The loader refuses bad scene files with a message that names the file,
// the object and the problem, and the programs exit with code 3.
#include "platform/io/scene_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/script.h"
#include "platform/io/clips.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// A script with one whole-number and one text field, which loadError registers so that scenes can
// name it. The cases below use it to reach the field errors: "three" for count has the wrong type,
// and "cuont" matches no entry of the table.
class Field3 : public Script<Field3> {
 public:
  static constexpr std::string_view kClassName = "Field3";
  // The table is static because the span only points at it and must stay valid after the return.
  static auto fields() {
    static const Field<Field3> table[] = {field("count", &Field3::count), field("label", &Field3::label)};
    return std::span(table);
  }
  int32_t count = 0;
  std::string label;
};

// Writes the scenes to a folder of their own, loads it and returns the loader's message, or an
// empty string when the load succeeds. Scenes are known by their place in the list: the first is
// scene0.json, the second scene1.json. A null buildJson leaves the folder's build table as the
// fixture made it.
std::string loadError(const std::vector<std::string>& scenes, const char* buildJson = nullptr) {
  test::SceneFolder folder(scenes);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader reads it. Opening it this way replaces whatever build.json held.
  if (buildJson) std::ofstream(folder.path() / "scenes" / "build.json") << buildJson;
  ScriptRegistry reg;
  reg.add<Field3>();
  return test::loadErrorOf(folder.path(), reg);
}

// Pastes the object text in as it stands, so several objects need their own commas. An empty
// string gives a valid scene with no objects.
std::string scene(const std::string& objects) { return R"({"name": "X", "objects": [)" + objects + "]}"; }

TEST(SceneLoader, MalformedScenesNameFileObjectAndProblem) {
  struct Case {
    std::string json;
    std::string message;
  } cases[] = {
      {R"({"name": "X", "objects": [ {"name": "a",, } ]})", "scene scene0.json:1: bad JSON"},
      {scene(R"({"name": "hammer1", "Spirte": {}})"),
       "scene scene0.json: object \"hammer1\": unknown component \"Spirte\""},
      {scene(R"({"name": "hammer1", "sprite": {"image": "hamer.svg"}})"),
       "scene scene0.json: object \"hammer1\": sprite \"hamer.svg\" not found"},
      {scene(R"({"name": "a", "pos": "left"})"), "scene scene0.json: object \"a\": pos must be [x, y] or [x, y, z]"},
      {scene(R"({"name": "a", "sprite": {"image": "dot.svg", "order": 1.5}})"),
       "scene scene0.json: object \"a\": sprite order must be a whole number"},
      {scene(R"({"name": "a", "scripts": ["Nobody"]})"), "scene scene0.json: object \"a\": unknown script \"Nobody\""},
      {scene(R"({"name": "a", "scripts": [{"class": "Field3", "fields": {"count": "three"}}]})"),
       "scene scene0.json: object \"a\": script Field3: field \"count\" expects a whole number"},
      {scene(R"({"name": "a", "scripts": [{"class": "Field3", "fields": {"cuont": 3}}]})"),
       "scene scene0.json: object \"a\": script Field3: field \"cuont\" unknown field \"cuont\""},
      {scene(R"({"name": "a", "sound": {"clip": "no_such_clip"}})"),
       "scene scene0.json: object \"a\": sound clip \"no_such_clip\" not found"},
      {scene(R"({"name": "spray", "particles": {"stopAt": ["bus"]}})"),
       "scene scene0.json: object \"spray\": particles stopAt must be"},
      {scene(R"({"name": "a", "button": {"message": "go"}})"),
       "scene scene0.json: object \"a\": button needs a sprite"},
      {scene(R"({"tag": "x"})"), "scene scene0.json: an object has no name"},
      {scene(R"({"name": "btn", "sprite": {"image": "dot.svg", "frames": {"on": "dto.svg"}}})"),
       "scene scene0.json: object \"btn\": sprite \"dto.svg\" not found"},
      {scene(R"({"name": "btn", "sprite": {"image": "dot.svg", "frames": ["dot.svg"]}})"),
       "scene scene0.json: object \"btn\": sprite frames must be an object of frame names and images"},
      {scene(R"({"name": "btn", "sprite": {"image": "dot.svg", "frames": {"on": 3}}})"),
       "scene scene0.json: object \"btn\": sprite frame \"on\" must be"},
      {R"({"name": "X", "objects": [], "paths": {"p": [[0, 0]]}})",
       "scene scene0.json: path \"p\" needs at least two points"},
  };
  for (const Case& c : cases) {
    std::string got = loadError({c.json});
    // Searching back from position 0 can match only at the start, so this is a prefix test: a case
    // may leave off the message's tail, as "bad JSON" does. A scene that loads by mistake gives an
    // empty string and fails here too.
    EXPECT_EQ(got.rfind(c.message, 0), 0u) << "got: " << got << "\nwanted: " << c.message;
  }
}

TEST(SceneLoader, BuildTableIndicesRunFromZeroWithoutRepeats) {
  std::string ok = scene("");
  EXPECT_EQ(
      loadError({ok, ok}, R"({"scenes": [{"index": 0, "file": "scene0.json"}, {"index": 0, "file": "scene1.json"}]})"),
      "scene build.json: build index 0 is listed twice");
  // Indices 0 and 2 leave a gap, and the message names the absent 1.
  EXPECT_EQ(
      loadError({ok, ok}, R"({"scenes": [{"index": 0, "file": "scene0.json"}, {"index": 2, "file": "scene1.json"}]})"),
      "scene build.json: build index 1 is missing");
  EXPECT_EQ(
      loadError({ok}, R"({"scenes": [{"index": 0, "file": "gone.json"}]})").rfind("scene gone.json: file not found", 0),
      0u);
  // The same two scenes load under the folder's own table, so the refusals above come from the
  // indices alone.
  EXPECT_EQ(loadError({ok, ok}), "");
}

TEST(SceneLoader, AProgramGivenABadSceneExitsWithThree) {
  test::SceneFolder folder({scene(R"({"name": "hammer1", "Spirte": {}})")});
  std::string out;
  int code = test::runCommand(test::simBinary() + " --seconds 1 --assets " + folder.path().string(), out);
  EXPECT_EQ(code, 3);
  // Looked for anywhere in the output, since the program may print other text around the message.
  EXPECT_NE(out.find("object \"hammer1\": unknown component \"Spirte\""), std::string::npos) << out;
}

}  // namespace
}  // namespace bw
