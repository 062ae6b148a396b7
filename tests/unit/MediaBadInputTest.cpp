// Broken, empty, tiny and huge media: each is nothing with one error line
// naming its path, or a valid asset where it decodes; never a crash or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "engine/media/AudioClip.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources";

std::vector<char> Head(const std::filesystem::path& file, double fraction) {
  std::vector<char> b = test::ReadBytes(file);
  b.resize(size_t(double(b.size()) * fraction));
  return b;
}

struct BadInput {
  const char* name;
  const AssetKind& (*kind)();
  const char* file;  // written under the resource folder
  std::function<bool(const std::filesystem::path&)> make;
  // True: an asset and no error line. False: no asset, or a video clip that ends up Broken, and
  // exactly one error line.
  bool loads;
};

TEST(MediaBadInput, EachIsNothingWithOneLineOrAValidAsset) {
  const std::filesystem::path realPng = kAssets / "puzzles/1.png";
  const std::filesystem::path realOgg = kAssets / "audios/1.ogg";
  const std::filesystem::path realWebm = kAssets / "videos/1.webm";
  // Turns bytes into a maker that writes them. The vector is captured by copy because the maker
  // stays in the table and runs long after the temporary passed in is gone.
  const auto bytes = [](std::vector<char> b) {
    return [b](const std::filesystem::path& f) {
      test::WriteBytes(f, b);
      return true;
    };
  };
  const std::vector<BadInput> cases = {
      {"garbage PNG", &Texture::Kind, "p/garbage.png", bytes(test::Garbage(5000)), false},
      {"truncated PNG", &Texture::Kind, "p/truncated.png", bytes(Head(realPng, 0.3)), false},
      {"zero-byte PNG", &Texture::Kind, "p/empty.png", bytes({}), false},
      {"1 x 1 PNG", &Texture::Kind, "p/one.png",
       [](const auto& f) { return test::WritePng(f, 1, 1, [](int, int) { return 0xff00ff00u; }); }, true},
      {"8000 x 8000 PNG", &Texture::Kind, "p/huge.png",
       [](const auto& f) {
         // Palette pixels keep the fixture small to make; the header alone is refused.
         SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8000, 8000, 8, SDL_PIXELFORMAT_INDEX8);
         if (!s) return false;
         const bool ok = IMG_SavePNG(s, f.string().c_str()) == 0;
         SDL_FreeSurface(s);
         return ok;
       },
       false},
      {"garbage OGG", &AudioClip::Kind, "a/garbage.ogg", bytes(test::Garbage(5000)), false},
      {"zero-byte OGG", &AudioClip::Kind, "a/empty.ogg", bytes({}), false},
      {"truncated OGG header", &AudioClip::Kind, "a/truncated.ogg", bytes(Head(realOgg, 0.01)), false},
      {"PNG named as OGG", &AudioClip::Kind, "a/picture.ogg", bytes(test::ReadBytes(realPng)), false},
      {"a few bytes of no sound format", &AudioClip::Kind, "a/unknown.ogg",
       bytes({char(0x89), -1, -1, 'G', '\r', '\n', 0, '\r', 'I', '`', char(0x82)}), false},
      {"garbage WebM", &VideoClip::Kind, "v/garbage.webm", bytes(test::Garbage(5000)), false},
      {"zero-byte WebM", &VideoClip::Kind, "v/empty.webm", bytes({}), false},
      {"OGG named as WebM", &VideoClip::Kind, "v/sound.webm", bytes(test::ReadBytes(realOgg)), false},
      {"truncated WebM", &VideoClip::Kind, "v/truncated.webm", bytes(Head(realWebm, 0.6)), true},
      {"absent file", &VideoClip::Kind, "v/absent.webm", [](const auto&) { return true; }, false},
  };
  test::TempDir dir;
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) != "absent file") {
      ASSERT_TRUE(c.make(dir / c.file));
    }
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    test::TestWorld w(o);
    std::string path = c.file;
    // Assets are asked for without their extension: p/garbage.png is loaded as p/garbage. The log
    // line is searched for this shorter path too.
    path = path.substr(0, path.rfind('.'));
    std::shared_ptr<Asset> asset = w->resources().Load(c.kind(), path);
    // A video's file is looked at off the frame: its verdict comes once that is done.
    if (VideoSupport* video = w->FindService<VideoSupport>()) video->Wait();
    // A clip that failed is still an object, only in the Broken state. It is dropped here so that
    // one null check serves images, sounds and videos alike; the cast gives null for the other
    // kinds and leaves them as they are.
    if (const auto clip = std::dynamic_pointer_cast<VideoClip>(asset);
        clip && clip->state() == VideoClip::State::Broken)
      asset.reset();
    EXPECT_EQ(asset != nullptr, c.loads);
    const auto& errors = w->log().ErrorLines();
    if (c.loads) {
      EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
      EXPECT_EQ(w->resources().Load(c.kind(), path), nullptr) << "asked again, still nothing";
      EXPECT_EQ(errors.size(), 1u) << "a bad file is logged once however often it is asked for";
      // The same file reached through another asset kind: a sprite on a texture that already
      // failed must be null as well and must not add a second line.
      if (c.kind == &Texture::Kind) {
        EXPECT_EQ(w->resources().Load(Sprite::Kind(), path), nullptr);
        EXPECT_EQ(errors.size(), 1u) << "asked for as a sprite, it is still the one bad file";
      }
    }
  }
}

// Big-endian fields of the headers below.
std::vector<char> Be(std::initializer_list<std::pair<uint32_t, int>> fields) {
  // Each pair is a value and the number of bytes it takes, highest byte first: {17, 2} gives 00
  // 11, and a width of 30000 in two bytes gives 75 30. Bits above the given width are masked away,
  // so a value too large for its field is cut, not refused.
  std::vector<char> b;
  for (const auto& [value, bytes] : fields)
    for (int i = bytes - 1; i >= 0; --i) b.push_back(char((value >> (8 * i)) & 0xff));
  return b;
}

std::vector<char> Cat(std::initializer_list<std::vector<char>> parts) {
  std::vector<char> b;
  for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

std::vector<char> Text(std::string_view s) { return {s.begin(), s.end()}; }

// A JPEG's start and a frame header of the given size, then what follows.
std::vector<char> JpegHead(uint32_t w, uint32_t h, std::vector<char> rest) {
  // The frame segment's length, 17, counts itself (2), the sample depth (1), height (2), width
  // (2), component count (1) and three components of three bytes (9), but not the marker. Height
  // is stored before width, so the arguments appear here in the opposite order.
  const std::vector<char> sof =
      Cat({Be({{0xffc0, 2}, {17, 2}, {8, 1}, {h, 2}, {w, 2}, {3, 1}}), {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}});
  // The comment segment's length of 7 covers itself (2), the four letters and the first 0xff after
  // them. The second 0xff is left as a fill byte in front of the frame's 0xffc0, so a reader finds
  // the size only if it steps over the segment by its length and accepts fill bytes.
  return Cat({Be({{0xffd8, 2}, {0xfffe, 2}, {7, 2}}), Text("note"), Be({{0xffff, 2}}), sof, rest});
}

// A progressive grey JPEG of the given size and number of scans, each the
// same first pass over every pixel, its data cut to a few bytes.
std::vector<char> ProgressiveJpeg(uint32_t w, uint32_t h, int scans) {
  const auto segment = [](uint32_t marker, const std::vector<char>& body) {
    return Cat({Be({{0xff00 | marker, 2}, {uint32_t(body.size() + 2), 2}}), body});
  };
  // The Huffman table holds a single code, the one-bit 0, which stands for symbol 0: no difference
  // from the block before. The zero bytes that follow each scan header are therefore valid data,
  // and a scan can be repeated without changing the picture.
  std::vector<char> b = Cat({Be({{0xffd8, 2}}), segment(0xdb, Cat({{0}, std::vector<char>(64, 1)})),
                             segment(0xc2, Cat({Be({{8, 1}, {h, 2}, {w, 2}, {1, 1}}), {1, 0x11, 0}})),
                             segment(0xc4, Cat({{0, 1}, std::vector<char>(15, 0), {0}}))});
  for (int i = 0; i < scans; ++i) b = Cat({b, segment(0xda, {1, 1, 0, 0, 0, 0}), std::vector<char>(4, 0)});
  return Cat({b, Be({{0xffd9, 2}})});
}

// A QOI picture of every pixel written out whole (0xAABBGGRR), top row first.
std::vector<char> Qoi(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels) {
  // The header is 14 bytes: the name, width, height, four channels and a colour space byte. With
  // no pixels, as in the 50000 x 50000 row, just the header and the eight closing bytes are
  // written, 22 in all, so the huge size is no more than a claim.
  std::vector<char> b = Cat({Text("qoif"), Be({{w, 4}, {h, 4}, {4, 1}, {0, 1}})});
  // The tag 0xff starts a full pixel, then come red, green, blue and alpha from the low byte up:
  // 0x80ffffff becomes ff ff ff ff 80.
  for (uint32_t p : pixels) b.insert(b.end(), {char(0xff), char(p), char(p >> 8), char(p >> 16), char(p >> 24)});
  return Cat({b, std::vector<char>(7, 0), {1}});
}

// What a scene's picture file may hold: the formats the game ships load
// whatever the file is named; any other format, however small, is refused
// unread, and a declared size past the limit is refused from the header.
TEST(MediaBadInput, PicturesAreJudgedByTheirContent) {
  struct Case {
    const char* name;
    const char* file;
    std::function<bool(const std::filesystem::path&)> make;
    const char* says;  // in the one error line; null: it loads, 2 x 2
  };
  const auto bytes = [](std::vector<char> b) {
    return [b](const std::filesystem::path& f) {
      test::WriteBytes(f, b);
      return true;
    };
  };
  const auto png2x2 = [](const std::filesystem::path& f) {
    return test::WritePng(f, 2, 2, [](int x, int y) { return 0xff000000u | uint32_t(x * 100 + y * 10); });
  };
  const auto jpeg2x2 = [](const std::filesystem::path& f) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SaveJPG(s, f.string().c_str(), 90) == 0;
    SDL_FreeSurface(s);
    return ok;
  };
  // A good 2 x 2 PNG, its bytes changed by `edit` (after the 33 bytes of
  // signature and header chunk).
  const auto pngEdited = [&](std::function<void(std::vector<char>&)> edit) {
    return [png2x2, edit](const std::filesystem::path& f) {
      if (!png2x2(f)) return false;
      std::vector<char> b = test::ReadBytes(f);
      edit(b);
      std::ofstream(f, std::ios::binary | std::ios::trunc).write(b.data(), std::streamsize(b.size()));
      return true;
    };
  };
  const std::vector<uint32_t> four = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0x80ffffffu};
  // A PNG's end chunk is 12 bytes, a length, a type and a checksum of four each with no data, so
  // cutting 12 bytes removes exactly that chunk. The BMP stores numbers low byte first: 0x30, 0x75
  // is 0x7530, or 30000.
  const std::vector<Case> cases = {
      {"PNG without its end chunk", "p/noend.png", pngEdited([](std::vector<char>& b) { b.resize(b.size() - 12); }),
       "cut short: it has no end chunk"},
      {"PNG whose chunk claims more than the file holds", "p/longchunk.png", pngEdited([](std::vector<char>& b) {
         const std::vector<char> chunk = Cat({{0x7f, -1, -1, -16}, Text("tEXt"), Text("a")});
         // 33 is the 8-byte signature plus the 25 bytes of the header chunk (length 4, type 4,
         // data 13, checksum 4). The new chunk follows a whole header and claims 0x7ffffff0 bytes,
         // over two billion, with one byte of text behind it.
         b.insert(b.begin() + 33, chunk.begin(), chunk.end());
       }),
       "cut short: a chunk runs past the end of the file"},
      {"QOI named as PNG", "p/qoi.png", bytes(Qoi(2, 2, four)), nullptr},
      {"JPEG named as PNG", "p/jpeg.png", jpeg2x2, nullptr},
      {"PNG named as JPEG", "p/png.jpg", png2x2, nullptr},
      {"BMP of 30000 x 30000", "p/bmp.png",
       bytes(Cat({Text("BM"),
                  std::vector<char>(12),
                  {40, 0, 0, 0, 0x30, 0x75, 0, 0, 0x30, 0x75, 0, 0, 1, 0, 24, 0},
                  std::vector<char>(24)})),
       "not a PNG, JPEG or QOI picture"},
      {"GIF of 65535 x 65535", "p/gif.png",
       bytes(Cat({Text("GIF89a"),
                  {-1, -1, -1, -1, char(0x80), 0, 0, 0, 0, 0, -1, -1, -1},
                  Text(",\0\0\0\0"),
                  {-1, -1, -1, -1, 0, 2, 2, 0x44, 1, 0, ';'}})),
       "not a PNG, JPEG or QOI picture"},
      {"SVG of 100000 x 100000", "p/svg.png",
       bytes(Text(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"/>)")),
       "not a PNG, JPEG or QOI picture"},
      {"PPM of 30000 x 30000", "p/ppm.jpg", bytes(Text("P6\n30000 30000\n255\n")), "not a PNG, JPEG or QOI picture"},
      {"JPEG of 30000 x 30000", "p/big.jpg", bytes(JpegHead(30000, 30000, Be({{0xffd9, 2}}))),
       "30000 x 30000, larger than 4096 on a side"},
      {"JPEG of 4097 x 1", "p/wide.jpg", bytes(JpegHead(4097, 1, Be({{0xffd9, 2}}))), "4097 x 1, larger than 4096"},
      {"JPEG of no height", "p/flat.jpg", bytes(JpegHead(16, 0, Be({{0xffd9, 2}}))), "the picture is empty"},
      {"JPEG whose data comes before its size", "p/nosize.jpg",
       bytes(Cat({Be({{0xffd8, 2}, {0xffda, 2}, {8, 2}}), std::vector<char>(64)})), "no size before its data"},
      {"JPEG cut inside a segment", "p/cut.jpg", bytes(Be({{0xffd8, 2}, {0xffe1, 2}, {60000, 2}, {0, 4}})),
       "no size before its data"},
      {"progressive JPEG of 10 scans", "p/ten.jpg", bytes(ProgressiveJpeg(2, 2, 10)), nullptr},
      {"progressive JPEG of 101 scans", "p/many.jpg", bytes(ProgressiveJpeg(2, 2, 101)), "more than 100 scans"},
      {"QOI of 50000 x 50000", "p/big.qoi.png", bytes(Qoi(50000, 50000, {})), "50000 x 50000, larger than 4096"},
      {"QOI cut in its header", "p/cut.qoi.png", bytes(Text("qoif\0\0")), "header is cut short"},
      {"PNG cut in its header", "p/cut.png", bytes(Cat({{char(0x89)}, Text("PNG\r\n\x1a\n\0\0")})),
       "header is cut short"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.make(dir / c.file));
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    test::TestWorld w(o);
    std::string path = c.file;
    path = path.substr(0, path.rfind('.'));
    const std::shared_ptr<Texture> t = w->resources().Load<Texture>(path);
    const auto& errors = w->log().ErrorLines();
    if (!c.says) {
      ASSERT_TRUE(t) << (errors.empty() ? "" : errors.front());
      EXPECT_EQ(t->width(), 2);
      EXPECT_EQ(t->height(), 2);
      EXPECT_TRUE(errors.empty());
      continue;
    }
    EXPECT_FALSE(t);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }
  // The QOI's pixels come through as written, its top row at the top.
  test::TestWorld w([&] {
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    return o;
  }());
  const std::shared_ptr<Texture> qoi = w->resources().Load<Texture>("p/qoi");
  ASSERT_TRUE(qoi);
  // Rows count from the bottom here, so y = 1 is the top row of this 2 x 2 picture: the first
  // pixel in the file is read back at (0, 1) and the third at (0, 0).
  EXPECT_EQ(qoi->GetPixel(0, 1), four[0]);
  EXPECT_EQ(qoi->GetPixel(1, 1), four[1]);
  EXPECT_EQ(qoi->GetPixel(0, 0), four[2]);
  EXPECT_EQ(qoi->GetPixel(1, 0), four[3]);
}

// Rewrites the size a VP9 stream's first key picture declares: after its
// first byte (profile 0, shown), the sync code and four bits of colour come
// the width and height less one, 16 bits each.
// Key picture n (from 0) is rewritten.
bool DeclareVp9Size(std::vector<char>& b, uint32_t w, uint32_t h, int n = 0) {
  static const char kKey[4] = {char(0x82), 0x49, char(0x83), 0x42};
  // Finds the first key picture by its bytes, then goes on from one past each match until n more
  // have been found: n = 3 ends on the fourth. With too few key pictures the buffer is left as it
  // was and the answer is false.
  auto at = std::search(b.begin(), b.end(), kKey, kKey + 4);
  for (; n > 0 && at != b.end(); --n) at = std::search(at + 1, b.end(), kKey, kKey + 4);
  if (at == b.end()) return false;
  // The size starts 36 bits after the match: 32 for the four bytes matched and 4 of colour. For a
  // match at byte 100 that is bit 836, the fifth bit from the top of byte 104.
  const size_t start = size_t(at - b.begin()) * 8 + 36;
  // Both sides are stored less one, width in the upper half: 64 x 64 gives 0x003f003f. They must
  // be from 1 to 65536, as 0 wraps round and a larger height spills into the width.
  const uint32_t value = ((w - 1) << 16) | (h - 1);
  // The field begins in the middle of a byte and touches five of them, so it is written bit by
  // bit, highest first, and the neighbouring bits in the first and last byte are kept.
  for (size_t i = 0; i < 32; ++i) {
    char& byte = b[(start + i) / 8];
    const int bit = 7 - int((start + i) % 8);
    byte = char((byte & ~(1 << bit)) | (((value >> (31 - i)) & 1) << bit));
  }
  return true;
}

// A video is refused on the size it declares, in its container or in its
// pictures' headers, before a picture of that size is made.
TEST(MediaBadInput, VideosAreRefusedOnTheSizeTheyDeclare) {
  struct Case {
    const char* name;
    uint32_t width, height;  // what the first picture declares; 0: the container alone
    const char* says;        // in the one error line; null: it plays
  };
  const std::vector<Case> cases = {
      {"pictures of 16000 x 16000 in a 64 x 64 WebM", 16000, 16000, "its pictures are 16000 x 16000, larger than 4096"},
      {"pictures of 65535 x 65535", 65535, 65535, "65535 x 65535, larger than 4096"},
      {"pictures of 4097 x 64", 4097, 64, "4097 x 64"},
      {"an IVF declaring 20000 x 20000", 0, 0, "its pictures are 20000 x 20000, larger than 4096"},
      {"a whole 64 x 64 WebM", 64, 64, nullptr},
  };
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(test::WriteTestVideo(dir / "made.webm", 64, 64, 3, 10, error)) << error;
  const std::vector<char> made = test::ReadBytes(dir / "made.webm");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "v/" + std::to_string(++n);
    // Each row edits its own copy. The 64 x 64 row writes the size the video already has, which
    // shows that the rewriting alone does not spoil the file.
    std::vector<char> b = made;
    // A zero width picks a bare IVF file instead. Its numbers are low byte first: 0x20, 0x4e is
    // 0x4e20, or 20000, for each side. A 32-byte header is followed by a 12-byte picture header
    // announcing 16 bytes, then those 16 bytes, all zero.
    if (c.width) {
      ASSERT_TRUE(DeclareVp9Size(b, c.width, c.height));
    } else {
      // The container's header alone, its one picture never reached.
      b = Cat({Text("DKIF"),
               {0, 0, 32, 0},
               Text("VP90"),
               {0x20, 0x4e, 0x20, 0x4e, 10, 0, 0, 0, 1, 0, 0, 0, 1},
               std::vector<char>(7),
               {16},
               std::vector<char>(27)});
    }
    test::WriteBytes(dir / (path + ".webm"), b);
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    test::TestWorld w(o);
    const std::shared_ptr<VideoClip> clip = w->resources().Load<VideoClip>(path);
    w->Get<VideoSupport>().Wait();
    const auto& errors = w->log().ErrorLines();
    if (!c.says) {
      ASSERT_TRUE(clip);
      EXPECT_EQ(clip->state(), VideoClip::State::Ready);
      EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
      continue;
    }
    EXPECT_TRUE(!clip || clip->state() == VideoClip::State::Broken);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }
}

// A picture that grows past the limit midway stops the video with its size,
// before a picture of that size is made.
TEST(MediaBadInput, VideoWhosePictureGrowsMidwayStopsWithItsSize) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(test::WriteTestVideo(dir / "made.webm", 64, 64, 6, 10, error, 1)) << error;
  std::vector<char> b = test::ReadBytes(dir / "made.webm");
  // Index 3 is the fourth key picture, so at least three pictures of 64 x 64 come first and the
  // clip can become Ready. The assertion fails if the video has fewer key pictures.
  ASSERT_TRUE(DeclareVp9Size(b, 16000, 16000, 3));
  test::WriteBytes(dir / "videos/grows.webm", b);
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  GameObject* g = w->CreateGameObject("Video");
  auto* p = g->AddComponent<VideoPlayer>();
  p->playOnAwake = false;
  p->targetTexture = std::make_shared<RenderTexture>(64, 64);
  p->clip = w->resources().Load<VideoClip>("videos/grows");
  w->Get<VideoSupport>().Wait();
  ASSERT_TRUE(p->clip);
  ASSERT_EQ(p->clip->state(), VideoClip::State::Ready) << "its first pictures are whole";
  p->Play();
  // At 60 frames a second this is two seconds at most, so a video that does not stop fails the
  // check below instead of looping for ever.
  for (int f = 0; f < 120 && p->isPlaying(); ++f) w.Frames(1);
  EXPECT_FALSE(p->isPlaying());
  ASSERT_EQ(w->log().ErrorLines().size(), 1u);
  EXPECT_NE(w->log().ErrorLines()[0].find("videos/grows"), std::string::npos);
  EXPECT_NE(w->log().ErrorLines()[0].find("16000 x 16000, larger than 4096"), std::string::npos)
      << w->log().ErrorLines()[0];
}

TEST(MediaBadInput, VideoBrokenMidwayStopsAndReportsOnce) {
  test::TempDir dir;
  std::vector<char> b = test::ReadBytes(kAssets / "videos/1.webm");
  ASSERT_GT(b.size(), 1000u);
  const std::vector<char> noise = test::Garbage(b.size() / 5, 11);
  // A fifth of the file is overwritten from the middle on, which fits: in 1000 bytes, 200 go to
  // 500 through 699. The first half and the last part stay as they were, so the clip opens and the
  // damage is met while playing.
  std::copy(noise.begin(), noise.end(), b.begin() + long(b.size() / 2));
  test::WriteBytes(dir / "videos/broken.webm", b);
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  GameObject* g = w->CreateGameObject("Video");
  auto* p = g->AddComponent<VideoPlayer>();
  p->playOnAwake = false;
  p->targetTexture = std::make_shared<RenderTexture>(64, 64);
  p->clip = w->resources().Load<VideoClip>("videos/broken");
  w->Get<VideoSupport>().Wait();
  ASSERT_TRUE(p->clip) << "its first half is whole";
  EXPECT_EQ(p->clip->state(), VideoClip::State::Ready);
  p->Play();
  // A length of zero counts as unknown and 10 seconds stand in for it. The loop then allows two
  // seconds more than the video lasts: (10 + 2) * 60 is 720 frames.
  const double length = p->clip->length() > 0 ? p->clip->length() : 10.0;
  for (int f = 0; f < int((length + 2) * 60) && p->isPlaying(); ++f) w.Frames(1);
  EXPECT_FALSE(p->isPlaying());
  ASSERT_EQ(w->log().ErrorLines().size(), 1u);
  EXPECT_NE(w->log().ErrorLines()[0].find("videos/broken"), std::string::npos);
}

}  // namespace
}  // namespace picturn
