// The asset folder as a whole stays closed, no header or draw takes
// gigabytes, and every refusal names its file and why. Each fault found is
// rebuilt here in a temporary folder and run through the simulator program
// as a child process: it must exit 0, or exit 3 naming the file and the
// reason, with its peak memory (the child's max RSS) well under 512 MB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/io/bounded_file.h"
#include "platform/io/clips.h"
#include "tests/support/scene_fixture.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// Builds small asset folders with one fault each, runs the simulator on them as a child process
// and checks its exit code, its message and its peak memory. Place makes and removes the folder, a
// table entry's build function spoils it and may add arguments, and runSim collects what the child
// printed and used. A second table holds links and paths that must still load. The last two tests
// skip the child and call readWavClip and printable directly.
constexpr long kPeakLimitKb = 512 * 1024;

// A temporary place holding an asset folder ("assets", scenes/, sprites/
// and sounds/ in it; the game's own assets fill in what it lacks) and, beside
// it, an "outside" folder the game must never read.
class Place {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps apart the
  // places made within one program.
  Place() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("bw-folder-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    for (const char* sub : {"assets/scenes", "assets/sprites", "assets/sounds", "outside"})
      fs::create_directories(dir_ / sub);
    // A working scene is there from the start, so a fault that concerns another file need not
    // write one.
    scene(R"({"name": "X", "objects": [{"name": "van", "sprite": {"image": "dot.svg"}}]})");
  }
  // The error_code form does not throw, which a destructor must not do. remove_all deletes links
  // themselves without following them, so a link to /dev/zero or to another folder does no harm
  // here.
  ~Place() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path assets() const { return dir_ / "assets"; }
  fs::path outside() const { return dir_ / "outside"; }
  fs::path root() const { return dir_; }
  // scenes/one.json, the only scene of the build.
  void scene(const std::string& json) const {
    // Both files are written on each call. A build function that replaces build.json must
    // therefore do so after its last call of scene(), or its own version is lost.
    write("assets/scenes/one.json", json);
    write("assets/scenes/build.json", R"({"scenes": [{"index": 0, "file": "one.json"}]})");
  }
  // The path is relative to the place's root, not to the assets, and its folder must exist
  // already. The temporary stream is closed at the end of the statement, so the text is on disk
  // before a child starts.
  void write(const std::string& rel, const std::string& text) const { std::ofstream(dir_ / rel) << text; }
  // head, then `piece` over and over to `bytes`, then tail: written as it
  // goes, so this process stays small (a child's peak counts its parent's
  // pages up to the exec).
  void flood(const std::string& rel, const std::string& head, const std::string& piece, size_t bytes,
             const std::string& tail) const {
    std::ofstream out(dir_ / rel);
    out << head;
    // Pieces are written whole, so the body is rounded up: 16 bytes of a 3-byte piece give 6
    // pieces, 18 bytes.
    for (size_t n = 0; n < bytes; n += piece.size()) out << piece;
    out << tail;
  }

 private:
  fs::path dir_;
};

struct ChildRun {
  // Stays -1 when no pipe could be made, and is -1 too when the child was ended by a signal, so
  // neither can pass for an expected 0 or 3.
  int code = -1;
  std::string output;
  long peakKb = 0;
};

// The simulator as a child process, its stdout and stderr together, and its
// peak resident memory as the kernel counted it (wait4).
ChildRun runSim(const std::vector<std::string>& args) {
  ChildRun run;
  // argv owns the text that cargs points into, so it must not be changed once the pointers are
  // taken.
  std::vector<std::string> argv{test::simBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  // execv finds the end of the argument list by this null pointer.
  cargs.push_back(nullptr);
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return run;
  pid_t pid = ::fork();
  // The child sends both output streams into the pipe and then becomes the simulator. If execv
  // returns, it failed, and _exit(127) leaves at once without running the test program's own exit
  // handlers.
  if (pid == 0) {
    ::dup2(pipeFd[1], 1);
    ::dup2(pipeFd[1], 2);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    ::execv(cargs[0], cargs.data());
    ::_exit(127);
  }
  ::close(pipeFd[1]);
  // The pipe is read to its end before the child is waited for: a child with more output than the
  // pipe holds would otherwise block for ever. The end only comes because the parent has closed
  // its own copy of the writing side.
  std::array<char, 4096> buf{};
  ssize_t n = 0;
  while ((n = ::read(pipeFd[0], buf.data(), buf.size())) > 0) run.output.append(buf.data(), static_cast<size_t>(n));
  ::close(pipeFd[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Linux gives ru_maxrss in kilobytes, the unit of kPeakLimitKb.
  run.peakKb = usage.ru_maxrss;
  return run;
}

bool hasControlCharacters(const std::string& text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20. The
    // cast keeps UTF-8 letters from being taken for control characters.
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u == 0x7f) return true;
  }
  return false;
}

// A PNG of 68 bytes whose header claims `w` x `h` pixels.
std::string pngClaiming(uint32_t w, uint32_t h) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // PNG stores its numbers with the high byte first: 65536 becomes 00 01 00 00.
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png += static_cast<char>((v >> s) & 0xff);
  };
  // The length of the header's data: 4 bytes of width, 4 of height and the 5 bytes below.
  be32(13);
  png += "IHDR";
  be32(w);
  be32(h);
  // The explicit length is needed, since the text holds zero bytes and would otherwise end at the
  // first. It declares 8 bits a channel with red, green, blue and alpha, so 4 bytes a pixel.
  png += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // CRC (not checked before the size is)
  be32(10);
  png += "IDAT";
  png += std::string(10, '\0');
  // This zero fills the checksum of IDAT; the next is the length of the empty IEND chunk.
  be32(0);
  be32(0);
  png += "IEND";
  be32(0);
  return png;
}

std::string withSprite(const std::string& object) { return R"({"name": "X", "objects": [)" + object + "]}"; }

// The build functions are lambdas without captures, which is what lets them be stored as plain
// function pointers. All they need comes in through the Place.
struct Fault {
  const char* what;
  // Builds the reproducer in the place; gives extra simulator arguments.
  std::vector<std::string> (*build)(const Place&);
  int code;              // 0 or 3
  const char* expected;  // in the output: the file and the reason (for exit 0, a logged line or "")
};

const Fault kFaults[] = {
    {"a 68-byte PNG whose header claims 65536 x 30000",
     [](const Place& p) {
       // Decoded at 4 bytes a pixel this would take about 7.9 GB, so the refusal has to come from
       // the header alone.
       p.write("assets/sprites/huge.png", pngClaiming(65536, 30000));
       p.scene(withSprite(R"({"name": "v", "sprite": {"image": "huge.png"}})"));
       return std::vector<std::string>{};
     },
     3, "scene one.json: object \"v\": sprite \"huge.png\" is 65536 x 30000 pixels: an image is at most 4096"},
    {"an SVG whose header claims 16384 x 16384",
     [](const Place& p) {
       p.write("assets/sprites/huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16384" height="16384">)"
                                          R"(<circle cx="8192" cy="8192" r="8000" fill="#ff0"/></svg>)");
       p.scene(withSprite(R"({"name": "v", "sprite": {"image": "huge.svg"}})"));
       return std::vector<std::string>{};
     },
     3, "sprite \"huge.svg\" is 16384 x 16384 pixels: an image is at most 4096 pixels on a side"},
    {"an SVG whose second height differs from its first",
     [](const Place& p) {
       // The first height is within the limit and the second far above it, so a reader that checks
       // one and draws by the other would be caught.
       p.write("assets/sprites/two.svg", R"(<svg width="10" height="10" height="100000"></svg>)");
       p.scene(withSprite(R"({"name": "v", "sprite": {"image": "two.svg"}})"));
       return std::vector<std::string>{};
     },
     3, "sprite \"two.svg\" has more than one width or height on its <svg> element"},
    {"an SVG of 16 MB of shapes (its rasterising took minutes)",
     [](const Place& p) {
       p.flood("assets/sprites/busy.svg", R"(<svg width="100" height="100">)", R"(<path d="M1 1 L99 1 L99 99 Z"/>)",
               16u << 20, "</svg>");
       p.scene(withSprite(R"({"name": "v", "scale": [10, 10], "sprite": {"image": "busy.svg"}})"));
       return std::vector<std::string>{};
     },
     3, "sprite \"busy.svg\" is an SVG of 16384 KB: an SVG sprite is at most 256 KB"},
    {"an SVG of a thousand full-size shapes",
     [](const Place& p) {
       // One path is 31 bytes long, so this writes 1000 of them, and the svg element itself makes
       // 1001. At about 31 KB the file passes the size cap, which leaves the element count to
       // refuse it.
       p.flood("assets/sprites/busy.svg", R"(<svg width="100" height="100">)", R"(<path d="M1 1 L99 1 L99 99 Z"/>)",
               1000 * 31, "</svg>");
       p.scene(withSprite(R"({"name": "v", "scale": [10, 10], "sprite": {"image": "busy.svg"}})"));
       return std::vector<std::string>{};
     },
     3, "sprite \"busy.svg\" has 1001 elements: an SVG sprite has at most 300"},
    {"a sprite drawn at scale 150, turned 45 degrees, in a screenshot",
     [](const Place& p) {
       p.scene(withSprite(R"({"name": "v", "rot": 45, "scale": [150, 150], "sprite": {"image": "tyre.svg"}})"));
       // The picture is taken at 0.5, within the one second the test lets the simulator run, and
       // is saved beside the asset folder.
       return std::vector<std::string>{"--screenshot", "0.5:" + (p.root() / "shot150.png").string()};
     },
     0, ""},
    {"a sprite drawn at scale 250, turned and mirrored, in a screenshot",
     [](const Place& p) {
       p.scene(withSprite(R"({"name": "v", "rot": 30, "scale": [250, -250], "sprite": {"image": "tyre.svg"}})"));
       return std::vector<std::string>{"--screenshot", "0.5:" + (p.root() / "shot250.png").string()};
     },
     0, ""},
    {"scenes/build.json a link to a file outside",
     [](const Place& p) {
       // The test looks for the word "Secret" in the output, so a message quoting the linked file
       // would fail.
       p.write("outside/secret.txt", "Secret text\n");
       // The constructor has already written build.json, and a link cannot be created over an
       // existing name.
       fs::remove(p.assets() / "scenes" / "build.json");
       fs::create_symlink(p.outside() / "secret.txt", p.assets() / "scenes" / "build.json");
       return std::vector<std::string>{};
     },
     3, "scene build.json: leads outside its folder (through a link)"},
    {"scenes/ a link to a folder outside",
     [](const Place& p) {
       // The whole folder moves with its valid files, so only its place outside can be the reason
       // for the refusal.
       fs::rename(p.assets() / "scenes", p.outside() / "scenes");
       fs::create_symlink(p.outside() / "scenes", p.assets() / "scenes");
       return std::vector<std::string>{};
     },
     3, "scene build.json: is in scenes/, which leads outside the asset folder (through a link)"},
    {"sprites/ a link to a folder outside",
     [](const Place& p) {
       // The default scene's sprite does exist behind the link, so the refusal cannot come from a
       // missing file.
       fs::copy_file(fs::path(BW_TEST_ASSETS) / "sprites" / "dot.svg", p.outside() / "dot.svg");
       fs::remove(p.assets() / "sprites");
       fs::create_symlink(p.outside(), p.assets() / "sprites");
       return std::vector<std::string>{};
     },
     3, "sprite \"dot.svg\" is in sprites/, which leads outside the asset folder (through a link)"},
    {"sounds/ a link to a folder outside",
     [](const Place& p) {
       p.write("outside/horn.sfx", "voice sine\n  pitch 440\n  gate 0.1\n");
       fs::remove(p.assets() / "sounds");
       fs::create_symlink(p.outside(), p.assets() / "sounds");
       p.scene(withSprite(R"({"name": "horn", "sound": {"clip": "horn"}})"));
       return std::vector<std::string>{};
     },
     3, "sound clip \"horn\" is in sounds/, which leads outside the asset folder (through a link)"},
    {"a link plus \"..\" in a build table entry",
     [](const Place& p) {
       fs::create_directories(p.outside() / "deeper");
       // As text, "sub/.." cancels out and leaves scenes/one.json, which exists. On disk, sub
       // leads to outside/deeper, and ".." from there is outside/, where another one.json waits.
       fs::create_symlink(p.outside() / "deeper", p.assets() / "scenes" / "sub");
       p.write("outside/one.json", R"({"name": "Outside"})");
       p.write("assets/scenes/build.json", R"({"scenes": [{"index": 0, "file": "sub/../one.json"}]})");
       return std::vector<std::string>{};
     },
     3, "scene build.json: scene file \"sub/../one.json\" leads outside the scenes folder"},
    {"a 32 MB scene of {},{},...",
     [](const Place& p) {
       p.flood("assets/scenes/one.json", "[", "{},", 32u << 20, "{}]");
       return std::vector<std::string>{};
     },
     3, "scene one.json: is larger than 2 MB, too large for an asset"},
    {"a scene just under its cap, all {},{},...",
     [](const Place& p) {
       // The body rounds up to 699046 pieces, 2097138 bytes; with the head and tail the file has
       // 2097142, ten under 2 MB. It gets past the size cap and meets the limit on values.
       p.flood("assets/scenes/one.json", "[", "{},", (2u << 20) - 16, "{}]");
       return std::vector<std::string>{};
     },
     3, "scene one.json: holds over 200000 JSON values, too many for a scene"},
    {"a 32 MB settings.json of {},{},...",
     [](const Place& p) {
       p.flood("assets/settings.json", "{\"a\": [", "{},", 32u << 20, "{}]}");
       return std::vector<std::string>{};
     },
     3, "assets/settings.json): is larger than 16 KB, too large for an asset"},
    {"a settings.json under its cap, all {},{},...",
     [](const Place& p) {
       // This gives 5000 pieces and a file of 15011 bytes, under the 16 KB cap but with far more
       // than 1000 values.
       p.flood("assets/settings.json", "{\"a\": [", "{},", 15000, "{}]}");
       return std::vector<std::string>{};
     },
     3, "settings.json: holds over 1000 JSON values: settings are one flat"},
    {"settings.json a link to a file outside",
     [](const Place& p) {
       p.write("outside/settings.json", R"({"packageId": "com.busworkshop.kids"})");
       fs::create_symlink(p.outside() / "settings.json", p.assets() / "settings.json");
       return std::vector<std::string>{};
     },
     3, "assets/settings.json): leads outside its folder (through a link)"},
    {"a recipe of a megabyte of arrows",
     [](const Place& p) {
       // All the arrows follow the pitch on the second line, hence the "2" in the expected
       // position.
       p.flood("assets/sounds/horn.sfx", "voice sine\n  pitch 440", "->", (1u << 20) - 32, "\n");
       p.scene(withSprite(R"({"name": "horn", "sound": {"clip": "horn"}})"));
       return std::vector<std::string>{};
     },
     3, "horn.sfx:2: "},
    {"a storeHost with a newline and an ESC colour code",
     [](const Place& p) {
       p.write("assets/settings.json",
               R"({"packageId": "com.busworkshop.kids", "storeHost": "play.google.com\n\u001b[31mred"})");
       return std::vector<std::string>{};
     },
     3,
     "\"storeHost\" must be a plain host name (letters, digits, dots and hyphens) of at most 253 characters, "
     "like \"play.google.com\", not \"play.google.com\\n\\x1b[31mred\""},
    {"an object name with a newline and an ESC code, in a refusal",
     [](const Place& p) {
       p.scene(R"({"name": "X", "objects": [{"name": "a\n\u001b[2Jb", "spirte": {}}]})");
       return std::vector<std::string>{};
     },
     3, "scene one.json: object \"a\\n\\x1b[2Jb\": unknown"},
    {"an input script tapping an object named with an ESC code",
     [](const Place& p) {
       // Here the literal is not raw, so the file holds a real ESC byte. An unknown name in a
       // script is logged and the run goes on, so the exit code is 0.
       p.write("input.txt", "at 0.1 tap @\x1b[2J\n");
       return std::vector<std::string>{"--input", (p.root() / "input.txt").string()};
     },
     0, "error: input: object \"\\x1b[2J\" not found"},
};

TEST(AssetFolder, EachFaultEndsCleanlyInLittleMemory) {
  for (const Fault& f : kFaults) {
    Place place;
    std::vector<std::string> args = f.build(place);
    args.insert(args.end(), {"--seconds", "1", "--assets", place.assets().string()});
    ChildRun run = runSim(args);
    EXPECT_EQ(run.code, f.code) << f.what << ": " << run.output;
    // An empty expected text is found at position 0, so those rows pass this check whatever the
    // output is.
    EXPECT_NE(run.output.find(f.expected), std::string::npos) << f.what << ": " << run.output;
    EXPECT_FALSE(hasControlCharacters(run.output)) << f.what << ": " << run.output;
    EXPECT_EQ(run.output.find("Secret"), std::string::npos) << f.what << ": " << run.output;
    EXPECT_LT(run.peakKb, kPeakLimitKb) << f.what;
    // The peak is printed for passing cases too, so that growth shows before the limit is reached.
    std::cout << "[ peak    ] " << run.peakKb / 1024 << " MB: " << f.what << "\n";
  }
}

// The rule's other side: what it allows still loads.
TEST(AssetFolder, LinksThatStayInsideTheRootAreFollowed) {
  struct Case {
    const char* what;
    // The first case has nothing to build, because the loop below makes the root link for every
    // case.
    void (*build)(const Place&);
  } cases[] = {
      {"the root itself a link (as packaging makes it)", [](const Place&) {}},
      {"scenes/ a link to a folder inside the root",
       [](const Place& p) {
         fs::rename(p.assets() / "scenes", p.assets() / "all_scenes");
         // A relative target is looked up from the folder that holds the link, so this stays
         // inside the assets.
         fs::create_symlink("all_scenes", p.assets() / "scenes");
       }},
      {"a sprite a link to another inside sprites/",
       [](const Place& p) {
         fs::copy_file(fs::path(BW_TEST_ASSETS) / "sprites" / "dot.svg", p.assets() / "sprites" / "real.svg");
         fs::create_symlink("real.svg", p.assets() / "sprites" / "dot.svg");
       }},
      {"a build entry with a \"..\" that stays in scenes/",
       [](const Place& p) {
         // sub is a real folder here, so ".." leads back to scenes/ on disk as well as in the
         // text.
         fs::create_directories(p.assets() / "scenes" / "sub");
         p.write("assets/scenes/build.json", R"({"scenes": [{"index": 0, "file": "sub/../one.json"}]})");
       }},
  };
  for (const Case& c : cases) {
    Place place;
    c.build(place);
    // The simulator is given the link instead of the folder, so each case also proves that a
    // linked root is accepted.
    fs::create_symlink(place.assets(), place.root() / "linked");
    ChildRun run = runSim({"--seconds", "1", "--assets", (place.root() / "linked").string()});
    EXPECT_EQ(run.code, 0) << c.what << ": " << run.output;
  }
}

// The game's .wav clips: read through the bounded reader, inside the
// folder, and only as long as a clip can sensibly play.
std::string wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes) {
  std::string w = "RIFF";
  // WAV stores its numbers with the low byte first, the reverse of be32 above.
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  // The RIFF size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data chunk's head make 36, and then come the samples.
  le(36 + dataBytes, 4);
  w += "WAVEfmt ";
  le(16, 4);
  le(1, 2);
  le(channels, 2);
  le(rate, 4);
  // Bytes per second: one channel at 22050 and 16 bits gives 44100, so the 4410 bytes of the tap
  // clip play for 0.1 s.
  le(rate * channels * bits / 8, 4);
  le(channels * bits / 8, 2);
  le(bits, 2);
  w += "data";
  le(dataBytes, 4);
  w += std::string(dataBytes, '\0');
  return w;
}

TEST(AssetFolder, WavClipsAreBoundedCheckedAndInsideTheFolder) {
  Place place;
  const fs::path sounds = place.assets() / "sounds";
  place.write("assets/sounds/tap.wav", wav(1, 22050, 16, 4410));
  place.write("outside/secret.wav", wav(1, 22050, 16, 4410));
  fs::create_symlink(place.outside() / "secret.wav", sounds / "out.wav");
  // /dev/zero never ends, so a reader that followed the link and read to the end would not return.
  fs::create_symlink("/dev/zero", sounds / "zero.wav");
  place.write("assets/sounds/huge.wav", wav(2, 44100, 16, 16));
  // The header still claims 16 bytes of sound, so it is the file's real size that must be checked.
  fs::resize_file(sounds / "huge.wav", 200u << 20);  // sparse: 200 MB that take no room
  // One byte a sample at 8000 a second makes 3000000 bytes last 375 s. The file is well under 16
  // MB, so its playing time alone refuses it.
  place.write("assets/sounds/long.wav", wav(1, 8000, 8, 3'000'000));
  place.write("assets/sounds/text.wav", "not a sound");
  fs::create_directories(sounds / "folder.wav");
  struct Case {
    const char* clip;
    WavRead outcome;
    const char* message;  // follows "<clip>.wav (<path>): "
  } cases[] = {
      {"tap", WavRead::Read, ""},
      {"none", WavRead::Absent, ""},
      {"out", WavRead::Refused, "leads outside its folder (through a link)"},
      {"zero", WavRead::Refused, "leads outside its folder (through a link)"},
      {"huge", WavRead::Refused, "is larger than 16 MB, too large for an asset"},
      {"long", WavRead::Refused, "plays 375 s: a clip plays at most 300 s"},
      {"text", WavRead::Refused, "is not a WAV file (RIFF WAVE)"},
      {"folder", WavRead::Refused, "is a folder, not a file"},
  };
  for (const Case& c : cases) {
    std::string bytes, error;
    WavRead got = readWavClip(sounds, c.clip, bytes, error);
    EXPECT_EQ(got, c.outcome) << c.clip << ": " << error;
    if (c.outcome == WavRead::Refused) {
      std::string lead = std::string(c.clip) + ".wav (" + (sounds / (std::string(c.clip) + ".wav")).string() + "): ";
      EXPECT_EQ(error, lead + c.message) << c.clip;
      // A refusal must hand over no partial data.
      EXPECT_TRUE(bytes.empty());
    }
  }
  // The sound folder itself a link outside the asset folder: every clip refused.
  fs::rename(sounds, place.outside() / "sounds");
  // The tap clip was read without complaint above; now only the place of its folder has changed,
  // and it is refused.
  fs::create_symlink(place.outside() / "sounds", sounds);
  std::string bytes, error;
  EXPECT_EQ(readWavClip(sounds, "tap", bytes, error), WavRead::Refused);
  EXPECT_NE(error.find("is in sounds/, which leads outside the asset folder (through a link)"), std::string::npos)
      << error;
}

// Escaping covers the control characters below 0x20, 0x7f and those that UTF-8 writes in two
// bytes, such as U+009B. Other text passes through unchanged.
TEST(AssetFolder, MessagesWriteControlCharactersOut) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.svg", "plain name.svg"},
      {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"csi \xc2\x9b"
       "31m",
       "csi \\u009b31m"},
      {"caf\xc3\xa9 \xc2\xa0", "caf\xc3\xa9 \xc2\xa0"},  // UTF-8 letters and a no-break space stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.text), c.shown);
    // This holds because the escapes are made of plain characters and a backslash is not itself
    // escaped, so a message may pass through printable at several levels.
    EXPECT_EQ(printable(printable(c.text)), c.shown);  // writing out twice changes nothing more
  }
}

}  // namespace
}  // namespace bw
