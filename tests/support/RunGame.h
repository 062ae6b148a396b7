#pragma once
// Runs the game executable as a child process, the way CI and a developer do.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace picturn::test {

struct GameRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct RunOptions {
  // Set in the game's environment only.
  std::vector<std::pair<std::string, std::string>> env;
  // Run as the unprivileged user "nobody" when the tests run as root, whom
  // file permissions do not stop. Exit code 127: the game could not start so.
  bool unprivileged = false;
  // Sent once the game handles it and ready() holds, then the game has a
  // minute to end. ready is asked every few milliseconds; empty: at once.
  int signal = 0;
  std::function<bool()> ready;
  bool noSockets = false;  // the game runs fenced off from every network (support/NoSockets.h)
  // Bytes: the most any file the game writes may hold, as on a disk that
  // fills up (a write past it fails); 0: no limit.
  long fileSizeLimit = 0;
};

// Arguments are passed as they are (no shell); a script given as text is
// written to a temporary file and passed with --script.
GameRun RunGame(const std::vector<std::string>& args, const RunOptions& options = {});
GameRun RunScript(const std::string& script, std::vector<std::string> extraArgs = {}, const RunOptions& options = {});

// The whole of a file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Screenshots go beside the game's binary, where a developer can look at them.
std::string ScreenshotsDir();

// A fresh temporary folder for one test.
std::string TempDir(const std::string& name);

}  // namespace picturn::test
