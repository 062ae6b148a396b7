#pragma once
// How long the process has run, on the boot-time clock, and how that was
// known. The system records a process's start in clock ticks (10 ms on most
// systems), too coarse for a start-up of a few dozen milliseconds. A launcher
// that wants it finer (scripts/bench) passes the moment it started the
// program in PICTURN_LAUNCHED_NS, nanoseconds on the boot-time clock read
// just before it spawns it; that moment is believed only when it falls
// within the tick the system recorded (less the few milliseconds a spawn
// takes), so a value left in the environment by an earlier launch, or one
// taken before a wrapper that starts a display server, is not.
// Header-only and free of the engine: the bare start-up floor
// (bench/bare/first_frame.cpp) counts exactly as the game does.
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace picturn {

struct ProcessStart {
  double bootSeconds = 0;     // on the boot-time clock
  bool fromLauncher = false;  // the launcher's moment; else the system's tick
};

inline double BootClockSeconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The start as the system records it, to the tick (field 22 of
// /proc/self/stat), and the length of a tick; a negative start when unknown.
inline double SystemProcessStart(double& tickSeconds) {
  tickSeconds = 1.0 / double(sysconf(_SC_CLK_TCK));
  std::ifstream in("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos || close + 2 > text.size()) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  return std::strtod(field.c_str(), nullptr) * tickSeconds;
}

// The longest a launcher may take between reading the clock and the spawn.
inline constexpr double kLongestSpawnSeconds = 0.05;

inline ProcessStart FindProcessStart() {
  double tick = 0.01;
  const double system = SystemProcessStart(tick);
  ProcessStart start{system, false};
  const char* given = std::getenv("PICTURN_LAUNCHED_NS");
  if (!given || !*given) return start;
  char* end = nullptr;
  const double launched = std::strtod(given, &end) * 1e-9;
  if (*end != '\0' || system < 0) return start;
  if (launched > system - kLongestSpawnSeconds && launched < system + tick && launched <= BootClockSeconds())
    start = {launched, true};
  return start;
}

// Seconds from the process start to now, by the finest start known.
inline double SecondsSinceProcessStart(const ProcessStart& start = FindProcessStart()) {
  return BootClockSeconds() - start.bootSeconds;
}

}  // namespace picturn
