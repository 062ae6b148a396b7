#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace spdlog {
class logger;
}

namespace picturn {

// The game's debug log and error log. Each World owns one; the loggers are
// private to this instance (never in spdlog's global registry), so any number
// of Worlds can log side by side. Debug lines go to stdout as "[debug] msg",
// warning lines (a fault the game works round and plays on) to stderr as
// "[warning] msg", error lines to stderr as "[error] msg". Lines can also be kept in memory,
// which is how tests read what was logged. Used from the main thread only.
class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Debug(std::string_view message);
  void Warning(std::string_view message);
  void Error(std::string_view message);

  template <class... A>
  void Debugf(fmt::format_string<A...> f, A&&... a) {
    Debug(Format(f, std::forward<A>(a)...));
  }
  template <class... A>
  void Warningf(fmt::format_string<A...> f, A&&... a) {
    Warning(Format(f, std::forward<A>(a)...));
  }
  template <class... A>
  void Errorf(fmt::format_string<A...> f, A&&... a) {
    Error(Format(f, std::forward<A>(a)...));
  }

  // Printing to the console; on by default.
  void SetConsole(bool on);
  // Keeping every line in memory; off by default.
  void SetCapture(bool on);
  const std::vector<std::string>& DebugLines() const;
  const std::vector<std::string>& WarningLines() const;
  const std::vector<std::string>& ErrorLines() const;
  void ClearCaptured();

 private:
  template <class... A>
  static std::string Format(fmt::format_string<A...> f, A&&... a) {
    try {
      return fmt::format(f, std::forward<A>(a)...);
    } catch (...) {
      // A failing formatter (or no memory) must not take the game down.
      return "<log line could not be formatted>";
    }
  }
  static void Write(spdlog::logger& logger, std::string_view message);

  std::shared_ptr<spdlog::logger> debugLogger_;
  std::shared_ptr<spdlog::logger> warningLogger_;
  std::shared_ptr<spdlog::logger> errorLogger_;
  bool console_ = true;
  bool capture_ = false;
  std::vector<std::string> debugLines_;
  std::vector<std::string> warningLines_;
  std::vector<std::string> errorLines_;
};

}  // namespace picturn
