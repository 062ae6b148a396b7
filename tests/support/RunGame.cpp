/*
 * Starts the game binary with fork and execv, sends its output to files in a fresh temporary
 * folder, and returns the exit code and both texts once it has ended. The child applies the
 * options (environment, user, socket fence, file size) to itself between the two calls, so the
 * test process keeps its own state. The parent waits without a limit, or polls when a signal is to
 * be sent.
 */
#include "support/RunGame.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/NoSockets.h"

namespace picturn::test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether the process has a handler of its own for the signal (SDL installs
// one for Ctrl-C and SIGTERM when it starts).
bool Catches(pid_t pid, int signal) {
  // SigCgt is a hexadecimal mask in which signal n has bit n - 1: SIGTERM, 15, is bit 14, or
  // 0x4000. A status file that cannot be opened counts as no handler.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// Waits for the child to end, at most the given time; false if it has not.
bool WaitFor(pid_t pid, int& status, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

std::string ReadFile(const std::string& path) { return ReadAll(path); }

std::string ScreenshotsDir() {
  const auto dir = std::filesystem::path(PICTURN_BINARY).parent_path() / "screenshots";
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string TempDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("picturn-test-" + name + "-" + std::to_string(::getpid()));
  // Asking twice for one name in a process empties the first folder; RunGame's counter keeps its
  // folders apart.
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
    // Opened before the change of user, which could take away the right to write in this folder.
    if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) ::_exit(127);
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    constexpr uid_t kNobody = 65534;
    // The groups go first and the user last, because after setuid the process may no longer change
    // its groups.
    if (options.unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(127);
    if (options.noSockets && !ForbidSockets()) {
      std::fputs("the socket fence cannot be set\n", stderr);
      ::_exit(126);
    }
    // The limit and the ignored signal both survive execv. They cover out.txt and err.txt too, so
    // output past the limit is lost.
    if (options.fileSizeLimit > 0) {
      const struct rlimit limit = {rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
      // Ignored, the signal of a write past the limit leaves the write to fail.
      if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (options.signal != 0) {
    bool ended = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      if ((ended = ::waitpid(pid, &status, WNOHANG) == pid)) break;
      if (Catches(pid, options.signal) && (!options.ready || options.ready())) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Sent even if the game was not ready within 60 s. A child already reaped is left alone, since
    // its pid may be reused.
    if (!ended) ::kill(pid, options.signal);
    if (!ended && !WaitFor(pid, status, std::chrono::seconds(60))) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.err = "the game did not end within a minute of the signal\n";
    }
  } else {
    ::waitpid(pid, &status, 0);
  }
  // A death by signal reads as in a shell: SIGKILL, 9, gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadAll(outPath);
  run.err += ReadAll(errPath);
  std::filesystem::remove_all(base);
  return run;
}

GameRun RunScript(const std::string& script, std::vector<std::string> extraArgs, const RunOptions& options) {
  const std::string dir = TempDir("script");
  const std::string path = dir + "/test.script";
  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // game starts.
  std::ofstream(path) << script;
  std::vector<std::string> args = {"--headless", "--script", path};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  GameRun run = RunGame(args, options);
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace picturn::test
