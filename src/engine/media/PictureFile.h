#pragma once
// The checks a picture file passes before any decoder sees it: its format
// judged by its first bytes, whatever its name, and the size its header
// declares. Pictures come from the game's content and from the family's
// photos alike, and either may be damaged or made to harm.
#include <cstdint>
#include <filesystem>
#include <string>

namespace picturn {

// The picture formats the game reads; any other is refused before decoding.
enum class PictureFormat { Png, Jpeg, Qoi };

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  uint32_t width = 0;
  uint32_t height = 0;
};

// A progressive JPEG is drawn over in scans, each a pass over every pixel:
// a few dozen bytes a scan could keep a large picture decoding for minutes.
// Photos take one, or about ten when progressive.
constexpr int kMaxJpegScans = 100;

// The format and size a picture file declares, from its header alone. A
// JPEG's segments are stepped over by their lengths up to its size, and its
// scans counted: one with more than kMaxJpegScans is refused.
bool ReadPictureHeader(const std::filesystem::path& file, PictureHeader& header, std::string& error);

// The size a picture declares decides before any decoding: a picture too
// large for a small device (over Texture::kMaxSide on a side) is refused
// before hundreds of megabytes go to it.
bool SizeAllowed(uint32_t width, uint32_t height, std::string& error);

// Whether every chunk of a PNG file lies whole inside it, up to the end
// chunk. The PNG decoder's reads past the end of a file go unnoticed, and a
// chunk that claims more than the file holds would have it go on reading and
// checksumming what is not there for minutes.
bool PngChunksWhole(const std::filesystem::path& file, std::string& error);

}  // namespace picturn
