// The simulator's contract: command line, input scripts, trace and exit codes.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

// Runs the built simulator once per row and checks both its exit code and its output. Each message
// is looked for as a substring, so a row can leave out whatever the program prints around it, such
// as the front of the fixtures folder's path.
TEST(SimCommandLine, BadOptionsExitWithTwo) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--seconds soon", "option --seconds takes a number of seconds"},
      {"--scene", "option --scene needs a value"},
      {"--fly", "unknown option \"--fly\""},
      {"--screenshot shot.png", "option --screenshot takes T:FILE.png"},
      {"--scene 9 --assets " BW_TEST_FIXTURES "/demo", "no scene with build index 9"},
      {"--remove hammer3", "option --remove takes NAME@T"},
      {"--remove @3", "option --remove takes NAME@T"},
      {"--remove hammer3@soon", "option --remove takes NAME@T"},
      // An input script is read like an asset: never without end, never a folder.
      {"--input /dev/zero", "/dev/zero: is not a regular file (a device, a pipe or a socket)"},
      {"--input " BW_TEST_FIXTURES, "fixtures: is a folder, not a file"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(test::runCommand(test::simBinary() + " " + c.args, out), 2) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  std::string out;
  // Asking for help is a success, so it exits with 0 where the bad options above exit with 2.
  EXPECT_EQ(test::runCommand(test::simBinary() + " --help", out), 0);
  EXPECT_NE(out.find("--until-scene N"), std::string::npos);
}

TEST(SimInputScript, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"at 1 tap @a\n# fine\n\nat 2 tapp @b\n", "input.txt:4: unknown command \"tapp\""},
      {"tap @a\n", "input.txt:1: a command starts with 'at TIME', not \"tap\""},
      {"at soon tap @a\n", "input.txt:1: expected 'at TIME COMMAND ...'"},
      {"at 1 glide @a\n", "input.txt:1: command \"glide\" takes a target and a duration in seconds"},
      {"at 1 press nowhere\n", "input.txt:1: command \"press\" needs a target: @name or x,y"},
      {"at 1 call Thing \"x\"\n", "input.txt:1: command \"call\" names Object.Method, not \"Thing\""},
      {"at 1 call A.b \"open\n", "input.txt:1: a quoted text has no closing \""},
  };
  for (const Case& c : cases) {
    std::vector<InputCommand> cmds;
    std::string error;
    EXPECT_FALSE(parseInputScript(c.script, "input.txt", cmds, error)) << c.script;
    // The whole text must match here, file name and line number included, so any rewording in the
    // parser has to be repeated in the table.
    EXPECT_EQ(error, c.message);
  }
  std::vector<InputCommand> cmds;
  std::string error;
  // The times are deliberately out of order (2, 1.5, 3), so the glide, written second, must come
  // out first. The trailing "# slide" must not disturb its duration.
  ASSERT_TRUE(parseInputScript("at 2 release\nat 1.5 glide 0.5,-1 0.25 # slide\nat 3 call Obj.Do \"100 coins\"\n",
                               "input.txt", cmds, error))
      << error;
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, InputCommand::Kind::Glide);  // sorted by time
  EXPECT_FLOAT_EQ(cmds[0].target.world.y, -1.0f);
  EXPECT_EQ(cmds[2].text, "100 coins");
  // A bad script stops the program with code 2 before anything runs.
  std::string path = (std::filesystem::temp_directory_path() / "bw-bad-input.txt").string();
  // The unnamed stream closes at the end of this statement, so the script is fully on disk before
  // the simulator opens it.
  std::ofstream(path) << "at 1 tap @a\nat 2 jump\n";
  std::string out;
  EXPECT_EQ(test::runCommand(test::simBinary() + " --assets " BW_TEST_FIXTURES "/demo --input " + path, out), 2);
  EXPECT_NE(out.find("bw-bad-input.txt:2: unknown command \"jump\""), std::string::npos) << out;
}

// Plays the demo scene from start to end in the real program, then reads the trace file back line
// by line.
TEST(SimDemo, SixtySecondsWithATapWriteTheWholeStory) {
  std::string dir = (std::filesystem::temp_directory_path() / "bw-demo").string();
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/input.txt") << "at 1.0 tap @demoButton   # still disabled: nothing\n"
                                       "at 3.0 tap @demoButton\n";
  std::string out;
  int code = test::runCommand(test::simBinary() + " --assets " BW_TEST_FIXTURES "/demo --input " + dir +
                                  "/input.txt --trace " + dir + "/trace.jsonl --dump-at 5",
                              out);
  // Stops here on a failed run, since the trace checks below would mean nothing.
  ASSERT_EQ(code, 0) << out;
  std::ifstream in(dir + "/trace.jsonl");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), R"({"t":0,"f":0,"ev":"scene","index":0,"name":"Demo"})");
  // Frames count from 0 at 60 per second, so the last of 3600 is 3599, at 3599 / 60 = 59.98333333
  // s.
  EXPECT_EQ(lines.back(), R"({"t":59.98333333,"f":3599,"ev":"end","frames":3600})");
  int spins = 0;
  int dumps = 0;
  for (const std::string& l : lines) {
    spins += l.find(R"("ev":"call","obj":"DemoScene","method":"spinButton")") != std::string::npos;
    if (l.find(R"("ev":"dump")") != std::string::npos) {
      ++dumps;
      // Searching backwards from position 0 can only match at the very start of the line, which
      // makes this a prefix check. Frame 300 is 5 s times 60.
      EXPECT_EQ(l.rfind(R"({"t":5,"f":300,"ev":"dump","objects":[)", 0), 0u);
      EXPECT_NE(l.find(R"("button":{"message":"spinButton","enabled":true})"), std::string::npos);
    }
  }
  // Two taps were sent, at 1.0 s and 3.0 s, and just the later one may reach the scene.
  EXPECT_EQ(spins, 1) << "the disabled button must not send";
  EXPECT_EQ(dumps, 1);
}

}  // namespace
}  // namespace bw
