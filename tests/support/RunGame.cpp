#include "support/RunGame.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/NoSockets.h"

namespace picturn::test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string TempDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("picturn-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

GameRun RunGame(const std::vector<std::string>& args, const RunOptions& options) {
  static int counter = 0;
  const std::string base = TempDir("run" + std::to_string(++counter));
  const std::string outPath = base + "/out.txt", errPath = base + "/err.txt";
  GameRun run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    std::string binary = PICTURN_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) ::_exit(127);
    if (options.noSockets && !ForbidSockets()) {
      std::fputs("the socket fence cannot be set\n", stderr);
      ::_exit(126);
    }
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  std::filesystem::remove_all(base);
  return run;
}

GameRun RunScript(const std::string& script, std::vector<std::string> extraArgs, const RunOptions& options) {
  const std::string dir = TempDir("script");
  const std::string path = dir + "/test.script";
  std::ofstream(path) << script;
  std::vector<std::string> args = {"--headless", "--script", path};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  GameRun run = RunGame(args, options);
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace picturn::test
