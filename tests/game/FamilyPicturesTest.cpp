// The family's photos kept on the device: judged before decoding, turned
// upright, cut square, written whole, and only ever the game's own copies.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "game/family/Exif.h"
#include "game/family/FamilyPictures.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

namespace fs = std::filesystem;

// Builds photos in memory, sound ones and ones spoilt byte by byte, passes them to the family
// store and reads back what it kept. The painters give a colour for a pixel, the JPEG and PNG
// builders turn them into file bytes, and a test writes those into its own scratch folder before
// calling Add. Results are checked in three ways: the refusal and message returned, the colours of
// the kept PNG at a few points, and the names left in the folder. The store reads its folder when
// it is built, so tests of restarts and clean-up build a second one on the same folder. The last
// test goes through the game's command line instead.
struct Rgb8 {
  uint8_t r, g, b;
};
using Painter = std::function<Rgb8(int x, int y)>;

constexpr Rgb8 kRed{230, 20, 20}, kGreen{20, 200, 20}, kBlue{20, 20, 230}, kWhite{250, 250, 250};

struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "picturn-family-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so it needs the string's own buffer, and
    // the path can be taken from the pattern only afterwards.
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    path = pattern;
  }
  ~Scratch() {
    // With an error code remove_all reports a failure instead of throwing, which inside a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void WriteFile(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the caller's next line reads it. Truncating matters where a test writes shorter
  // bytes under a name it has used already.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytes(const fs::path& file) {
  // Stream-buffer iterators pass every byte, white space included. A file that can't be opened
  // reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An Exif block's TIFF structure with one entry in its first directory.
std::string Tiff(uint16_t tag, uint16_t type, uint32_t count, uint16_t value, uint16_t entries = 1) {
  // Big-endian header of eight bytes: the byte order mark, 42, and the offset of the first
  // directory, which is 8, right behind the header.
  std::string t = {'M', 'M', 0, 42, 0, 0, 0, 8};
  // The entry count is written as given, but one entry follows whatever it says; a count of 500
  // makes a directory that claims to run past its block.
  t += char(entries >> 8), t += char(entries & 0xff);
  // Twelve bytes: tag, type, count and a four-byte value field. A short value sits in the first
  // two bytes of that field, so 6 is written as 0, 6, 0, 0.
  const unsigned char entry[12] = {uint8_t(tag >> 8),
                                   uint8_t(tag),
                                   uint8_t(type >> 8),
                                   uint8_t(type),
                                   uint8_t(count >> 24),
                                   uint8_t(count >> 16),
                                   uint8_t(count >> 8),
                                   uint8_t(count),
                                   uint8_t(value >> 8),
                                   uint8_t(value),
                                   0,
                                   0};
  t.append(reinterpret_cast<const char*>(entry), sizeof entry);
  t.append(4, '\0');  // no next directory
  return t;
}
// Orientation is tag 0x0112, a single value of type 3, a 16-bit short. Values outside 1 to 8 are
// written just the same, for the refusal cases.
std::string Orientation(int value) { return Tiff(0x0112, 3, 1, uint16_t(value)); }

// A JPEG painted row by row (never held whole), with an Exif block holding
// `tiff` when given.
std::string Jpeg(int width, int height, const Painter& paint, const std::string& tiff = "", int quality = 92) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // libjpeg needs its error handler in place before the compressor is created, since creating it
  // can already raise an error. The standard handler ends the program on a fatal one.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // Starting from null and 0 makes libjpeg allocate the output buffer and enlarge it as needed.
  // The buffer then belongs to the caller, hence the free below once the bytes are copied.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that has to be set first; the quality comes
  // after because the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (!tiff.empty()) {
    // The length is given because the Exif signature ends in two zero bytes, which a plain C
    // string would lose.
    const std::string block = std::string("Exif\0\0", 6) + tiff;
    // The marker has to go between starting the compressor and the first row; libjpeg accepts it
    // nowhere else.
    jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(block.data()), unsigned(block.size()));
  }
  // One row is reused for the whole picture: at 8000 x 6000 that is 24,000 bytes instead of 144
  // million.
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb8 c = paint(x, y);
      row[size_t(x) * 3] = c.r, row[size_t(x) * 3 + 1] = c.g, row[size_t(x) * 3 + 2] = c.b;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

std::string Png(int width, int height, const Painter& paint) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb8 c = paint(x, y);
      // Rows are stepped by the pitch, not by width * 3, because SDL may pad each row.
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3;
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  // The PNG goes through a file that is read back and removed. The process id in its name keeps
  // test programs running side by side from writing over each other.
  const fs::path file = fs::temp_directory_path() / ("picturn-family-png-" + std::to_string(getpid()) + ".png");
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  std::string bytes = ReadBytes(file);
  fs::remove(file);
  return bytes;
}

Painter Flat(Rgb8 c) {
  // The colour is captured by value, since the parameter is gone by the time the painter is
  // called.
  return [c](int, int) { return c; };
}

// Four quadrants of the given colours: top left, top right, bottom left, bottom right.
Painter Quadrants(int width, int height, Rgb8 tl, Rgb8 tr, Rgb8 bl, Rgb8 br) {
  return [=](int x, int y) {
    // The seam belongs to the right and bottom: at 96 x 64, column 48 is right and row 32 is
    // bottom.
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? br : bl) : (right ? tr : tl);
  };
}

// A kept picture's pixel, read back through the PNG decoder.
struct Kept {
  explicit Kept(const fs::path& file) : surface(IMG_Load(file.c_str())) {
    // Converting to RGB24 lets At read three bytes a pixel whatever format the decoder chose. If
    // loading fails both surfaces stay null, and freeing null does nothing.
    if (surface) rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  }
  ~Kept() {
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(surface);
  }
  // Needs a picture that loaded and a point inside it; neither is checked here.
  Rgb8 At(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
    return {p[0], p[1], p[2]};
  }
  SDL_Surface* surface = nullptr;
  SDL_Surface* rgb = nullptr;
};

::testing::AssertionResult Near(Rgb8 got, Rgb8 want) {
  // JPEG coding and scaling shift colours a little, so a channel may be up to 39 off. The four
  // test colours differ from one another by at least 200 in some channel, so none passes for
  // another.
  if (std::abs(got.r - want.r) < 40 && std::abs(got.g - want.g) < 40 && std::abs(got.b - want.b) < 40)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                                       << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// What the folder holds, every file, hidden ones too.
std::vector<std::string> FolderFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets the error code and gives an empty list, which is what the refusal test
  // meets when nothing was ever saved. The order is the file system's, so whole-list comparisons
  // suit at most one name.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

// Upright, the photo is 96 x 64: red, green / blue, white. Stored, it is as
// the camera held it: each row gives the quadrants' colours of the stored
// pixels, which the orientation turns back to upright.
struct OrientationCase {
  int orientation;
  Rgb8 tl, tr, bl, br;  // of the stored pixels
};

class FamilyOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(FamilyOrientation, StoredPixelsComeOutUpright) {
  const OrientationCase c = GetParam();
  // Orientations 5 to 8 swap rows and columns, so the upright 96 x 64 photo is stored as 64 x 96.
  const bool turned = c.orientation >= 5;
  const int w = turned ? 64 : 96, h = turned ? 96 : 64;
  Scratch scratch;
  const fs::path photo = scratch.path / "photo.jpg";
  WriteFile(photo, Jpeg(w, h, Quadrants(w, h, c.tl, c.tr, c.bl, c.br), Orientation(c.orientation)));
  FamilyPictures pictures(scratch.path / "family");
  const FamilyResult added = pictures.Add(photo);
  ASSERT_TRUE(added.ok()) << added.message;
  const Kept kept(pictures.PathOf(added.id));
  ASSERT_NE(kept.rgb, nullptr);
  ASSERT_EQ(kept.rgb->w, FamilyPictures::kPictureSize);
  ASSERT_EQ(kept.rgb->h, FamilyPictures::kPictureSize);
  // The centred square keeps upright columns 16 to 79, so the seam at column 48 stays in its
  // middle and each of the four points falls in a different colour.
  EXPECT_TRUE(Near(kept.At(256, 256), kRed));
  EXPECT_TRUE(Near(kept.At(768, 256), kGreen));
  EXPECT_TRUE(Near(kept.At(256, 768), kBlue));
  EXPECT_TRUE(Near(kept.At(768, 768), kWhite));
}

// Orientation 6 shows how to read a row: stored green, white / red, blue, turned a quarter
// clockwise, brings the bottom left red to the top left and the top left green to the top right,
// which is the upright picture.
INSTANTIATE_TEST_SUITE_P(
    EveryExifOrientation, FamilyOrientation,
    ::testing::Values(OrientationCase{1, kRed, kGreen, kBlue, kWhite}, OrientationCase{2, kGreen, kRed, kWhite, kBlue},
                      OrientationCase{3, kWhite, kBlue, kGreen, kRed}, OrientationCase{4, kBlue, kWhite, kRed, kGreen},
                      OrientationCase{5, kRed, kBlue, kGreen, kWhite}, OrientationCase{6, kGreen, kWhite, kRed, kBlue},
                      OrientationCase{7, kWhite, kGreen, kBlue, kRed}, OrientationCase{8, kBlue, kRed, kWhite, kGreen}),
    [](const auto& info) { return "Orientation" + std::to_string(info.param.orientation); });

// Three bands across a wide photo, red, green and blue: the square's centre
// picks one, and a centre beyond the photo stops at its edge.
TEST(FamilyCropTest, TheSquareIsCentredOrWhereTheCropPutsIt) {
  Scratch scratch;
  const fs::path photo = scratch.path / "wide.png";
  WriteFile(photo, Png(192, 64, [](int x, int) { return x < 64 ? kRed : x < 128 ? kGreen : kBlue; }));
  FamilyPictures pictures(scratch.path / "family");
  // The square is 64 pixels wide. The default centre, column 96, covers 64 to 127, all green. A
  // centre of 0 can go no further left than column 32 and covers 0 to 63, red; 1 stops at column
  // 160 and gives blue. NaN falls back to the middle. The photo is as high as the square, so y
  // can't change the result.
  const struct {
    FamilyCrop crop;
    Rgb8 colour;
  } cases[] = {{{}, kGreen}, {{0.0f, 0.5f}, kRed}, {{1.0f, 0.5f}, kBlue}, {{-3.0f, 9.0f}, kRed}, {{NAN, 0.5f}, kGreen}};
  for (const auto& c : cases) {
    const FamilyResult added = pictures.Add(photo, c.crop);
    ASSERT_TRUE(added.ok()) << added.message;
    const Kept kept(pictures.PathOf(added.id));
    // Two columns lie near the edges and one in the middle, so a square that strays into the
    // neighbouring band is noticed.
    for (const int x : {8, 512, 1015})
      EXPECT_TRUE(Near(kept.At(x, 512), c.colour)) << "crop " << c.crop.x << " at " << x;
  }
}

// Bytes of a real JPEG whose frame header declares another size.
std::string WithDeclaredSize(std::string jpeg, uint16_t width, uint16_t height) {
  // The search starts behind the two-byte start marker and looks for a baseline or progressive
  // frame header. From there come the marker, a two-byte length and one byte of precision, so the
  // height is at offset 5 and the width at 7. The bound keeps the last byte written, i + 8, inside
  // the string.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (uint8_t(jpeg[i]) == 0xff && (uint8_t(jpeg[i + 1]) == 0xc0 || uint8_t(jpeg[i + 1]) == 0xc2)) {
      jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height & 0xff);
      jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width & 0xff);
      return jpeg;
    }
  }
  // This marks the test as failed but lets it run on, so the bytes still have to be returned.
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string png = Png(8, 8, Flat(kRed));
  for (int i = 0; i < 4; ++i) {
    // Width and height, big-endian, follow the 8-byte signature, the chunk length and the chunk
    // name, so they start at 16 and 20. 4097 becomes 0, 0, 16, 1. The rest of the 8 x 8 picture
    // stays, with its checksum still that of the old header.
    png[16 + i] = char(width >> (24 - 8 * i));
    png[20 + i] = char(height >> (24 - 8 * i));
  }
  return png;
}

TEST(FamilyRefusalTest, AFileThatIsNoFitPhotoChangesNothing) {
  Scratch scratch;
  const std::string photo = Jpeg(256, 256, Quadrants(256, 256, kRed, kGreen, kBlue, kWhite));
  const std::string png = Png(256, 256, Flat(kGreen));
  // The limits are tried from beyond: 8000 x 7000 is 56 million pixels, while the scaled decode
  // test has 48 million accepted; 4097 x 16 is few pixels, so there the width alone decides.
  // Cutting a PNG at 20 bytes leaves its width but not its height. Literals holding zero bytes
  // carry their length, or they would end at the first one.
  const struct {
    const char* what;
    std::string bytes;
    FamilyRefusal refusal;
  } cases[] = {
      {"text named as a photo", "just some words, not a picture\n", FamilyRefusal::kNotAPicture},
      {"an empty file", "", FamilyRefusal::kNotAPicture},
      {"a GIF", "GIF89a\x10\x00\x10\x00", FamilyRefusal::kNotAPicture},
      {"a QOI picture", std::string("qoif\0\0\0\x10\0\0\0\x10\x04\0", 14), FamilyRefusal::kNotAPicture},
      {"a JPEG of 56 megapixels", WithDeclaredSize(photo, 8000, 7000), FamilyRefusal::kTooManyPixels},
      {"a PNG wider than any content picture", PngHeaderOnly(4097, 16), FamilyRefusal::kTooManyPixels},
      {"a PNG of no pixels", PngHeaderOnly(0, 16), FamilyRefusal::kDamaged},
      {"a JPEG cut short", photo.substr(0, photo.size() / 2), FamilyRefusal::kDamaged},
      {"a JPEG cut before its size", photo.substr(0, 20), FamilyRefusal::kDamaged},
      {"a PNG cut short", png.substr(0, png.size() / 2), FamilyRefusal::kDamaged},
      {"a PNG cut inside its header", png.substr(0, 20), FamilyRefusal::kDamaged},
      {"Exif entries past the block", Jpeg(64, 64, Flat(kRed), Tiff(0x0112, 3, 1, 6, 500)), FamilyRefusal::kDamaged},
      {"Exif orientation 9", Jpeg(64, 64, Flat(kRed), Orientation(9)), FamilyRefusal::kDamaged},
      {"Exif orientation as a long", Jpeg(64, 64, Flat(kRed), Tiff(0x0112, 4, 1, 6)), FamilyRefusal::kDamaged},
      {"Exif of a thousand orientations", Jpeg(64, 64, Flat(kRed), Tiff(0x0112, 3, 1000, 6)), FamilyRefusal::kDamaged},
      {"Exif directory past the block", Jpeg(64, 64, Flat(kRed), std::string("II*\0\xff\xff\xff\x7f", 8)),
       FamilyRefusal::kDamaged},
      {"Exif of no known byte order", Jpeg(64, 64, Flat(kRed), "XX" + Orientation(6).substr(2)),
       FamilyRefusal::kDamaged},
  };
  FamilyPictures pictures(scratch.path / "family");
  for (const auto& c : cases) {
    // Each case is written as photo.jpg, PNG, GIF and text alike, so the kind has to be told from
    // the bytes and not from the name.
    const fs::path file = scratch.path / "photo.jpg";
    WriteFile(file, c.bytes);
    const FamilyResult r = pictures.Add(file);
    EXPECT_EQ(r.refusal, c.refusal) << c.what << ": " << r.message;
    EXPECT_FALSE(r.message.empty()) << c.what;
    // The listing includes hidden files, so this also shows that no temporary file was left by the
    // refusal.
    EXPECT_TRUE(FolderFiles(scratch.path / "family").empty()) << c.what;
  }
  // Too many bytes is known from the file's size, before any is read.
  const fs::path large = scratch.path / "large.jpg";
  WriteFile(large, photo);
  // Growing the file to one byte past the limit keeps a sound JPEG at its front, so only the size
  // can be the reason for refusing.
  fs::resize_file(large, FamilyPictures::kMaxFileBytes + 1);
  EXPECT_EQ(pictures.Add(large).refusal, FamilyRefusal::kTooLarge);
  EXPECT_EQ(pictures.Add(scratch.path / "none.jpg").refusal, FamilyRefusal::kUnreadable);
  // A folder given in place of a photo is unreadable too, not damaged.
  EXPECT_EQ(pictures.Add(scratch.path).refusal, FamilyRefusal::kUnreadable);
  EXPECT_TRUE(FolderFiles(scratch.path / "family").empty());
}

// Orientations a camera writes, and Exif blocks that say none: as stored.
TEST(FamilyExifTest, AnExifBlockWithoutOrientationReadsAsStored) {
  int orientation = 0;
  // The first block has one entry with another tag, the second a directory of no entries. Both are
  // sound, so they read as 1, which means as stored.
  const std::string tiffs[] = {Tiff(0x0110, 2, 4, 0), std::string("MM\0*\0\0\0\x08\0\0", 10)};
  for (const std::string& t : tiffs) {
    EXPECT_EQ(ReadTiffOrientation({reinterpret_cast<const uint8_t*>(t.data()), t.size()}, orientation), ExifRead::kOk);
    EXPECT_EQ(orientation, 1);
  }
  // The same layout in little-endian order: 8 bytes of header, 2 of count, 12 of entry and 4 for
  // no next directory make the 26.
  const std::string little("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
  EXPECT_EQ(ReadTiffOrientation({reinterpret_cast<const uint8_t*>(little.data()), little.size()}, orientation),
            ExifRead::kOk);
  EXPECT_EQ(orientation, 6);
}

// A camera photo larger than any content picture is decoded at a fraction
// of its size still at least the game's picture on its short side.
TEST(FamilyScaledDecodeTest, ACameraPhotoIsDecodedScaledDown) {
  Scratch scratch;
  const fs::path photo = scratch.path / "camera.jpg";
  WriteFile(photo, Jpeg(8000, 6000, Quadrants(8000, 6000, kRed, kGreen, kBlue, kWhite), "", 60));
  FamilyPictures pictures(scratch.path / "family");
  const FamilyResult added = pictures.Add(photo);
  ASSERT_TRUE(added.ok()) << added.message;
  // A quarter of 8000 x 6000. An eighth would leave 750 rows, fewer than the kept picture has.
  EXPECT_EQ(added.decodedWidth, 2000);
  EXPECT_EQ(added.decodedHeight, 1500);
  const Kept kept(pictures.PathOf(added.id));
  EXPECT_TRUE(Near(kept.At(256, 256), kRed));
  EXPECT_TRUE(Near(kept.At(768, 768), kWhite));
}

TEST(FamilyStoreTest, PicturesOutliveTheirWorldAndAreTheGamesOwnCopies) {
  Scratch scratch;
  const fs::path photo = scratch.path / "grandma-at-the-beach.png";
  WriteFile(photo, Png(300, 200, Flat(kBlue)));
  WorldOptions options = test::TestOptions();
  options.dataFolder = scratch.path / "data";
  std::string kept;
  {
    // The inner block ends the first world before the second is made, so what the second lists
    // must come from the disk.
    test::TestWorld first(options);
    const FamilyResult added = first->Get<FamilyPictures>().Add(photo);
    ASSERT_TRUE(added.ok()) << added.message;
    EXPECT_EQ(added.message, "added family picture 1 of 30");
    kept = ReadBytes(first->Get<FamilyPictures>().PathOf(added.id));
  }
  // With the original gone, an equal picture below can't have been read from it again.
  fs::remove(photo);
  test::TestWorld second(options);
  FamilyPictures& pictures = second->Get<FamilyPictures>();
  EXPECT_EQ(pictures.folder(), scratch.path / "data" / "family");
  ASSERT_EQ(pictures.List(), std::vector<std::string>{"1"});
  EXPECT_EQ(ReadBytes(pictures.PathOf("1")), kept);
  EXPECT_TRUE(Near(Kept(pictures.PathOf("1")).At(512, 512), kBlue));
  // Nothing in the folder names the original.
  for (const auto& entry : fs::recursive_directory_iterator(options.dataFolder)) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadBytes(entry.path()).find("grandma"), std::string::npos) << entry.path();
    }
  }
}

TEST(FamilyStoreTest, AWorldWithoutADataFolderKeepsNothing) {
  Scratch scratch;
  WriteFile(scratch.path / "p.png", Png(16, 16, Flat(kRed)));
  test::TestWorld world;
  // The photo itself is sound; it is refused because the default test options give no folder to
  // save in.
  EXPECT_EQ(world->Get<FamilyPictures>().Add(scratch.path / "p.png").refusal, FamilyRefusal::kNotSaved);
  EXPECT_TRUE(world->Get<FamilyPictures>().List().empty());
}

// A game killed mid-save leaves its temporary file: no picture, and gone at
// the next start, unless a running save still holds it.
TEST(FamilyStoreTest, ASaveCutShortIsIgnoredAndCleanedAtTheNextStart) {
  Scratch scratch;
  const fs::path folder = scratch.path / "family";
  fs::create_directories(folder);
  const std::string png = Png(64, 64, Flat(kRed));
  WriteFile(folder / ".saving-Ab12Cd", png.substr(0, png.size() / 3));
  WriteFile(folder / ".saving-Running", png);
  // flock ties the lock to this opening of the file, so the store's own attempt conflicts with it
  // even inside one process. It has to be held before the store is built, since that is when
  // leftovers are removed.
  const int running = ::open((folder / ".saving-Running").c_str(), O_RDONLY);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  FamilyPictures pictures(folder);
  EXPECT_TRUE(pictures.List().empty());
  EXPECT_EQ(FolderFiles(folder), std::vector<std::string>{".saving-Running"});
  ::close(running);
  WriteFile(scratch.path / "p.png", png);
  ASSERT_TRUE(pictures.Add(scratch.path / "p.png").ok());
  // The lock went with the close above, so this second start may clear the file the first one
  // spared. The single name left also shows that Add tidied up its own temporary file.
  FamilyPictures again(folder);
  EXPECT_EQ(FolderFiles(folder), std::vector<std::string>{"1.png"});
}

TEST(FamilyStoreTest, ThirtyAreKeptAndTheThirtyFirstIsRefused) {
  Scratch scratch;
  const fs::path photo = scratch.path / "p.png";
  WriteFile(photo, Png(32, 32, Flat(kGreen)));
  FamilyPictures pictures(scratch.path / "family");
  for (int i = 1; i <= FamilyPictures::kMaxPictures; ++i) {
    const FamilyResult added = pictures.Add(photo);
    ASSERT_TRUE(added.ok()) << i << ": " << added.message;
    EXPECT_EQ(added.count, i);
  }
  // The photo is the same one accepted thirty times, so the refusal comes from the count alone.
  const FamilyResult refused = pictures.Add(photo);
  EXPECT_EQ(refused.refusal, FamilyRefusal::kFull);
  EXPECT_NE(refused.message.find("30"), std::string::npos) << refused.message;
  EXPECT_EQ(pictures.List().size(), 30u);
  EXPECT_EQ(pictures.List().front(), "1");
  // 30 comes last, so the list is in number order; sorted as text it would end with 9.
  EXPECT_EQ(pictures.List().back(), "30");
  // Room again once one is removed; the new one takes a name never used by
  // those kept.
  ASSERT_TRUE(pictures.Remove("7").ok());
  const FamilyResult added = pictures.Add(photo);
  ASSERT_TRUE(added.ok()) << added.message;
  // The name goes on from the highest kept instead of filling the gap at 7, while the message
  // gives the count, which is 30 again.
  EXPECT_EQ(added.id, "31");
  EXPECT_EQ(added.message, "added family picture 30 of 30");
}

TEST(FamilyStoreTest, RemovingTakesOnlyThePictureNamed) {
  Scratch scratch;
  const fs::path photo = scratch.path / "p.png";
  WriteFile(photo, Png(32, 32, Flat(kGreen)));
  // This file lies one level above the store's folder, exactly where the ids ../x and 2/../../x
  // would lead if they were joined to the folder as they are.
  WriteFile(scratch.path / "x.png", "not ours");
  FamilyPictures pictures(scratch.path / "family");
  ASSERT_TRUE(pictures.Add(photo).ok());
  ASSERT_TRUE(pictures.Add(photo).ok());
  const FamilyResult removed = pictures.Remove("1");
  ASSERT_TRUE(removed.ok()) << removed.message;
  EXPECT_EQ(removed.count, 1);
  EXPECT_EQ(pictures.List(), std::vector<std::string>{"2"});
  EXPECT_TRUE(pictures.PathOf("1").empty());
  // An id must match a kept picture's name exactly: 01 is not 1, 2.png is not 2, and the 1 removed
  // above is unknown by now.
  for (const char* id : {"1", "", "01", "../x", "2/../../x", "-2", "2.png", "9999999"})
    EXPECT_EQ(pictures.Remove(id).refusal, FamilyRefusal::kNoSuchPicture) << id;
  EXPECT_TRUE(fs::exists(scratch.path / "x.png"));
  EXPECT_EQ(pictures.List(), std::vector<std::string>{"2"});
}

// A parent at a terminal, with no display and no network.
TEST(FamilyCommandLineTest, AddPictureSaysWhatItDidAndExits) {
  Scratch scratch;
  WriteFile(scratch.path / "photo.jpg", Jpeg(640, 480, Flat(kRed)));
  WriteFile(scratch.path / "notes.jpg", "shopping list");
  test::RunOptions run;
  run.noSockets = true;
  // The data folder is moved into the scratch folder, and with an empty display and no usable
  // video driver the command has to finish without opening a window.
  run.env = {{"XDG_DATA_HOME", (scratch.path / "data").string()}, {"DISPLAY", ""}, {"SDL_VIDEODRIVER", "none"}};
  test::GameRun added = test::RunGame({"--add-picture", (scratch.path / "photo.jpg").string()}, run);
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_NE(added.out.find("added family picture 1 of 30"), std::string::npos) << added.out;
  EXPECT_TRUE(fs::is_regular_file(scratch.path / "data" / "picturn" / "family" / "1.png"));

  test::GameRun refused = test::RunGame({"--add-picture", (scratch.path / "notes.jpg").string()}, run);
  // A refusal goes to the error stream with exit code 1, where success used the output stream and
  // 0, so a script can tell them apart.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("not a photo"), std::string::npos) << refused.err;

  // A relative XDG_DATA_HOME is ignored: the home folder's is used.
  run.env = {{"XDG_DATA_HOME", "relative/data"}, {"HOME", (scratch.path / "home").string()}};
  added = test::RunGame({"--add-picture", (scratch.path / "photo.jpg").string()}, run);
  EXPECT_EQ(added.exitCode, 0) << added.err;
  // It is picture 1 again because the home folder's store is a new one, apart from the one filled
  // above.
  EXPECT_TRUE(fs::is_regular_file(scratch.path / "home" / ".local" / "share" / "picturn" / "family" / "1.png"));
}

}  // namespace
}  // namespace picturn
