#pragma once
// Samples a long run writes for whoever watches it: every so many frames one
// line "frame FRAME rss_kb KB tile_textures N board_tiles M heap_kb H
// cached C board_size S", where N is the most tile textures alive at the end
// of any frame since the last line and M the most of them not cut ahead for
// the next picture, H the memory the game's allocations hold, C the assets in
// the resource cache and S the most tiles a board of the tile puzzle's level
// held meanwhile (M stays within S, N within twice it). The resident memory is read from the system; both it and
// the heap are 0 where they cannot be read. The heap beside the resident
// memory tells growth the game holds from memory the allocator keeps idle.
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/Ref.h"

namespace picturn {

class SquarePuzzle;
class World;

class SoakSamples {
 public:
  // False (with the reason) when the file cannot be written.
  bool Open(const std::string& file, int32_t everyFrames, std::string& error);
  // After each frame. False (with the reason) on the frame a line cannot be
  // written (a full disk); the samples stop there.
  bool AfterFrame(World& world, uint64_t frame, std::string& error);

  static int64_t ResidentKilobytes();
  // What the allocator has handed out and not had back, in kilobytes.
  static int64_t HeapKilobytes();

 private:
  std::ofstream out_;
  int32_t every_ = 600;
  int32_t mostAlive_ = 0;
  int32_t mostOnBoard_ = 0;
  int32_t largestBoard_ = 0;  // the most tiles a board of the tile puzzle's level holds
  bool lookedUp_ = false;
  Ref<SquarePuzzle> puzzle_;
};

}  // namespace picturn
