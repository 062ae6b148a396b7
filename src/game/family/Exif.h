#pragma once
// The orientation a camera wrote into a JPEG photo's Exif block: how the
// stored pixels are to be turned and mirrored to stand upright. The block
// comes from outside the game: every offset and count in it is checked
// against the bytes that are there before it is followed.
#include <cstdint>
#include <span>

namespace picturn {

enum class ExifRead {
  kOk,      // an orientation found, or none (then 1, as stored)
  kBroken,  // the block's own offsets or counts run past it, or its orientation is no known one
};

// The orientation (1 to 8, the Exif numbering: 1 as stored, 2 mirrored left
// to right, 3 turned half round, 4 mirrored top to bottom, 5 mirrored about
// the main diagonal, 6 turned a quarter clockwise to stand upright, 7 mirrored
// about the other diagonal, 8 turned a quarter anticlockwise) of the TIFF
// structure inside an Exif block, the bytes after its "Exif\0\0".
ExifRead ReadTiffOrientation(std::span<const uint8_t> tiff, int& orientation);

// The orientation of a whole JPEG file: the first Exif block among the
// segments before its picture data. A file without one reads as 1; the
// segments' own lengths are the decoder's to judge, so a segment cut short
// ends the search with 1.
ExifRead ReadJpegOrientation(std::span<const uint8_t> jpeg, int& orientation);

}  // namespace picturn
