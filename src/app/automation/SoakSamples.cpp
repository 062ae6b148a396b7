#include "app/automation/SoakSamples.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// GCC says it builds with the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define PICTURN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PICTURN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(PICTURN_ADDRESS_SANITIZER)
// The sanitizer runtime's own count (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/puzzles/SquarePuzzle.h"

namespace picturn {

bool SoakSamples::Open(const std::string& file, int32_t everyFrames, std::string& error) {
  errno = 0;
  out_.open(file, std::ios::trunc);
  if (!out_) {
    error = errno ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  every_ = std::max(everyFrames, 1);
  return true;
}

int64_t SoakSamples::ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  return 0;
}

int64_t SoakSamples::HeapKilobytes() {
#if defined(PICTURN_ADDRESS_SANITIZER)
  // The sanitizer's allocator serves every allocation (its quarantine of
  // freed blocks is not counted).
  return int64_t(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // In use in every arena, and the large blocks mapped on their own.
  const struct mallinfo2 m = mallinfo2();
  return int64_t((m.uordblks + m.hblkhd) / 1024);
#else
  return 0;
#endif
}

bool SoakSamples::AfterFrame(World& world, uint64_t frame, std::string& error) {
  if (!out_.is_open()) return true;
  if (!lookedUp_) {
    lookedUp_ = true;
    if (GameObject* g = world.Find("Canvas/SquarePuzzle")) puzzle_ = g->GetComponent<SquarePuzzle>();
  }
  if (const SquarePuzzle* puzzle = puzzle_.get()) {
    const int32_t alive = puzzle->tileTexturesAlive();
    mostAlive_ = std::max(mostAlive_, alive);
    mostOnBoard_ = std::max(mostOnBoard_, alive - puzzle->tileTexturesPrepared());
    largestBoard_ = std::max(largestBoard_, puzzle->PieceCount());
  }
  if ((frame + 1) % uint64_t(every_) != 0) return true;
  errno = 0;
  out_ << "frame " << frame + 1 << " rss_kb " << ResidentKilobytes() << " tile_textures " << mostAlive_
       << " board_tiles " << mostOnBoard_ << " heap_kb " << HeapKilobytes() << " cached " << world.resources().cached()
       << " board_size " << largestBoard_ << "\n"
       << std::flush;
  mostAlive_ = mostOnBoard_ = largestBoard_ = 0;
  if (out_) return true;
  error = errno ? std::strerror(errno) : "a write failed";
  out_.close();
  return false;
}

}  // namespace picturn
