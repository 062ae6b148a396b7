// The game program as a whole: its command line, bad input, and the
// automation runner against the demo scene.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

// These tests play the small demo scene, not the game's own.
const std::string kDemo = std::string(PICTURN_SOURCE_DIR) + "/assets/scenes/demo.scene.json";

// Puts the demo scene in front unless the caller names a scene: `--frames 3` becomes `--scene`,
// the demo's path, `--frames 3`. A row that tests a bad `--scene` therefore keeps its own.
std::vector<std::string> WithDemo(std::vector<std::string> args) {
  if (std::find(args.begin(), args.end(), "--scene") == args.end()) args.insert(args.begin(), {"--scene", kDemo});
  return args;
}
GameRun Demo(std::vector<std::string> args) { return RunGame(WithDemo(std::move(args))); }
// The script counterpart of Demo. Script messages carry line numbers, so tests that look for `:3:`
// or `:2:` depend on the script text exactly as it is passed here.
GameRun DemoScript(const std::string& script, std::vector<std::string> args = {}) {
  return RunScript(script, WithDemo(std::move(args)));
}

TEST(App, RunsHeadlessForAGivenNumberOfFrames) {
  const GameRun run = Demo({"--headless", "--frames", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(App, ScreenshotOfTheLastFrame) {
  const std::string dir = TempDir("shot");
  const GameRun run = Demo({"--headless", "--frames", "3", "--screenshot", dir + "/last.png"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // `file_size` throws when there is no such file, so a screenshot that was never written fails
  // here too. The bound of 100 bytes only rules out an empty or stub file.
  EXPECT_GT(std::filesystem::file_size(dir + "/last.png"), 100u);
}

TEST(App, DumpShowsReflectedFieldsAndTheWorldAngle) {
  const GameRun run = DemoScript("frames 2\ncall Squares/Small DemoSquare.Spin 45\ndump Squares/Small\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole standard output is parsed as one JSON value, so this script may hold only one dump;
  // a second would make the parse throw.
  const auto dump = nlohmann::json::parse(run.out);
  EXPECT_EQ(dump["name"], "Small");
  EXPECT_EQ(dump["transform"]["worldAngle"], 90.0);
  EXPECT_EQ(dump["components"][0]["type"], "DemoSquare");
  EXPECT_EQ(dump["components"][0]["turnsStarted"], 1);
  EXPECT_EQ(dump["components"][0]["color"], "#FF5A5FFF");
}

TEST(App, AFailedExpectationExitsOneWithTheLineAndBothValues) {
  const GameRun run = DemoScript("frames 1\n\nexpect Squares/Small DemoSquare.size == 99\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(":3:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("99"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("140"), std::string::npos) << run.err;
}

// The wait is counted in game time, so the angle can be compared exactly on a machine of any
// speed: 90 degrees a second for 1 second gives 90. The speed has to be set before the wait for
// that sum to hold.
TEST(App, SetThenExpectAndWaitInGameTime) {
  const GameRun run = DemoScript(
      "set Squares/Big DemoSquare.spinSpeed 90\n"
      "set Squares/Hidden GameObject.activeSelf true\n"
      "expect Squares/Hidden GameObject.activeInHierarchy == true\n"
      "wait 1\n"
      "expect Squares/Big Transform.worldAngle == 90\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// One row of the refusal table. `message` is a part of the expected error text, not the whole of
// it, and `what` also becomes the test's name.
struct BadRun {
  const char* what;
  std::vector<std::string> args;
  const char* script;  // null: no script
  const char* message;
};

class BadInput : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadInput, ExitsTwoWithAClearMessage) {
  const BadRun& b = GetParam();
  // A null script selects a run by command line alone. Both ways go through WithDemo, so a script
  // row can leave its arguments empty and still play the demo scene.
  const GameRun run = b.script ? DemoScript(b.script, b.args) : Demo(b.args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
}

// Numeric rows sit close to the limits where they can: 63 is one below the smallest window side,
// and 2147483648 is one above the largest frame count. Others use numbers too long for any integer
// type, which must be refused and not wrapped round. In script rows the number between colons is
// the line at fault, so adding a line to a script shifts it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(
        BadRun{"missing assets", {"--headless", "--assets", "/nonexistent/assets"}, nullptr, "does not exist"},
        BadRun{"missing scene", {"--headless", "--scene", "/nonexistent.scene.json"}, nullptr, "does not exist"},
        BadRun{"bad window size", {"--headless", "--window", "big"}, nullptr, "WIDTHxHEIGHT"},
        BadRun{"window too small", {"--headless", "--window", "63x63"}, nullptr, "from 64 to 16384 pixels each"},
        BadRun{"window too large",
               {"--headless", "--window", "1280x99999999999999999999"},
               nullptr,
               "from 64 to 16384 pixels each"},
        BadRun{"negative frame count",
               {"--headless", "--frames", "-1"},
               nullptr,
               "--frames takes a whole number of frames from 0 to 2147483647, not -1"},
        BadRun{"frame count past an int", {"--headless", "--frames", "2147483648"}, nullptr, "from 0 to 2147483647"},
        BadRun{"empty frame count",
               {"--headless", "--frames", ""},
               nullptr,
               "--frames takes a whole number of frames from 0 to 2147483647, not an empty value"},
        BadRun{"empty seed",
               {"--headless", "--seed", "", "--frames", "1"},
               nullptr,
               "--seed takes a whole number from 0 to 18446744073709551615, not an empty value"},
        BadRun{"negative seed",
               {"--headless", "--seed", "-1", "--frames", "1"},
               nullptr,
               "--seed takes a whole number from 0 to 18446744073709551615"},
        BadRun{"screenshot of no last frame",
               {"--headless", "--screenshot", "shot.png"},
               nullptr,
               "--screenshot saves the last frame of --frames N"},
        BadRun{"unknown option", {"--headless", "--colour"}, nullptr, "colour"},
        BadRun{"sound written from a window",
               {"--frames", "1", "--audio-out", "mix.wav"},
               nullptr,
               "--audio-out writes the sound of a headless run"},
        BadRun{"voices without the mix",
               {"--headless", "--frames", "1", "--audio-out-voices", "voices.wav"},
               nullptr,
               "--audio-out-voices goes with --audio-out"},
        BadRun{"sound to a folder that is not there",
               {"--headless", "--frames", "1", "--audio-out", "/nonexistent/mix.wav"},
               nullptr,
               "the sound file /nonexistent/mix.wav cannot be written"},
        BadRun{"microphone file in a window",
               {"--frames", "1", "--capture-wav", "line.wav"},
               nullptr,
               "--capture-wav stands in for the microphone in a headless run"},
        BadRun{"microphone file that is not there",
               {"--headless", "--frames", "1", "--capture-wav", "/nonexistent/line.wav"},
               nullptr,
               "the capture file /nonexistent/line.wav cannot be read"},
        BadRun{"unknown command", {}, "frames 1\njump Squares/Small\n", ":2: unknown command jump"},
        BadRun{"bad frame count", {}, "frames lots\n", ":1: usage: frames N"},
        BadRun{"huge frame count", {}, "frames 1e12\n", ":1: usage: frames N, a whole number from 0 to 216000"},
        BadRun{"huge wait", {}, "wait 1e30\n", ":1: usage: wait SECONDS, from 0 to 3600"},
        BadRun{"unclosed quote", {}, "frames 1\ndump \"Squares/Small\n", ":2: a quote is opened and never closed"},
        BadRun{"path to nothing", {}, "dump Squares/Nobody\n", ":1: no object at the path Squares/Nobody"},
        BadRun{"unknown field", {}, "expect Squares/Small DemoSquare.colour == 1\n", "has no field colour"},
        BadRun{"wrong value kind", {}, "set Squares/Small DemoSquare.size \"big\"\n", "expected a number"},
        BadRun{"tap on nothing", {}, "tap Squares/Nobody\n", "Squares/Nobody"}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter's name, so "bad
      // window size" becomes `bad_window_size`. Names must also be unique within the table, so two
      // rows may not differ in punctuation alone.
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// The place is given as a path into the JSON: the first object, its first component, the field
// `size`. The scene is otherwise well formed, so the wrong kind of value is the only thing to
// report.
TEST(App, ABrokenSceneFileExitsTwoNamingThePlace) {
  const std::string dir = TempDir("badscene");
  std::ofstream(dir + "/bad.scene.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "DemoSquare", "size": "huge"}]}]})";
  const GameRun run = RunGame({"--headless", "--scene", dir + "/bad.scene.json"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("/objects/0/components/0/size: expected a number, got a string"), std::string::npos)
      << run.err;
}

// The run's own measure, from frames played by count and by script alike.
TEST(App, StatsSummariseTheRunAtExit) {
  const std::string dir = TempDir("stats");
  struct Case {
    GameRun run;
    int frames;
  };
  // Both games run while this array is being filled, before the loop starts. Each writes a file of
  // its own, so the second does not overwrite the figures of the first.
  const Case cases[] = {
      {Demo({"--headless", "--frames", "30", "--stats", dir + "/count.json"}), 30},
      {DemoScript("frames 12\n", {"--headless", "--stats", dir + "/script.json"}), 12},
  };
  // Matched to `cases` by index, so the two lists must keep the same order and length.
  const char* const files[] = {"/count.json", "/script.json"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(files[i]);
    // An assertion and not an expectation: after a failed run there may be no statistics to parse.
    ASSERT_EQ(cases[i].run.exitCode, 0) << cases[i].run.err;
    std::ifstream in(dir + files[i]);
    const auto stats = nlohmann::json::parse(in);
    EXPECT_EQ(stats["frames"], cases[i].frames);
    // Times differ from machine to machine, so no value is fixed. What must hold is the order of
    // the figures, from zero through the percentiles up to the worst.
    for (const auto* figures : {&stats["frameMs"], &stats["stepsMs"]["update"], &stats["stepsMs"]["tweens"],
                                &stats["stepsMs"]["drawing"], &stats["stepsMs"]["video"]}) {
      const double p50 = (*figures)["p50"], p95 = (*figures)["p95"], p99 = (*figures)["p99"],
                   worst = (*figures)["worst"];
      EXPECT_LE(0, p50);
      EXPECT_LE(p50, p95);
      EXPECT_LE(p95, p99);
      EXPECT_LE(p99, worst);
    }
    // Drawing is one step of a frame, so the frame with the slowest drawing lasted at least that
    // long, and the worst frame no less.
    EXPECT_LE(double(stats["stepsMs"]["drawing"]["worst"]), double(stats["frameMs"]["worst"]));
    EXPECT_GT(double(stats["startToFirstFrameMs"]), 0);
    EXPECT_GT(double(stats["peakMemoryMiB"]), 1);
  }
}

// The folders under the temporary one are never made, so the file cannot be opened. The run itself
// is sound; the exit code must still tell that the figures asked for were not delivered.
TEST(App, StatsThatCannotBeWrittenExitTwo) {
  const GameRun run = Demo({"--headless", "--frames", "2", "--stats", TempDir("nostats") + "/no/such/folder/s.json"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("statistics cannot be saved"), std::string::npos) << run.err;
}

// A disk that fills up while the picture is written, or a device in place of
// the file: either way nothing cut is left behind, and the run does not pass.
TEST(App, AScreenshotThatCannotBeWrittenWholeExitsTwoAndLeavesNoFile) {
  const std::string dir = TempDir("fullshot");
  RunOptions nearlyFull;
  // The limit must stay well below the size of the picture, so that the write breaks off part way.
  // If the demo's picture ever shrank under 8192 bytes, the run would succeed and the test would
  // fail.
  nearlyFull.fileSizeLimit = 8192;  // the demo's picture takes some 30 KB
  const GameRun full =
      RunGame(WithDemo({"--headless", "--frames", "2", "--screenshot", dir + "/shot.png"}), nearlyFull);
  EXPECT_EQ(full.exitCode, 2) << full.err;
  EXPECT_NE(full.err.find("the screenshot " + dir + "/shot.png cannot be saved: File too large"), std::string::npos)
      << full.err;
  // Looks at the whole folder and not only at `shot.png`, so a partial file left under another
  // name is caught as well. Nothing else may be written to this folder before the check.
  EXPECT_TRUE(std::filesystem::is_empty(dir));

  const GameRun device = Demo({"--headless", "--frames", "2", "--screenshot", "/dev/full"});
  EXPECT_EQ(device.exitCode, 2) << device.err;
  EXPECT_NE(device.err.find("the screenshot /dev/full cannot be saved: it is not a file that a picture may replace"),
            std::string::npos)
      << device.err;
  // The device must still be a device: the run may neither delete it nor put a regular file in its
  // place.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(App, WithoutADisplaySaysSoAndShowsARunThatEndsByItself) {
  RunOptions options;
  // Blank values hide any display of the machine the tests run on. `--headless` is left out on
  // purpose, since only a windowed run needs a display.
  options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}};
  const GameRun run = RunGame(WithDemo({"--frames", "1"}), options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("picturn: no display found."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" --headless --frames 600 "), std::string::npos) << run.err;
  // The player should read about the missing display alone, not a complaint about a variable that
  // this test has blanked.
  EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << run.err;
}

// ---- hostile files: each row makes its fixture in a folder of its own

namespace fs = std::filesystem;

// Makes the missing parent folders first, so a row can write deep into an empty folder. The stream
// closes before the function returns, so the text is on file when the game starts.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// One object in each of `depth` levels, each the only child of the one above.
std::string DeepScene(int depth) {
  // Built as text in two passes, without recursion, so the depth is no strain on the test itself.
  // A depth of 2 gives `{"objects": [{"name": "n", "children": [{"name": "n", "children":
  // []}]}]}`.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// An assets folder whose scene shows one picture, puzzles/p.
fs::path AssetsWithPicture(const fs::path& dir) {
  // The scene asks for the picture, but no picture is made here. Each row that needs one puts its
  // own `p.png` into the `puzzles` folder: a loop, an outside link or a closed file.
  const fs::path assets = dir / "assets";
  Write(assets / "scenes" / "p.scene.json", R"({"objects": [{"name": "Canvas",
      "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
      "children": [{"name": "P", "transform": {"type": "RectTransform"},
                    "components": [{"type": "Image", "sprite": "puzzles/p"}]}]}]})");
  fs::create_directories(assets / "resources" / "puzzles");
  return assets;
}

// A link that points at itself: no user, root included, can look through it.
fs::path LinkLoop(const fs::path& at) {
  fs::create_directories(at.parent_path());
  // The target is the bare file name, which is resolved from the link's own folder and so leads
  // back to the link. Following `p.png` to `p.png` goes on until the system gives up with "Too
  // many levels of symbolic links".
  fs::create_symlink(at.filename(), at);
  return at;
}

// Call this last, once the fixture is complete: a folder without permissions can no longer be
// filled by an ordinary user. The path is handed back so the call can stand inside an argument
// list.
fs::path Unreadable(const fs::path& at) {
  fs::permissions(at, fs::perms::none);
  return at;
}

struct Hostile {
  const char* what;
  // Makes the fixture in dir; gives the arguments after --headless.
  std::function<std::vector<std::string>(const fs::path& dir)> make;
  int exitCode;  // 2: refused; 0: the game plays on without what was bad
  const char* message;
  bool unprivileged;  // stopped by file permissions, which root passes through
};

// GoogleTest finds this by its name when it prints a parameter. Without it a failing row would be
// shown as the raw bytes of the struct.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what; }

class HostileInput : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, EndsWithAClearMessageOrPlaysOn) {
  const Hostile& h = GetParam();
  ::umask(022);  // the fixture open to the user nobody, but for what a row closes
  // The fixture is made first and the arguments come from it, so the row's function has to run
  // before RunGame. The folder is removed at the end, since the rows share its name.
  const fs::path dir = TempDir("hostile");
  std::vector<std::string> args = h.make(dir);
  args.insert(args.begin(), "--headless");
  RunOptions options;
  options.unprivileged = h.unprivileged;
  const GameRun run = RunGame(args, options);
  // 127 is taken to mean that the game could not be started as the other user. Only rows that
  // asked for that user are skipped; in any other row the same code counts as a failure.
  if (h.unprivileged && run.exitCode == 127)
    GTEST_SKIP() << "running as root, and the game cannot start as the user nobody here to meet the permission";
  EXPECT_EQ(run.exitCode, h.exitCode) << run.err;
  EXPECT_NE(run.err.find(h.message), std::string::npos) << run.err;
  fs::remove_all(dir);
}

// A bad scene, script, assets folder or output path is refused with 2, while a bad picture costs
// only itself and the run ends with 0. The rows marked true rely on file permissions, which do not
// stop root, so they run as an unprivileged user.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileInput,
    ::testing::Values(
        Hostile{"scene nested a hundred thousand deep",
                [](const fs::path& d) {
                  // Far past the limit of 64, so a reader that called itself once per level
                  // without a check could run out of stack instead of giving the message.
                  Write(d / "deep.scene.json", DeepScene(100000));
                  return std::vector<std::string>{"--scene", (d / "deep.scene.json").string(), "--frames", "1"};
                },
                2, "objects nest deeper than 64 levels", false},
        Hostile{"script that is a folder",
                [](const fs::path& d) {
                  // The temporary folder itself is handed over as the script. Opening a folder for
                  // reading can succeed on Linux, so the error may otherwise appear only at the
                  // first read.
                  return std::vector<std::string>{"--scene", kDemo, "--script", d.string()};
                },
                2, "is a folder, not a file", false},
        Hostile{"screenshot into a file used as a folder",
                [](const fs::path& d) {
                  Write(d / "file.txt", "a file");
                  return std::vector<std::string>{"--scene", kDemo,          "--frames",
                                                  "2",       "--screenshot", (d / "file.txt" / "shot.png").string()};
                },
                2, "cannot be saved", false},
        Hostile{"scene file that is a device without end",
                [](const fs::path&) {
                  // The device has no size to ask for and never reaches an end, so the run can
                  // only finish if the reading itself stops at the limit.
                  return std::vector<std::string>{"--scene", "/dev/zero", "--frames", "1"};
                },
                2, "the scene file /dev/zero is larger than 64 MiB, more than any scene or script", false},
        Hostile{"script that is a device without end",
                [](const fs::path&) {
                  return std::vector<std::string>{"--scene", kDemo, "--script", "/dev/zero"};
                },
                2, "the script /dev/zero is larger than 64 MiB, more than any scene or script", false},
        Hostile{"memory samples on a full disk",
                [](const fs::path&) {
                  // `/dev/full` can be opened, but writing to it fails for want of space. The
                  // failure therefore shows up while samples are written, not when the file is
                  // opened.
                  return std::vector<std::string>{"--scene", kDemo, "--frames", "600", "--memory-samples", "/dev/full"};
                },
                2, "the memory samples file /dev/full cannot be written: No space left on device", false},
        Hostile{"assets folder behind a loop of links",
                [](const fs::path& d) {
                  return std::vector<std::string>{"--assets", LinkLoop(d / "assets").string()};
                },
                2, "cannot be read: Too many levels of symbolic links", false},
        Hostile{"scene file behind a loop of links",
                [](const fs::path& d) {
                  // The helper supplies a working assets folder, so the looping scene file is the
                  // only obstacle. The scene is named relative to that folder.
                  const fs::path assets = AssetsWithPicture(d);
                  LinkLoop(assets / "scenes" / "loop.scene.json");
                  return std::vector<std::string>{"--assets", assets.string(), "--scene", "scenes/loop.scene.json"};
                },
                2, "cannot be read: Too many levels of symbolic links", false},
        Hostile{"picture behind a loop of links",
                [](const fs::path& d) {
                  const fs::path assets = AssetsWithPicture(d);
                  LinkLoop(assets / "resources" / "puzzles" / "p.png");
                  return std::vector<std::string>{
                      "--assets", assets.string(), "--scene", "scenes/p.scene.json", "--frames", "2"};
                },
                0, "p.png cannot be read: Too many levels of symbolic links", false},
        Hostile{"picture linked from outside the assets folder",
                [](const fs::path& d) {
                  const fs::path assets = AssetsWithPicture(d);
                  // The link leads to a real picture that could be read, so its place outside the
                  // assets folder is the only reason to turn it down.
                  fs::create_symlink(fs::path(PICTURN_SOURCE_DIR) / "assets" / "resources" / "puzzles" / "1.png",
                                     assets / "resources" / "puzzles" / "p.png");
                  return std::vector<std::string>{
                      "--assets", assets.string(), "--scene", "scenes/p.scene.json", "--frames", "2"};
                },
                0, "p.png leads outside the resource folder", false},
        Hostile{"assets folder closed to the game",
                [](const fs::path& d) {
                  const fs::path assets = AssetsWithPicture(d);
                  return std::vector<std::string>{
                      "--assets", Unreadable(assets).string(), "--scene", "scenes/p.scene.json", "--frames", "2"};
                },
                2, "cannot be read: Permission denied", true},
        Hostile{"scene file closed to the game",
                [](const fs::path& d) {
                  const fs::path assets = AssetsWithPicture(d);
                  // Only the file is closed and the folders above it stay open, which sets this
                  // row apart from the one before, where the whole assets folder is shut.
                  Unreadable(assets / "scenes" / "p.scene.json");
                  return std::vector<std::string>{
                      "--assets", assets.string(), "--scene", "scenes/p.scene.json", "--frames", "2"};
                },
                2, "cannot be read: Permission denied", true},
        Hostile{"script closed to the game",
                [](const fs::path& d) {
                  Write(d / "s.script", "frames 1\n");
                  return std::vector<std::string>{"--scene", kDemo, "--script", Unreadable(d / "s.script").string()};
                },
                2, "cannot be read: Permission denied", true},
        Hostile{"picture closed to the game",
                [](const fs::path& d) {
                  const fs::path assets = AssetsWithPicture(d);
                  const fs::path picture = assets / "resources" / "puzzles" / "p.png";
                  // A real picture is copied in before it is closed, so the missing permission,
                  // and not a damaged file, is what the game meets.
                  fs::copy_file(fs::path(PICTURN_SOURCE_DIR) / "assets" / "resources" / "puzzles" / "1.png", picture);
                  Unreadable(picture);
                  return std::vector<std::string>{
                      "--assets", assets.string(), "--scene", "scenes/p.scene.json", "--frames", "2"};
                },
                0, "p.png cannot be read: Permission denied", true},
        Hostile{"picture of absurd size, turned, and set larger by a script",
                [](const fs::path& d) {
                  const fs::path assets = d / "assets";
                  // Written out here instead of using AssetsWithPicture, because the picture needs
                  // its own size and angle from the first frame on.
                  Write(assets / "scenes" / "huge.scene.json", R"({"objects": [{"name": "Canvas",
                      "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
                      "children": [{"name": "P", "transform": {"type": "RectTransform", "sizeDelta": [1e30, 1e30],
                                                                "localEulerAngles": [0, 0, 30]},
                                    "components": [{"type": "Image", "sprite": "puzzles/p"}]}]}]})");
                  fs::create_directories(assets / "resources" / "puzzles");
                  fs::copy_file(fs::path(PICTURN_SOURCE_DIR) / "assets" / "resources" / "puzzles" / "1.png",
                                assets / "resources" / "puzzles" / "p.png");
                  // Two frames are drawn in each of three states: huge and turned by 30 degrees,
                  // larger still at the same angle, then huge and upright. 3e38 still fits a
                  // 32-bit float, whose largest value is about 3.4e38, but twice as much would
                  // not, so sums on it can overflow.
                  Write(d / "grow.script",
                        "frames 2\nset Canvas/P RectTransform.sizeDelta [3e38, 1e9]\nframes 2\n"
                        "set Canvas/P RectTransform.localEulerAngles [0, 0, 0]\nframes 2\n");
                  return std::vector<std::string>{"--assets", assets.string(),
                                                  "--scene",  "scenes/huge.scene.json",
                                                  "--script", (d / "grow.script").string()};
                },
                0, "", false}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// ---- stopping the game from outside

struct Stop {
  // Used as the test's name without any change, so it may hold only letters, digits and
  // underscores.
  const char* what;
  int signal;
  bool windowed;  // through the window's backend, on SDL's display-less driver
};

class Stopped : public ::testing::TestWithParam<Stop> {};

TEST_P(Stopped, EndsCleanly) {
  const Stop& s = GetParam();
  RunOptions options;
  options.signal = s.signal;
  // The dummy drivers let SDL open its window and sound on a machine that has neither, so the
  // windowed path can be stopped as well.
  if (s.windowed) options.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  const std::string prefs = TempDir("stopped") + "/prefs.json";
  // No frame count is given, so the signal is what ends the run. The preferences go to a temporary
  // file, which keeps the player's own out of it.
  std::vector<std::string> args = WithDemo({"--prefs", prefs});
  if (!s.windowed) args.push_back("--headless");
  const GameRun run = RunGame(args, options);
  // A process killed by a signal has no normal exit, so zero shows that the signal was caught and
  // the game closed down by itself.
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, Stopped,
                         ::testing::Values(Stop{"headless_by_ctrl_c", SIGINT, false},
                                           Stop{"headless_by_sigterm", SIGTERM, false},
                                           Stop{"windowed_by_ctrl_c", SIGINT, true},
                                           Stop{"windowed_by_sigterm", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(App, AScriptStoppedPartWayKeepsWhatWasChosenAndDoesNotPass) {
  const std::string dir = TempDir("stopped-script");
  const std::string prefs = dir + "/prefs.json";
  const std::string script = dir + "/menu.script";
  std::ofstream(script)
      << "frames 2\ntap Canvas/Menu/LanguageEs\nwait 3600\nexpect Music AudioSource.isPlaying == true\n";
  RunOptions options;
  options.signal = SIGTERM;
  // Tests the file's contents, not a fixed delay, so a slow machine cannot be stopped too early.
  // While the file does not exist yet, the text stays empty and the answer is no.
  options.ready = [&] {  // the tap has stored English: the script is in its wait
    std::ifstream in(prefs);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str().find("\"en\"") != std::string::npos;
  };
  const GameRun run = RunGame({"--headless", "--prefs", prefs, "--script", script}, options);
  // Unlike the plain runs above, which end with 0 on the same signal, a script cut short has
  // checks left undone and must not count as passed.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(":3: the game was stopped here, before the script's end"), std::string::npos) << run.err;
  std::ifstream in(prefs);
  // The file must still parse as whole JSON after the stop, with the choice made before it kept.
  EXPECT_EQ(nlohmann::json::parse(in)["language"], "en");
}

}  // namespace
}  // namespace picturn::test
