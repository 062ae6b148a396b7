/*
 * Digs the orientation out of raw photo bytes without copying them. ReadJpegOrientation walks the
 * segments to the Exif block and hands its inside to ReadTiffOrientation, which reads numbers
 * through TiffReader. Both set the orientation to 1 first, so the caller has a usable value
 * whatever the result.
 */
#include "game/family/Exif.h"

#include <cstring>

namespace picturn {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

struct TiffReader {
  std::span<const uint8_t> bytes;
  bool little = false;
  // Unchecked, like U32: call Holds for the range first. The bytes 01 12 read as 0x0112 big-endian
  // and 0x1201 little-endian.
  uint32_t U16(uint64_t at) const {
    const uint32_t a = bytes[at], b = bytes[at + 1];
    return little ? (a | (b << 8)) : ((a << 8) | b);
  }
  uint32_t U32(uint64_t at) const { return little ? (U16(at) | (U16(at + 2) << 16)) : ((U16(at) << 16) | U16(at + 2)); }
  // Subtracts rather than adds, so a huge length cannot wrap round; the first test keeps the
  // subtraction from going below zero.
  bool Holds(uint64_t at, uint64_t length) const { return at <= bytes.size() && length <= bytes.size() - at; }
};

}  // namespace

ExifRead ReadTiffOrientation(std::span<const uint8_t> tiff, int& orientation) {
  orientation = 1;
  TiffReader r{tiff};
  if (!r.Holds(0, 8)) return ExifRead::kBroken;
  if (tiff[0] == 'I' && tiff[1] == 'I') r.little = true;
  else if (!(tiff[0] == 'M' && tiff[1] == 'M')) return ExifRead::kBroken;
  if (r.U16(2) != 42) return ExifRead::kBroken;
  // The first picture's directory: a count, then twelve bytes an entry.
  const uint64_t directory = r.U32(4);
  if (!r.Holds(directory, 2)) return ExifRead::kBroken;
  const uint64_t entries = r.U16(directory);
  // One check covers every read in the loop: 3 entries at offset 8 need bytes 10 to 45.
  if (!r.Holds(directory + 2, entries * 12)) return ExifRead::kBroken;
  for (uint64_t i = 0; i < entries; ++i) {
    const uint64_t entry = directory + 2 + i * 12;
    if (r.U16(entry) != kOrientationTag) continue;
    // One short, held in the entry itself.
    if (r.U16(entry + 2) != kShortType || r.U32(entry + 4) != 1) return ExifRead::kBroken;
    // A short fills the first two of the value field's four bytes in either byte order.
    const uint32_t value = r.U16(entry + 8);
    if (value < 1 || value > 8) return ExifRead::kBroken;
    orientation = int(value);
    return ExifRead::kOk;
  }
  return ExifRead::kOk;
}

ExifRead ReadJpegOrientation(std::span<const uint8_t> jpeg, int& orientation) {
  orientation = 1;
  if (jpeg.size() < 2 || jpeg[0] != 0xff || jpeg[1] != 0xd8) return ExifRead::kOk;
  size_t at = 2;
  for (;;) {
    if (at >= jpeg.size() || jpeg[at] != 0xff) return ExifRead::kOk;
    while (at < jpeg.size() && jpeg[at] == 0xff) ++at;
    if (at >= jpeg.size()) return ExifRead::kOk;
    const uint8_t marker = jpeg[at++];
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // markers without a length
    if (marker == 0xda || marker == 0xd9) return ExifRead::kOk;          // the picture's data: no Exif before it
    if (jpeg.size() - at < 2) return ExifRead::kOk;
    const size_t length = (size_t(jpeg[at]) << 8) | jpeg[at + 1];
    // The length counts its own two bytes but not the marker, so adding it to at lands on the next
    // marker.
    if (length < 2 || length > jpeg.size() - at) return ExifRead::kOk;
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // Other data, such as XMP, also travels under this marker, hence the signature test.
    if (marker == 0xe1 && length >= 2 + sizeof kExif && std::memcmp(&jpeg[at + 2], kExif, sizeof kExif) == 0) {
      // TIFF offsets count from the byte after the signature; a length of 16 leaves 8 bytes, just
      // the TIFF header.
      return ReadTiffOrientation(jpeg.subspan(at + 2 + sizeof kExif, length - 2 - sizeof kExif), orientation);
    }
    at += length;
  }
}

}  // namespace picturn
