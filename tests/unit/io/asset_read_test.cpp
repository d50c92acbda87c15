// Reading the asset folder never throws, never reads without end and never
// leaves the folder: each fault found so far is a file in the fuzz corpus
// (tests/fuzz/corpus/scene), loaded here through the loader and through the
// simulator program, which must exit 3 naming the file, object and problem.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/assets.h"
#include "platform/io/bounded_file.h"
#include "platform/io/clips.h"
#include "platform/io/scene_loader.h"
#include "platform/io/sound_recipe.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// A temporary asset folder with one scene, scenes/<file>, and whatever a
// test puts in its sprites/ and sounds/; the game's assets fill the rest.
class AssetFolder {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps folders
  // within one process apart.
  AssetFolder() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("bw-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "sprites");
    fs::create_directories(dir_ / "sounds");
  }
  // Removal uses the error_code form, which reports a failure instead of throwing; an exception
  // leaving a destructor would end the program.
  ~AssetFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Writes the scene and a build table that lists it as the only entry, index 0. Calling it again
  // replaces the table, so one folder can serve many cases in turn. Both streams are temporaries
  // that close at the end of their statement, so the files are complete before a load. The file
  // name goes into the JSON unescaped and must not contain quotes or backslashes.
  void scene(const std::string& file, const std::string& json) {
    std::ofstream(dir_ / "scenes" / file) << json;
    std::ofstream(dir_ / "scenes" / "build.json") << R"({"scenes": [{"index": 0, "file": ")" + file + R"("}]})";
  }
  const fs::path& path() const { return dir_; }

  // The loader's message, or "" when the scene loads.
  std::string loadError() const { return test::loadErrorOf(dir_, test::gameRegistry()); }

 private:
  // Owned by this object and deleted with it, so paths taken from path() are of no use afterwards.
  fs::path dir_;
};

// Paths are relative to the corpus root, so callers add the scene/ part themselves.
std::string corpus(const std::string& file) { return test::readFile(std::string(BW_FUZZ_CORPUS) + "/" + file); }

// The smallest scene that makes the loader look up a sprite. The name is pasted in as it is, so it
// must already be valid inside a JSON string.
std::string withImage(const std::string& image) {
  return R"({"name": "X", "objects": [{"name": "van", "sprite": {"image": ")" + image + R"("}}]})";
}
std::string withClip(const std::string& clip) {
  return R"({"name": "X", "objects": [{"name": "horn", "sound": {"clip": ")" + clip + R"("}}]})";
}

struct Reproducer {
  const char* file;     // in tests/fuzz/corpus/scene
  // Only the beginning is compared, so a row may leave out the end of a long message.
  const char* message;  // the start of the loader's message
};

// Before: an uncaught filesystem_error (1, 2), a stack overflow (3), a read
// of /dev/zero that never ends and names outside the folder (5), the JSON
// library's uncaught out_of_range for a number past a double's range, and a
// burst whose count a float cannot even count down (the emitter never ends).
const Reproducer kReproducers[] = {
    {"long_clip_name.json",
     "scene long_clip_name.json: object \"horn\": sound clip \"cccccccccccccccccccccccccccccccccccccccc... (300 "
     "characters)\" has a name too long for a file (304 characters in one part; at most 255)"},
    {"long_image_name.json",
     "scene long_image_name.json: object \"van\": sprite \"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii... (304 "
     "characters)\" has a name too long for a file (304 characters in one part; at most 255)"},
    {"deep_children.json",
     "scene deep_children.json:1: bad JSON: brackets nest deeper than 144 levels (objects may nest 64 deep)"},
    {"objects_65_deep.json", "scene objects_65_deep.json: object \"o64\": children nest deeper than 64 levels"},
    {"image_dev_zero.json",
     "scene image_dev_zero.json: object \"van\": sprite \"/dev/zero\" is an absolute path: asset names are relative"},
    {"image_dot_dot.json",
     "scene image_dot_dot.json: object \"van\": sprite \"../../../../../../etc/passwd\" has a \"..\" step"},
    {"clip_dot_dot.json",
     "scene clip_dot_dot.json: object \"horn\": sound clip \"../scenes/level1\" has a \"..\" step"},
    {"number_overflow.json", "scene number_overflow.json:4: bad JSON: the number 1e400 is too large"},
    {"particles_flood.json",
     "scene particles_flood.json: object \"p\": particles burst must be a whole number from 0 to 1000"},
};

TEST(AssetRead, EachReproducerIsAClearLoadError) {
  for (const Reproducer& r : kReproducers) {
    AssetFolder folder;
    // The scene keeps its corpus file name because the expected message quotes it.
    folder.scene(r.file, corpus(std::string("scene/") + r.file));
    std::string got = folder.loadError();
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(got.rfind(r.message, 0), 0u) << "got: " << got << "\nwanted: " << r.message;
  }
}

// The same inputs go through the real program, which shows that the error reaches the exit code
// and the output and is not lost on the way.
TEST(AssetRead, EachReproducerMakesTheProgramExitWithThree) {
  for (const Reproducer& r : kReproducers) {
    AssetFolder folder;
    folder.scene(r.file, corpus(std::string("scene/") + r.file));
    std::string out;
    int code = test::runCommand(test::simBinary() + " --seconds 1 --assets " + folder.path().string(), out);
    EXPECT_EQ(code, 3) << r.file << ": " << out;
    // The program may print other text around the loader's message, so it is searched for anywhere
    // in the output.
    EXPECT_NE(out.find(r.message), std::string::npos) << out;
  }
}

// Checks the name alone, without touching the disk. Two dots count only as a whole step, so
// dots..svg is fine, while sub/.. is refused even though it would still end up inside the folder.
TEST(AssetRead, NamesMustStayInsideTheirFolder) {
  struct Case {
    const char* name;
    const char* problem;  // "" when the name is fine
  } cases[] = {
      {"dot.svg", ""},
      {"sub/dot.svg", ""},
      {"./dot.svg", ""},
      {"dots..svg", ""},
      {"", "has no name"},
      {"/etc/passwd", "is an absolute path: asset names are relative to their folder"},
      {"../dot.svg", "has a \"..\" step: asset names stay inside their folder"},
      {"sub/../../dot.svg", "has a \"..\" step: asset names stay inside their folder"},
      {"sub/..", "has a \"..\" step: asset names stay inside their folder"},
      {"dot\n.svg", "has a control character in its name"},
  };
  for (const Case& c : cases) EXPECT_EQ(assetNameProblem(c.name), c.problem) << c.name;
  // The limit for one part is inclusive: 255 characters pass and 256 do not.
  EXPECT_EQ(assetNameProblem(std::string(255, 'a')), "");
  EXPECT_EQ(assetNameProblem(std::string(256, 'a')),
            "has a name too long for a file (256 characters in one part; at most 255)");
  // 600 + 1 + 600 makes 1201 characters. Both parts are over 255 as well, but the total length is
  // what gets reported.
  EXPECT_EQ(assetNameProblem(std::string(600, 'a') + "/" + std::string(600, 'b')),
            "has a name too long (1201 characters; at most 1024)");
}

// Here the names themselves are acceptable, and what they lead to on disk decides. The links need
// checking after they are resolved: one stays inside sprites and loads, the others lead out.
TEST(AssetRead, WhatIsNotAnOrdinaryFileInsideTheFolderIsRefused) {
  AssetFolder folder;
  const fs::path sprites = folder.path() / "sprites";
  const fs::path dot = fs::path(BW_TEST_ASSETS) / "sprites" / "dot.svg";
  fs::create_directories(sprites / "folder.svg");
  fs::create_directories(sprites / "sub");
  fs::copy_file(dot, sprites / "sub" / "dot.svg");
  // Opening a pipe that has no writer blocks, so a loader that opened it before checking its type
  // would hang the test.
  ASSERT_EQ(::mkfifo((sprites / "pipe.svg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", sprites / "zero.svg");
  fs::copy_file(dot, folder.path() / "outside.svg");
  // The link's target is relative to the folder holding the link, so it reaches the real sprite
  // placed one level above sprites. That file exists and is valid, so only its location can cause
  // the refusal.
  fs::create_symlink("../outside.svg", sprites / "out.svg");
  fs::create_symlink("sub/dot.svg", sprites / "in.svg");
  std::ofstream(sprites / "big.svg") << "<svg width=\"1\" height=\"1\">";
  // One byte over the limit is the smallest size that must be refused.
  fs::resize_file(sprites / "big.svg", kMaxAssetFileBytes + 1);  // sparse: takes no room on disk
  struct Case {
    const char* image;
    const char* problem;  // "" when it loads
  } cases[] = {
      {"sub/dot.svg", ""},
      {"in.svg", ""},
      {"folder.svg", "sprite \"folder.svg\" is a folder, not a file"},
      {"pipe.svg", "sprite \"pipe.svg\" is not a regular file (a device, a pipe or a socket)"},
      {"zero.svg", "sprite \"zero.svg\" leads outside its folder (through a link)"},
      {"out.svg", "sprite \"out.svg\" leads outside its folder (through a link)"},
      {"big.svg", "sprite \"big.svg\" is larger than 32 MB, too large for an asset"},
  };
  for (const Case& c : cases) {
    folder.scene("images.json", withImage(c.image));
    std::string got = folder.loadError();
    // An empty problem means that the scene has to load without any message.
    if (!*c.problem) {
      EXPECT_EQ(got, "") << c.image;
    } else {
      EXPECT_EQ(got, std::string("scene images.json: object \"van\": ") + c.problem) << c.image;
    }
  }
}

// Covers the same file checks for recipes, which have a smaller size limit, and adds a limit on
// how much a recipe may play.
TEST(AssetRead, SoundRecipesThatAreNotRecipesAreRefused) {
  AssetFolder folder;
  const fs::path sounds = folder.path() / "sounds";
  fs::create_directories(sounds / "folder.sfx");
  fs::create_symlink("/dev/zero", sounds / "zero.sfx");
  // The text begins as an ordinary recipe, so the padded size is what gets it refused.
  std::ofstream(sounds / "big.sfx") << "voice sine\n  pitch 440\n  gate 0.1\n";
  fs::resize_file(sounds / "big.sfx", sfx::kMaxRecipeBytes + 1);
  {
    // A short file of a million notes: refused by count, not read for ever.
    std::ofstream many(sounds / "many.sfx");
    // 100 notes repeated 1000 times come to 100,000, well over the limit of 20000, although the
    // file itself is tiny. The size check cannot catch this, so the notes have to be counted with
    // their repeats.
    many << "voice sine\n  repeat 1000\n  notes";
    for (int i = 0; i < 100; ++i) many << " C5:1/1000";
    many << "\n";
  }
  struct Case {
    const char* clip;
    const char* problem;
  } cases[] = {
      {"folder", "sound clip \"folder\" recipe folder.sfx is a folder, not a file"},
      {"zero", "sound clip \"zero\" leads outside its folder (through a link)"},
      {"big", "the recipe is larger than 1 MB, too large for an asset"},
      {"many", "many.sfx:2: the recipe plays over 20000 notes (repeats counted)"},
      {"/dev/zero", "sound clip \"/dev/zero\" is an absolute path"},
  };
  for (const Case& c : cases) {
    folder.scene("clips.json", withClip(c.clip));
    std::string got = folder.loadError();
    // The problem may sit anywhere in the message, while the next check fixes how it begins:
    // scene, object and clip.
    EXPECT_NE(got.find(c.problem), std::string::npos) << "got: " << got << "\nwanted: " << c.problem;
    EXPECT_EQ(got.rfind("scene clips.json: object \"horn\": sound clip \"", 0), 0u) << got;
  }
}

TEST(AssetRead, BuildTableScenesStayInTheScenesFolders) {
  AssetFolder folder;
  // This is a real file with readable JSON, so the refusal below is about where it lies and not
  // about it being absent.
  std::ofstream(folder.path() / "outside.json") << R"({"name": "X"})";
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"/etc/passwd", "scene build.json: scene file \"/etc/passwd\" is an absolute path"},
      {"../outside.json", "scene build.json: scene file \"../outside.json\" leads outside the scenes folder"},
      {"../sprites", "scene build.json: scene file \"../sprites\" leads outside the scenes folder"},
      {".", "scene .: is a folder, not a file"},
  };
  for (const Case& c : cases) {
    // The table is written directly because scene() would also write a file at the name given, and
    // joining an absolute name to a path discards the folder in front of it.
    std::ofstream(folder.path() / "scenes" / "build.json")
        << R"({"scenes": [{"index": 0, "file": ")" << c.file << R"("}]})";
    std::string got = folder.loadError();
    EXPECT_EQ(got.rfind(c.message, 0), 0u) << "got: " << got << "\nwanted: " << c.message;
  }
}

// The cap is inclusive: ten bytes are read with a cap of 10 and refused with a cap of 9.
TEST(AssetRead, BoundedReadsStopAtTheCap) {
  AssetFolder folder;
  const fs::path file = folder.path() / "ten.txt";
  std::ofstream(file) << "0123456789";
  std::string text, error;
  EXPECT_TRUE(readBoundedFile(file, text, error, 10));
  EXPECT_EQ(text, "0123456789");
  EXPECT_FALSE(readBoundedFile(file, text, error, 9));
  EXPECT_EQ(error, "is larger than 9 bytes, too large for an asset");
  // A failed read also empties the text, so the ten characters from the earlier success cannot be
  // mistaken for its result.
  EXPECT_TRUE(text.empty());
  // The device is refused for its type; it has no end, so reading up to the cap would be the only
  // other way to stop.
  EXPECT_FALSE(readBoundedFile("/dev/zero", text, error));
  EXPECT_EQ(error, "is not a regular file (a device, a pipe or a socket)");
  EXPECT_FALSE(readBoundedFile(folder.path() / std::string(300, 'n'), text, error));
  EXPECT_EQ(error, "has a name too long for the file system");
  // A path that goes on below an ordinary file is reported simply as not found.
  EXPECT_FALSE(readBoundedFile(file / "below", text, error));
  EXPECT_EQ(error, "not found");
}

}  // namespace
}  // namespace bw
