// Any bytes as a photo's Exif block, or as a whole JPEG: reading its
// orientation never reads outside them, and what it finds is a known one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/FuzzInputSize.h"
#include "game/family/Exif.h"

// An Exif block is held in one JPEG segment: at most 64 KiB.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  picturn::fuzz::DefaultMaxLen(argc, argv, 1 << 17);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (const auto read : {picturn::ReadTiffOrientation, picturn::ReadJpegOrientation}) {
    int orientation = 0;
    const picturn::ExifRead result = read(bytes, orientation);
    if (orientation < 1 || orientation > 8) std::abort();
    if (result != picturn::ExifRead::kOk && orientation != 1) std::abort();
  }
  return 0;
}
