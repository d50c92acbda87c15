// The settings file is checked key by key at start-up: a wrong type, a bad
// value or a missing packageId names the file, the line and the key in the
// game's words, and the programs exit 3. A folder where the file belongs was
// an uncaught exception (an abort) before.
#include "platform/io/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// BW_FUZZ_CORPUS is a folder path set by the build; the name given here is relative to it.
std::string corpus(const std::string& file) { return test::readFile(std::string(BW_FUZZ_CORPUS) + "/" + file); }

// Parses into fresh settings and returns the error text, empty on success. The name
// "settings.json" is only what messages begin with; no file is opened. The parsed settings are
// copied to out even after a failure.
std::string settingsError(const std::string& text, Settings* out = nullptr) {
  Settings s;
  std::string error;
  bool ok = parseSettingsText(text, "settings.json", s, error);
  // The result and the text must agree: success leaves the error empty, and failure always says
  // why.
  EXPECT_EQ(ok, error.empty()) << error;
  if (out) *out = s;
  return error;
}

// Valid pairs, packageId among them, without the outer braces. They keep a missing package id from
// being the error when another pair is being tested.
const char* const kRest = R"("packageId": "com.busworkshop.kids", "ads": "fill", "adsDelay": 0.5)";

std::string with(const std::string& pair) { return "{\n  " + pair + ",\n  " + kRest + "\n}\n"; }

TEST(SettingsFile, TheGamesOwnSettingsAreRead) {
  Settings s;
  EXPECT_EQ(settingsError(test::readFile(std::string(BW_TEST_ASSETS) + "/settings.json"), &s), "");
  EXPECT_EQ(s.get("storeHost"), "play.google.com");
  EXPECT_EQ(s.get("packageId"), "com.busworkshop.kids");
  // A JSON true or false is read back from get as the text "true" or "false".
  EXPECT_EQ(s.get("parentalGate"), "true");
  // The fallback of -1.0 differs from the expected 0.5, so a missing adsDelay cannot pass
  // unnoticed.
  EXPECT_EQ(s.number("adsDelay", -1.0), 0.5);
}

TEST(SettingsFile, EachProblemNamesTheLineTheKeyAndWhatItExpects) {
  struct Case {
    std::string text;
    std::string message;  // the message, or its start
  } cases[] = {
      {corpus("settings/store_host_true.json"),
       "settings.json:2: \"storeHost\" must be a text in double quotes, not true or false"},
      {corpus("settings/store_host_long.json"),
       "settings.json:2: \"storeHost\" must be a plain host name (letters, digits, dots and hyphens) of at most 253 "
       "characters, like \"play.google.com\", not \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... (100000 characters)\""},
      {corpus("settings/no_package_id.json"),
       "settings.json: \"packageId\" is missing: it must be the game's package id, like \"com.busworkshop.kids\""},
      {corpus("settings/trailing_comma.json"),
       "settings.json:7:1: unexpected '}': settings are one { \"name\": value, ... } object, with a comma between "
       "pairs and none after the last"},
      {with(R"("storeHost": "evil.example/phish?")"),
       "settings.json:2: \"storeHost\" must be a plain host name (letters, digits, dots and hyphens) of at most 253 "
       "characters, like \"play.google.com\", not \"evil.example/phish?\""},
      {with(R"("storeHost": "play..google.com")"), "settings.json:2: \"storeHost\" must be a plain host name"},
      {R"({"packageId": "com.a.b&id=evil"})",
       "settings.json:1: \"packageId\" must be the game's package id, like \"com.busworkshop.kids\", not "
       "\"com.a.b&id=evil\""},
      {R"({"packageId": ""})", "settings.json:1: \"packageId\" must be the game's package id"},
      {R"({"packageId": 7})", "settings.json:1: \"packageId\" must be a text in double quotes, not a number"},
      {"{\"packageId\": \"com.busworkshop.kids\", \"adsDelay2\": 1,\n \"adsDelay\": \"soon\"}",
       "settings.json:2: \"adsDelay\" must be a number, not a text"},
      {with(R"("parentalGate": "yes")"), "settings.json:2: \"parentalGate\" must be true or false, not a text"},
      {with(R"("hints": [true])"), "settings.json:2: \"hints\" must be true or false, not a list"},
      {with(R"("colour": {"r": 1})"),
       "settings.json:2: \"colour\" must be a text, a number or true/false, not an object"},
      {with(R"("touchFeedback": null)"), "settings.json:2: \"touchFeedback\" must be true or false, not null"},
      {"[1, 2]", "settings.json: settings are one { \"name\": value, ... } object, not a list"},
      {"", "settings.json:1: the file ends too early: a closing } or \" is missing"},
      {"{\n  \"storeHost\": \"play.google.com\"",
       "settings.json:2: the file ends too early: a closing } or \" is missing"},
      {"{\"a\": [[[[[[[[[[]]]]]]]]]]}",
       "settings.json:1: brackets nest too deep: settings are one flat { \"name\": value, ... } object"},
  };
  for (const Case& c : cases) {
    std::string got = settingsError(c.text);
    // Only as much of the error as the expected text is long gets compared, so a case may give
    // just the start. A shorter or empty error still fails. The input is cut to 200 characters in
    // the output because one of the hosts alone has 100000.
    EXPECT_EQ(got.substr(0, c.message.size()), c.message) << c.text.substr(0, 200);
  }
}

TEST(SettingsFile, AFailedReadLeavesTheSettingsAsTheyWere) {
  Settings s;
  s.set("ads", "fail");
  std::string error;
  // The valid "ads" pair comes before the bad one on purpose: a parser that stored pairs as it met
  // them would already have changed "fail" to "fill" by the time it reached storeHost.
  EXPECT_FALSE(parseSettingsText(R"({"ads": "fill", "storeHost": true})", "settings.json", s, error));
  EXPECT_EQ(s.get("ads"), "fail");
  EXPECT_FALSE(s.has("storeHost"));
}

TEST(SettingsFile, AnUnknownKeyIsKeptWithAWarning) {
  std::vector<std::string> warnings;
  // The sink holds a reference to warnings, so it must be taken out again before that vector goes
  // away.
  LogSink previous = setLogSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  Settings s;
  EXPECT_EQ(settingsError(with(R"("storehost": "x")"), &s), "");
  // Restored before the ASSERT below, which leaves the test at once on failure and would otherwise
  // keep a sink pointing at a dead vector.
  setLogSink(std::move(previous));
  // ASSERT rather than EXPECT, since the next check reads warnings[0] and must not run on an empty
  // list.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "settings.json:2: unknown setting \"storehost\" (kept; is it a typo?)");
  EXPECT_EQ(s.get("storehost"), "x");
}

TEST(SettingsFile, HostAndPackageRules) {
  EXPECT_TRUE(isStoreHost("play.google.com"));
  // A part between dots may have up to 63 characters; the next line shows that 64 is too many.
  EXPECT_TRUE(isStoreHost(std::string(63, 'a') + "." + std::string(63, 'b')));
  EXPECT_FALSE(isStoreHost(std::string(64, 'a')));
  // Three parts of 63, one of 61 and three dots: 189 + 61 + 3 = 253, the longest host allowed.
  std::string longest =
      std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(61, 'd');
  EXPECT_EQ(longest.size(), 253u);
  EXPECT_TRUE(isStoreHost(longest));
  // One more letter makes the last part 62 long, still within its own limit, so it is the total of
  // 254 that is refused.
  EXPECT_FALSE(isStoreHost(longest + "d"));
  for (const char* bad : {"", ".play", "play.", "-play.com", "play com", "play.com:80", "pl@y.com"})
    EXPECT_FALSE(isStoreHost(bad)) << bad;
  EXPECT_TRUE(isPackageId("com.busworkshop.kids"));
  // Two parts are enough, and digits and underscores may follow the first letter of a part.
  EXPECT_TRUE(isPackageId("a.b_2"));
  // A single part, an empty part, a part starting with a digit and a hyphen are all refused,
  // although a host name may contain hyphens.
  for (const char* bad : {"", "kids", "com..kids", "com.2kids", ".com.kids", "com.kids.", "com.kids-x", "com.k ids"})
    EXPECT_FALSE(isPackageId(bad)) << bad;
}

// A folder with one tiny scene and the given settings.json (text, or a folder).
class SettingsFolder {
 public:
  // Null asks for a folder named settings.json in place of the file. The scene folder is built
  // first, in the initializer list, because the body needs its path. The text is read only here,
  // so the pointer need not stay valid afterwards.
  explicit SettingsFolder(const std::string* text) : scenes_({R"({"name": "X", "objects": []})"}) {
    if (text) {
      std::ofstream(path() / "settings.json") << *text;
    } else {
      fs::create_directories(path() / "settings.json");
    }
  }
  fs::path path() const { return scenes_.path(); }

 private:
  test::SceneFolder scenes_;
};

TEST(SettingsFile, AFolderWhereTheFileBelongsIsAnErrorNotAnAbort) {
  SettingsFolder folder(nullptr);
  Settings s;
  std::string error;
  EXPECT_FALSE(loadSettingsFile(folder.path() / "settings.json", s, error));
  EXPECT_EQ(error, "settings.json (" + (folder.path() / "settings.json").string() + "): is a folder, not a file");
  // The same error string is used again, so the exact match below also shows that the old message
  // is replaced and not added to.
  EXPECT_FALSE(loadSettingsFile(folder.path() / "none.json", s, error));
  EXPECT_EQ(error, "none.json (" + (folder.path() / "none.json").string() + "): not found");
}

TEST(SettingsFile, TheSimulatorExitsWithThreeOnBadSettings) {
  const std::string noPackage = corpus("settings/no_package_id.json");
  const std::string hostTrue = corpus("settings/store_host_true.json");
  struct Case {
    // Points at the strings above, which must outlive the table.
    const std::string* text;  // null: a folder
    const char* message;
  } cases[] = {
      {nullptr, "settings.json ("},
      {&noPackage, "settings.json: \"packageId\" is missing"},
      {&hostTrue, "settings.json:2: \"storeHost\" must be a text in double quotes, not true or false"},
  };
  for (const Case& c : cases) {
    SettingsFolder folder(c.text);
    std::string out;
    // Runs the real program on the folder, so this covers the way from the reader's error to the
    // exit code as well as the message.
    int code = test::runCommand(test::simBinary() + " --seconds 1 --assets " + folder.path().string(), out);
    EXPECT_EQ(code, 3) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // The folder's full path stands in the middle of this message and is known only once the
    // folder exists, so the table holds the part before it and the part after it is checked here.
    if (!c.text) {
      EXPECT_NE(out.find("is a folder, not a file"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace bw
