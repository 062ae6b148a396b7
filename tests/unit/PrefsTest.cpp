/*
 * Runs the preferences store against real files in a temporary folder and judges it by three
 * things: the values it gives back, the files it leaves and the lines it logs. A typical test
 * writes a file, opens a Prefs on it, changes a value, then opens a second Prefs on the same path
 * to stand for a restart. Reading happens at construction, so a fixture must be in place first.
 * Tests that need a killed writer or an unprivileged user fork a child process, while a table
 * covers links, pipes, folders and other things found at the path.
 */
#include "engine/services/Prefs.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "engine/services/Log.h"
#include "engine/services/Random.h"

namespace picturn {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Runs `body` in a child process and returns its exit code; the child never
// returns into the test program.
int RunInChild(const std::function<int()>& body) {
  // The child leaves through _exit, so no destructors or exit handlers of the test program run
  // twice. Nothing but the exit code comes back: checks inside the body must be turned into that
  // number. A child ended by a signal gives -1.
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "picturn-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "prefs.json";
    log_.SetConsole(false);
    log_.SetCapture(true);
  }
  void TearDown() override {
    std::error_code ec;
    // Some tests take write permission away from folders and files, and entries of a read-only
    // folder cannot be removed by an ordinary user. Errors are collected in ec and ignored, so
    // cleaning up does not fail a test.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  fs::path file_;
  Log log_;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
  const fs::path nested = dir_ / "config" / "picturn" / "prefs.json";  // folders made on the way
  // The length is given because a plain conversion would stop at the NUL in the middle. 29 is the
  // 28 characters and the literal's closing NUL, so one at the very end has to survive as well.
  const std::string awkward = std::string("line\n\"quoted\"\t\\ end\0with NUL", 29);
  {
    Prefs prefs(nested, log_);
    prefs.SetString("language", "es");
    prefs.SetString("language", "en");
    prefs.SetString("texto", "canción, ñandú 🦁");
    prefs.SetString("awkward", awkward);
    prefs.SetString("empty", "");
    prefs.SetString("gone", "soon");
    prefs.DeleteKey("gone");
  }
  Prefs prefs(nested, log_);
  EXPECT_EQ(prefs.GetString("language"), "en");
  EXPECT_EQ(prefs.GetString("texto"), "canción, ñandú 🦁");
  EXPECT_EQ(prefs.GetString("awkward"), awkward);
  EXPECT_TRUE(prefs.HasKey("empty"));
  // An empty text that was stored is a value: the fallback is for absent keys alone.
  EXPECT_EQ(prefs.GetString("empty", "fallback"), "");
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.GetString("gone", "fallback"), "fallback");
  EXPECT_TRUE(log_.ErrorLines().empty());
  EXPECT_THAT(FilesIn(nested.parent_path()), UnorderedElementsAre("prefs.json"));
  EXPECT_TRUE(nlohmann::json::parse(ReadFile(nested)).is_object());
}

TEST_F(PrefsTest, MissingFileReadsAsEmptyWithoutALogLine) {
  Prefs prefs(file_, log_);
  EXPECT_EQ(prefs.GetString("language"), "");
  EXPECT_FALSE(prefs.HasKey("language"));
  EXPECT_TRUE(log_.ErrorLines().empty());
  EXPECT_TRUE(log_.DebugLines().empty());
  EXPECT_FALSE(fs::exists(file_));
  prefs.DeleteKey("language");  // nothing to delete, nothing to write
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(PrefsTest, EmptyPathKeepsValuesInMemoryOnly) {
  Prefs prefs({}, log_);
  prefs.SetString("language", "en");
  EXPECT_EQ(prefs.GetString("language"), "en");
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(prefs.path().empty());
  EXPECT_TRUE(log_.ErrorLines().empty());
}

TEST_F(PrefsTest, BrokenFileIsMovedAsideAndTheGameStartsEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"not JSON", "language=es", "parse error"},
      {"truncated JSON", R"({"language": "e)", "parse error"},
      {"an array", R"(["language", "es"])", "array"},
      {"an empty file", "", "empty"},
      {"bytes that are not UTF-8", "{\"language\": \"e\xff\"}", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.ClearCaptured();
    WriteFile(file_, c.bytes);
    // An older set-aside file is already there, and the newer one must take its place: the check
    // below expects this case's bytes under that name.
    WriteFile(dir_ / "prefs.json.broken", "an older broken file");
    WriteFile(dir_ / "neighbour.txt", "untouched");

    Prefs prefs(file_, log_);
    EXPECT_FALSE(prefs.HasKey("language"));
    ASSERT_EQ(log_.ErrorLines().size(), 1u);
    EXPECT_THAT(log_.ErrorLines()[0],
                AllOf(HasSubstr(file_.string()), HasSubstr("prefs.json.broken"), HasSubstr(c.reason)));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(ReadFile(dir_ / "prefs.json.broken"), c.bytes);
    EXPECT_EQ(ReadFile(dir_ / "neighbour.txt"), "untouched");

    prefs.SetString("language", "en");
    EXPECT_EQ(Prefs(file_, log_).GetString("language"), "en");
    EXPECT_EQ(log_.ErrorLines().size(), 1u);
    fs::remove(file_);
  }
}

// A value that is not text costs only its own key: the language stays, and
// the file as it was is kept aside before the next save drops that value.
TEST_F(PrefsTest, AValueThatIsNotTextDropsOnlyItsKey) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a number", R"({"language": "en", "music": 3})", "\"music\" is a number"},
      {"a null and an object", R"({"music": null, "language": "en", "sound": {"on": true}})",
       "\"music\" is a null, \"sound\" is an object"},
      {"a boolean", R"({"sound": false, "language": "en"})", "\"sound\" is a boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.ClearCaptured();
    WriteFile(file_, c.bytes);

    Prefs prefs(file_, log_);
    EXPECT_EQ(prefs.GetString("language"), "en");
    EXPECT_FALSE(prefs.HasKey("music"));
    EXPECT_FALSE(prefs.HasKey("sound"));
    EXPECT_TRUE(log_.ErrorLines().empty());
    ASSERT_EQ(log_.WarningLines().size(), 1u);
    EXPECT_THAT(log_.WarningLines()[0],
                AllOf(HasSubstr(file_.string()), HasSubstr("prefs.json.broken"), HasSubstr(c.reason)));
    EXPECT_EQ(ReadFile(dir_ / "prefs.json.broken"), c.bytes);

    prefs.SetString("music", "off");
    Prefs again(file_, log_);
    EXPECT_EQ(again.GetString("language"), "en");
    EXPECT_EQ(again.GetString("music"), "off");
    // Still the one warning: the save left out what was not text, so the second start finds a file
    // of text values alone.
    EXPECT_EQ(log_.WarningLines().size(), 1u);
    fs::remove(file_);
  }
}

TEST_F(PrefsTest, BytesThatAreNotUtf8AreStoredAsReplacementCharacters) {
  // The literal is split because a hex escape takes all the hex digits that follow, and b is one:
  // \xBDb would be read as a single escape. The expected bytes are U+FFFD in UTF-8.
  const std::string replaced =
      "a\xEF\xBF\xBD"
      "b";
  Prefs prefs(file_, log_);
  prefs.SetString("language",
                  "a\xFF"
                  "b");
  prefs.SetString("k\xC3", "v");
  EXPECT_EQ(prefs.GetString("language"), replaced);  // the same before and after a restart
  EXPECT_TRUE(prefs.HasKey("k\xEF\xBF\xBD"));

  Prefs again(file_, log_);
  EXPECT_EQ(again.GetString("language"), replaced);
  EXPECT_EQ(again.GetString("k\xEF\xBF\xBD"), "v");
  EXPECT_TRUE(log_.ErrorLines().empty());
}

TEST_F(PrefsTest, LeftoverTemporaryFilesAreClearedAtStart) {
  WriteFile(file_, R"({"language": "en"})");
  WriteFile(dir_ / "prefs.json.tmp-a1B2c3", R"({"language": "e)");
  WriteFile(dir_ / "prefs.json.tmp-zzzzzz", "");
  // Its name starts with another file's name, so it must survive: just the temporaries of this
  // store's own file are cleared.
  WriteFile(dir_ / "other.json.tmp-a1B2c3", "not ours");

  Prefs prefs(file_, log_);
  EXPECT_EQ(prefs.GetString("language"), "en");
  EXPECT_THAT(FilesIn(dir_), UnorderedElementsAre("prefs.json", "other.json.tmp-a1B2c3"));
  EXPECT_TRUE(log_.ErrorLines().empty());
}

TEST_F(PrefsTest, SaveIntoAFileInsteadOfAFolderFailsWithOneLogLine) {
  WriteFile(dir_ / "config", "a file where the folder should be");
  const fs::path file = dir_ / "config" / "prefs.json";
  Prefs prefs(file, log_);
  prefs.SetString("language", "en");
  EXPECT_EQ(prefs.GetString("language"), "en");  // kept for this run
  // Opening the store logged nothing; the failed save inside SetString wrote this one line. Save
  // below tries again and adds a second.
  ASSERT_EQ(log_.ErrorLines().size(), 1u);
  EXPECT_THAT(log_.ErrorLines()[0], AllOf(HasSubstr(file.string()), HasSubstr("Not a directory")));
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(log_.ErrorLines().size(), 2u);
}

TEST_F(PrefsTest, SaveIntoAReadOnlyFolderFailsWithOneLogLineAndKeepsTheOldFile) {
  const fs::path folder = dir_ / "readonly";
  fs::create_directory(folder);
  const fs::path file = folder / "prefs.json";
  WriteFile(file, R"({"language": "es"})");
  // mkdtemp makes the folder for its owner alone, so other users need this to reach the file
  // inside. The inner folder, 0555, can be entered and listed, but an ordinary user can create
  // nothing in it.
  chmod(dir_.c_str(), 0755);
  chmod(file.c_str(), 0644);
  chmod(folder.c_str(), 0555);

  // root writes into read-only folders regardless, so the check runs in a
  // child that gives up root first.
  enum { kPassed = 0, kNoUnprivilegedUser = 77, kFailed = 1 };
  const int result = RunInChild([&] {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return int(kNoUnprivilegedUser);
    Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    Prefs prefs(file, log);
    prefs.SetString("language", "en");
    // The order counts: Save must run before the lines are counted, since its failure is the
    // second of the two. The child has its own log because the parent never sees the child's
    // memory.
    const bool ok = prefs.GetString("language") == "en" && !prefs.Save() && log.ErrorLines().size() == 2 &&
                    log.ErrorLines()[0].find(file.string()) != std::string::npos &&
                    log.ErrorLines()[0].find("Permission denied") != std::string::npos;
    return ok ? int(kPassed) : int(kFailed);
  });
  if (result == kNoUnprivilegedUser) GTEST_SKIP() << "cannot drop root here";
  EXPECT_EQ(result, kPassed);
  EXPECT_EQ(ReadFile(file), R"({"language": "es"})");
  EXPECT_THAT(FilesIn(folder), UnorderedElementsAre("prefs.json"));
}

// A writer killed at any instant leaves the file whole: it parses and holds
// exactly one of the complete values, never a mix or a truncation.
TEST_F(PrefsTest, KilledWriterNeverLeavesABrokenFile) {
  const std::string valueA(64 * 1024, 'A');
  const std::string valueB(64 * 1024, 'B');
  // Kill moments spread over a few saves, however fast saves are in this build.
  const auto before = std::chrono::steady_clock::now();
  // This save is timed and also puts a whole file in place, so a kill before the child's first
  // save still finds a value to check.
  Prefs(file_, log_).SetString("big", valueA);
  const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
  // The wait spans up to four saves and a little more: a save of 2000 microseconds gives 9000. The
  // cap keeps it at 51000 in slow builds, and the added 1000 keeps the range from being empty.
  const int longestWait = int(std::min<int64_t>(4 * oneSave.count(), 50000)) + 1000;

  const uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  Random random(seed);
  SCOPED_TRACE("kill moments seeded with " + std::to_string(seed));
  // 200 rounds take about a second in an optimised build; sanitizer builds
  // stop at the deadline with fewer, but never fewer than kMinRounds, so a
  // busy machine makes the test slower, not failed.
  constexpr int kRounds = 200;
  constexpr int kMinRounds = 20;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int rounds = 0;
  int sawA = 0;
  int sawB = 0;
  int leftoverTemporaries = 0;
  for (; rounds < kRounds && (rounds < kMinRounds || std::chrono::steady_clock::now() < deadline); ++rounds) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      Log log;
      log.SetConsole(false);
      Prefs writer(file_, log);
      // The kill is timed from here, so a slow start (sanitizers) does not
      // make every kill land before the first save.
      if (write(ready[1], "r", 1) != 1) _exit(1);
      for (;;) {
        writer.SetString("big", valueB);
        writer.SetString("big", valueA);
      }
    }
    // The parent must drop its copy of the write end: if the child dies before it is ready, the
    // read then gives 0 and the assertion fails, where an open copy would leave it waiting for
    // ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, longestWait)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    // One is taken off for prefs.json itself. The next writer clears leftovers when it starts, so
    // the sum counts each of them once.
    leftoverTemporaries += int(FilesIn(dir_).size()) - 1;
    const std::string bytes = ReadFile(file_);
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    ASSERT_TRUE(document.is_object()) << "round " << rounds << ": " << bytes.size() << " bytes";
    ASSERT_EQ(document.size(), 1u) << "round " << rounds;
    const std::string value = document.value("big", "");
    ASSERT_TRUE(value == valueA || value == valueB) << "round " << rounds << ": " << value.size() << " bytes";
    (value == valueA ? sawA : sawB)++;
  }
  // Opening the store once more clears what the last kill left behind; without it the folder check
  // could find a temporary file.
  Prefs reader(file_, log_);
  EXPECT_TRUE(log_.ErrorLines().empty());
  EXPECT_THAT(FilesIn(dir_), UnorderedElementsAre("prefs.json"));
  EXPECT_GE(rounds, kMinRounds);
  RecordProperty("rounds", rounds);
  std::cout << "[kill test] rounds " << rounds << ", file held A " << sawA << " times, B " << sawB << " times; "
            << leftoverTemporaries << " kills left a temporary file\n";
}

// ---- what a family may have put at the path: each row makes its fixture,
// then the game starts, reads what it finds, and the child changes the language.

struct FoundAtPath {
  const char* what;
  std::function<void(const fs::path& dir, const fs::path& file)> make;
  // A part of the line, not the whole of it. It must not be null, since the test looks at its
  // first character to tell whether it is empty.
  const char* warning;  // the one warning expected, or empty for none
  bool broken;          // one error line: the file was set aside as broken
  std::function<void(const fs::path& dir, const fs::path& file)> check;
};

std::string Mode(const fs::path& file) {
  // The permission bits as decimal text: 0444 is "292", so the expected value has to be built with
  // std::to_string as well. Links are followed, and a file that cannot be looked at gives "none".
  struct stat st {};
  return stat(file.c_str(), &st) == 0 ? std::to_string(st.st_mode & 07777) : "none";
}

const FoundAtPath kFoundAtPath[] = {
    {"link to a file elsewhere",
     [](const fs::path& dir, const fs::path& file) {
       fs::create_directory(dir / "family");
       WriteFile(dir / "family" / "real.json", R"({"language": "es", "music": "off"})");
       // A relative target is resolved from the link's own folder, so it points into dir. The save
       // must change the file it leads to and leave the link a link; the checks below look at
       // both.
       fs::create_symlink("family/real.json", file);
     },
     "", false,
     [](const fs::path& dir, const fs::path& file) {
       EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
       const auto saved = nlohmann::json::parse(ReadFile(dir / "family" / "real.json"));
       EXPECT_EQ(saved["language"], "en");
       EXPECT_EQ(saved["music"], "off");
       EXPECT_THAT(FilesIn(dir / "family"), UnorderedElementsAre("real.json"));
     }},
    {"file locked read-only by a parent",
     [](const fs::path&, const fs::path& file) {
       WriteFile(file, R"({"language": "es"})");
       // The folder stays writable, so putting a new file in its place would still work; the
       // read-only mark on the file has to be respected on its own.
       chmod(file.c_str(), 0444);
     },
     "not saved, the file is read-only; changes are kept for this run only", false,
     [](const fs::path&, const fs::path& file) {
       EXPECT_EQ(ReadFile(file), R"({"language": "es"})");
       EXPECT_EQ(Mode(file), std::to_string(0444));
     }},
    {"file others may read keeps its permissions",
     [](const fs::path&, const fs::path& file) {
       WriteFile(file, R"({"language": "es"})");
       chmod(file.c_str(), 0644);
     },
     "", false,
     [](const fs::path&, const fs::path& file) {
       EXPECT_THAT(ReadFile(file), HasSubstr("\"en\""));
       // A save that puts a new file in place has to carry the old mode over, or other users could
       // lose access.
       EXPECT_EQ(Mode(file), std::to_string(0644));
     }},
    {"pipe", [](const fs::path&, const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
     "is a pipe; it is left alone", false,
     [](const fs::path&, const fs::path& file) { EXPECT_TRUE(fs::is_fifo(file)); }},
    {"link to a device that never stops giving",
     [](const fs::path&, const fs::path& file) { fs::create_symlink("/dev/zero", file); },
     "/dev/zero is a device; it is left alone", false,
     [](const fs::path&, const fs::path& file) {
       EXPECT_EQ(fs::read_symlink(file), "/dev/zero");
       EXPECT_TRUE(fs::is_character_file("/dev/zero"));
     }},
    {"folder", [](const fs::path&, const fs::path& file) { fs::create_directory(file); },
     "is a folder; it is left alone", false,
     [](const fs::path&, const fs::path& file) { EXPECT_TRUE(fs::is_directory(file)); }},
    {"loop of links", [](const fs::path&, const fs::path& file) { fs::create_symlink(file.filename(), file); },
     "the link cannot be followed", false,
     [](const fs::path&, const fs::path& file) { EXPECT_EQ(fs::read_symlink(file), file.filename()); }},
    {"file of 64 MiB",
     [](const fs::path&, const fs::path& file) {
       std::ofstream out(file, std::ios::binary);
       out << R"({"language": ")";
       // Writing past the end leaves a gap that reads as zeros: 64 << 20 is 67108864 bytes, far
       // over the 1024 KiB named in the error, though few bytes are written.
       out.seekp(64 << 20);
       out << R"("})";
     },
     "", true,
     [](const fs::path& dir, const fs::path&) {
       // The oversized file was moved to the second name, and the save then made a new one.
       EXPECT_THAT(FilesIn(dir), UnorderedElementsAre("prefs.json", "prefs.json.broken"));
     }},
};

class FoundAtPathTest : public PrefsTest, public ::testing::WithParamInterface<FoundAtPath> {};

TEST_P(FoundAtPathTest, IsRespectedAndTheGamePlaysOnWithTheValuesInMemory) {
  const FoundAtPath& c = GetParam();
  c.make(dir_, file_);
  {
    Prefs prefs(file_, log_);
    prefs.SetString("language", "en");
    prefs.SetString("sound", "off");
    EXPECT_EQ(prefs.GetString("language"), "en");
    EXPECT_EQ(prefs.GetString("sound"), "off");
  }
  EXPECT_EQ(log_.ErrorLines().size(), c.broken ? 1u : 0u);
  if (c.broken) {
    EXPECT_THAT(log_.ErrorLines()[0], HasSubstr("larger than 1024 KiB"));
  }
  if (*c.warning) {
    // Two values were changed, yet the warning must appear once.
    ASSERT_EQ(log_.WarningLines().size(), 1u);
    EXPECT_THAT(log_.WarningLines()[0], AllOf(HasSubstr(file_.string()), HasSubstr(c.warning)));
  } else {
    EXPECT_TRUE(log_.WarningLines().empty());
  }
  c.check(dir_, file_);
}

// GoogleTest accepts letters, digits and underscores in these names, so "loop of links" becomes
// loop_of_links. Two rows must not come out with the same name. The cast matters because isalnum
// is undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Table, FoundAtPathTest, ::testing::ValuesIn(kFoundAtPath), [](const auto& info) {
  std::string n = info.param.what;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// A save in progress in another game holds its temporary file locked; a game
// starting beside it clears only the temporary files no save holds.
TEST_F(PrefsTest, AStartingGameLeavesTheSaveOfARunningOneAlone) {
  WriteFile(file_, R"({"language": "en"})");
  const fs::path running = dir_ / "prefs.json.tmp-Run123";
  WriteFile(running, R"({"langu)");
  // flock belongs to the open file, so the store's own open of this file meets the lock even
  // though both are in one process. Closing the descriptor below releases it, and the next start
  // clears the file.
  const int held = open(running.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  WriteFile(dir_ / "prefs.json.tmp-Dead12", R"({"lan)");

  Prefs prefs(file_, log_);
  EXPECT_THAT(FilesIn(dir_), UnorderedElementsAre("prefs.json", "prefs.json.tmp-Run123"));
  close(held);
  Prefs later(file_, log_);
  EXPECT_THAT(FilesIn(dir_), UnorderedElementsAre("prefs.json"));
  EXPECT_TRUE(log_.ErrorLines().empty());
}

#if defined(__linux__)
TEST(PrefsDefaultPathTest, FollowsTheXdgConfigFolder) {
  // Puts the variable back when the test ends, also telling unset from empty. The value is copied,
  // since the text getenv points to may change with the setenv calls below.
  struct SavedEnv {
    const char* name;
    std::string value;
    bool set;
    explicit SavedEnv(const char* n) : name(n), set(std::getenv(n) != nullptr) {
      if (set) value = std::getenv(n);
    }
    ~SavedEnv() {
      if (set) setenv(name, value.c_str(), 1);
      else unsetenv(name);
    }
  } xdg("XDG_CONFIG_HOME"), home("HOME");

  setenv("HOME", "/home/child", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(Prefs::DefaultPath(), fs::path("/cfg/picturn/prefs.json"));
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
  EXPECT_EQ(Prefs::DefaultPath(), fs::path("/home/child/.config/picturn/prefs.json"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Prefs::DefaultPath(), fs::path("/home/child/.config/picturn/prefs.json"));
}
#endif

}  // namespace
}  // namespace picturn
