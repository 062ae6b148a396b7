/*
 * Sends each message to two independent places: a console logger with its own tag, and a list in
 * memory. SetConsole and SetCapture switch them separately, so a log that prints nothing can still
 * be read back through the line getters. Failures in either place are swallowed, so writing a line
 * never throws into the game.
 */
#include "engine/services/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace picturn {

namespace {

std::shared_ptr<spdlog::logger> MakeLogger(const char* name, spdlog::sink_ptr sink, const char* pattern) {
  auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
  logger->set_pattern(pattern);
  logger->set_level(spdlog::level::trace);
  // Every line reaches the console at once: a crash or a killed headless run
  // still shows what happened just before.
  logger->flush_on(spdlog::level::trace);
  return logger;
}

}  // namespace

Log::Log()
    : debugLogger_(MakeLogger("debug", std::make_shared<spdlog::sinks::stdout_sink_mt>(), "[debug] %v")),
      warningLogger_(MakeLogger("warning", std::make_shared<spdlog::sinks::stderr_sink_mt>(), "[warning] %v")),
      errorLogger_(MakeLogger("error", std::make_shared<spdlog::sinks::stderr_sink_mt>(), "[error] %v")) {}

Log::~Log() = default;

void Log::Write(spdlog::logger& logger, std::string_view message) {
  try {
    // All three loggers write at info level, since the tag comes from their patterns. The text
    // goes in as a plain message, so braces in it are not read as a format.
    logger.info(message);
  } catch (...) {
    // spdlog reports its own failures through its error handler; nothing
    // else may escape a log call.
  }
}

void Log::Debug(std::string_view message) {
  if (console_) Write(*debugLogger_, message);
  if (capture_) {
    try {
      debugLines_.emplace_back(message);
    } catch (...) {
    }
  }
}

void Log::Warning(std::string_view message) {
  if (console_) Write(*warningLogger_, message);
  if (capture_) {
    try {
      warningLines_.emplace_back(message);
    } catch (...) {
    }
  }
}

void Log::Error(std::string_view message) {
  if (console_) Write(*errorLogger_, message);
  if (capture_) {
    try {
      errorLines_.emplace_back(message);
    } catch (...) {
    }
  }
}

void Log::SetConsole(bool on) { console_ = on; }

void Log::SetCapture(bool on) { capture_ = on; }

// The reference is to the live list: lines captured later appear in it and ClearCaptured empties
// it, so a caller that wants to keep the lines must copy them.
const std::vector<std::string>& Log::DebugLines() const { return debugLines_; }

const std::vector<std::string>& Log::WarningLines() const { return warningLines_; }

const std::vector<std::string>& Log::ErrorLines() const { return errorLines_; }

void Log::ClearCaptured() {
  debugLines_.clear();
  warningLines_.clear();
  errorLines_.clear();
}

}  // namespace picturn
