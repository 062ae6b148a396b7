#pragma once
// Runs the game executable as a child process, the way CI and a developer do.
#include <string>
#include <vector>

namespace picturn::test {

struct GameRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct RunOptions {
  bool noSockets = false;  // the game runs fenced off from every network (support/NoSockets.h)
};

// Arguments are passed as they are (no shell); a script given as text is
// written to a temporary file and passed with --script.
GameRun RunGame(const std::vector<std::string>& args, const RunOptions& options = {});
GameRun RunScript(const std::string& script, std::vector<std::string> extraArgs = {},
                  const RunOptions& options = {});

// A fresh temporary folder for one test.
std::string TempDir(const std::string& name);

}  // namespace picturn::test
