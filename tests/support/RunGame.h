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

// Arguments are passed as they are (no shell); a script given as text is
// written to a temporary file and passed with --script.
GameRun RunGame(const std::vector<std::string>& args);
GameRun RunScript(const std::string& script, std::vector<std::string> extraArgs = {});

// A fresh temporary folder for one test.
std::string TempDir(const std::string& name);

}  // namespace picturn::test
