#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <SDL_image.h>

#include "engine/core/Scene.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureFields.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// Gives each position its own opaque colour, so a misplaced pixel betrays where it came from: x
// sits in the low 12 bits and y in the next 12. Coded(9, 8) is 0xff008009.
uint32_t Coded(int x, int y) { return 0xff000000u | (uint32_t(y & 0xfff) << 12) | uint32_t(x & 0xfff); }

TEST(Texture, BlockCopyUsesTheLowerLeftOrigin) {
  // Pixels read back from a PNG file: row order of the file must not leak through.
  test::TempDir dir;
  // Dividing by 4 keeps both coordinates within one byte each, as 899 / 4 is 224.
  ASSERT_TRUE(test::WritePng(dir / "pic.png", 900, 900,
                             [](int x, int y) { return 0xff000000u | (uint32_t(y / 4) << 8) | uint32_t(x / 4); }));
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  auto picture = w->resources().Load<Texture>("pic");
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 900);

  const std::vector<uint32_t> block = picture->GetPixels(600, 0, 300, 300);
  ASSERT_EQ(block.size(), 300u * 300u);
  Texture tile(300, 300);
  ASSERT_TRUE(tile.SetPixels(0, 0, 300, 300, block));
  // The tile's lower-left pixel is the picture's (600, 0), its upper-right (899, 299).
  EXPECT_EQ(tile.GetPixel(0, 0), picture->GetPixel(600, 0));
  // x = 600 gives 600 / 4 = 150 in the low byte, and the bottom row gives 0 above it.
  EXPECT_EQ(tile.GetPixel(0, 0) & 0xffff, (0u << 8) | 150u);
  EXPECT_EQ(tile.GetPixel(299, 299), picture->GetPixel(899, 299));
  // Integer division again: 299 / 4 is 74 and 899 / 4 is 224.
  EXPECT_EQ(tile.GetPixel(299, 299) & 0xffff, (74u << 8) | 224u);
}

TEST(Texture, BlocksOutsideAreClippedOnReadAndRefusedOnWrite) {
  Texture t(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) t.SetPixel(x, y, Coded(x, y));
  const auto clipped = t.GetPixels(8, 8, 5, 5);
  // Of the 5 x 5 block at (8, 8) only x and y of 8 and 9 exist, so four pixels remain, row by row
  // from the bottom.
  EXPECT_EQ(clipped, (std::vector<uint32_t>{Coded(8, 8), Coded(9, 8), Coded(8, 9), Coded(9, 9)}));
  EXPECT_TRUE(t.GetPixels(0, 0, INT32_MAX, INT32_MAX).size() == 100u);  // no overflow
  EXPECT_TRUE(t.GetPixels(20, 0, 5, 5).empty());
  const std::vector<uint32_t> four(4, 1u);
  EXPECT_FALSE(t.SetPixels(9, 9, 2, 2, four));
  // x + width would overflow a 32-bit int here, so the bounds check has to manage without that
  // sum.
  EXPECT_FALSE(t.SetPixels(INT32_MAX, 0, 2, 2, four));
  EXPECT_FALSE(t.SetPixels(0, 0, 2, 3, four));  // wrong count
  EXPECT_EQ(t.GetPixel(-1, 0), 0u);
  // The refused block at (9, 9) covered this pixel, so a refusal must leave even the part inside
  // untouched.
  EXPECT_EQ(t.GetPixel(9, 9), Coded(9, 9));
}

TEST(Texture, UploadsOncePerApply) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(r);
  Texture t(4, 4);
  t.SetPixel(0, 0, 0xff0000ffu);  // red, bottom left
  ASSERT_TRUE(t.GetSdlTexture(r));
  t.GetSdlTexture(r);
  // The second call finds nothing changed and reuses the first upload.
  EXPECT_EQ(t.uploadCount(), 1u);
  t.SetPixel(0, 0, 0xffff0000u);
  t.GetSdlTexture(r);
  EXPECT_EQ(t.uploadCount(), 1u) << "a change is sent only once applied";
  t.Apply();
  SDL_RenderCopy(r, t.GetSdlTexture(r), nullptr, nullptr);
  EXPECT_EQ(t.uploadCount(), 2u);
  // The bottom-left pixel lands in the bottom-left of the output.
  uint32_t px = 0;
  // SDL counts rows from the top, so row 3 of 4 is the bottom one.
  SDL_Rect bottomLeft{0, 3, 1, 1};
  SDL_RenderReadPixels(r, &bottomLeft, SDL_PIXELFORMAT_RGBA32, &px, 4);
  EXPECT_EQ(px, 0xffff0000u);
  // The renderer draws into the surface, so it has to go first.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

TEST(Texture, APictureFromAFileIsHeldOnceAndItsPixelsComeBackFromTheFile) {
  test::TempDir dir;
  ASSERT_TRUE(test::WritePng(dir / "pic.png", 30, 20, [](int x, int y) { return Coded(x, y); }));
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(r);
  const auto ReadBack = [&](int x, int y) {  // y from the bottom, as the texture counts
    uint32_t px = 0;
    const SDL_Rect one{x, 19 - y, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
    return px;
  };

  auto picture = w->resources().Load<Texture>("pic");
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->pixelsHeld());
  SDL_RenderCopy(r, picture->GetSdlTexture(r), nullptr, nullptr);
  EXPECT_FALSE(picture->pixelsHeld()) << "once uploaded, the renderer holds the only copy";
  EXPECT_EQ(ReadBack(0, 0), Coded(0, 0));
  EXPECT_EQ(ReadBack(29, 19), Coded(29, 19));
  // Read again (a tile cut from it): the same pixels, from the file.
  EXPECT_EQ(picture->GetPixels(28, 18, 2, 2),
            (std::vector<uint32_t>{Coded(28, 18), Coded(29, 18), Coded(28, 19), Coded(29, 19)}));
  EXPECT_TRUE(picture->pixelsHeld());
  // Sent to another renderer: uploaded again from the file's pixels, then dropped again.
  picture->GetSdlTexture(r);
  EXPECT_FALSE(picture->pixelsHeld());
  SDL_Renderer* second = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(second);
  SDL_RenderCopy(second, picture->GetSdlTexture(second), nullptr, nullptr);
  SDL_DestroyRenderer(second);
  EXPECT_EQ(ReadBack(5, 7), Coded(5, 7));

  // Written into, the pixels are no longer the file's: they stay.
  picture->SetPixel(1, 1, 0xff00ff00u);
  picture->Apply();
  picture->GetSdlTexture(r);
  EXPECT_TRUE(picture->pixelsHeld());
  EXPECT_EQ(picture->GetPixel(1, 1), 0xff00ff00u);
  EXPECT_EQ(picture->GetPixel(2, 1), Coded(2, 1));
  // Made in code: nothing to decode again, so kept.
  Texture made(4, 4);
  made.GetSdlTexture(r);
  EXPECT_TRUE(made.pixelsHeld());
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

// The copy at a screen's size is SDL's own linear stretch of the picture,
// pixel for pixel, whether it was stretched in bands (a step down the source
// that splits exactly) or whole; a picture with alpha, or one that would be
// grown, gets none.
TEST(Texture, ACopyAtAScreensSizeIsTheStretchSdlMakesOfTheWhole) {
  test::TempDir dir;
  struct Case {
    int w, h, screenW, screenH;
  };
  const Case cases[] = {{1920, 1080, 1280, 720}, {1920, 1080, 1366, 768}, {1000, 563, 640, 360}, {777, 999, 100, 97}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " to " + std::to_string(c.screenW) + "x" +
                 std::to_string(c.screenH));
    const std::filesystem::path file = dir / "rgb.png";
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        auto* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
        p[0] = uint8_t(x * 3 + y * 7), p[1] = uint8_t((x * y) >> 3), p[2] = uint8_t(y * 11 - x);
      }
    ASSERT_EQ(IMG_SavePNG(rgb, file.string().c_str()), 0);
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(rgb, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, c.screenW, c.screenH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SoftStretchLinear(whole, nullptr, expected, nullptr), 0);

    std::string error;
    const auto picture = Texture::Decode(file, error);
    ASSERT_TRUE(picture) << error;
    picture->MakeCopyAtSize(c.screenW, c.screenH);
    ASSERT_TRUE(picture->hasCopyAtSize(c.screenW, c.screenH));
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, c.screenW, c.screenH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
    SDL_RenderCopy(r, picture->GetSdlTextureAtSize(r, c.screenW, c.screenH), nullptr, nullptr);
    SDL_RenderFlush(r);
    int differing = 0;
    for (int y = 0; y < c.screenH; ++y)
      differing +=
          std::memcmp(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch,
                      static_cast<uint8_t*>(expected->pixels) + y * expected->pitch, size_t(c.screenW) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
    SDL_DestroyRenderer(r);
    for (SDL_Surface* s : {rgb, whole, expected, screen}) SDL_FreeSurface(s);
  }
  ASSERT_TRUE(test::WritePng(dir / "alpha.png", 200, 100, [](int x, int y) { return Coded(x, y); }));
  std::string error;
  const auto withAlpha = Texture::Decode(dir / "alpha.png", error);
  ASSERT_TRUE(withAlpha) << error;
  withAlpha->MakeCopyAtSize(100, 50);
  EXPECT_FALSE(withAlpha->hasCopyAtSize(100, 50)) << "drawn blended, its copy would not match";
}

// A block cut from a file's picture (a tile) is held as the file's pictures
// are: by the renderer alone once drawn, cut from the file again when read,
// clear where the block leaves the picture. Cut from a picture made in code,
// or written into, it keeps its pixels.
TEST(Texture, ABlockCutFromAFilesPictureIsHeldByTheRendererAloneOnceDrawn) {
  test::TempDir dir;
  ASSERT_TRUE(test::WritePng(dir / "pic.png", 30, 20, [](int x, int y) { return Coded(x, y); }));
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(r);
  auto picture = w->resources().Load<Texture>("pic");
  ASSERT_TRUE(picture);
  // Reaching past the picture's right and top edges.
  const std::shared_ptr<Texture> tile = Texture::Cut(*picture, 20, 10, 16, 16);
  const auto expectBlock = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const auto& [x, y] : {std::pair{0, 0}, {9, 9}, {3, 7}})
      EXPECT_EQ(tile->GetPixel(x, y), Coded(20 + x, 10 + y)) << "at " << x << "," << y;
    for (const auto& [x, y] : {std::pair{10, 0}, {0, 10}, {15, 15}}) EXPECT_EQ(tile->GetPixel(x, y), 0u);
  };
  expectBlock("cut");
  EXPECT_TRUE(tile->pixelsHeld());
  SDL_RenderCopy(r, tile->GetSdlTexture(r), nullptr, nullptr);
  EXPECT_FALSE(tile->pixelsHeld()) << "once uploaded, the renderer holds the only copy";
  expectBlock("read again, from the file");
  tile->SetPixel(0, 0, 0xff00ff00u);
  tile->Apply();
  tile->GetSdlTexture(r);
  EXPECT_TRUE(tile->pixelsHeld()) << "written into";

  Texture made(8, 8);
  made.SetPixel(2, 3, 0xff0000ffu);
  const std::shared_ptr<Texture> madeTile = Texture::Cut(made, 2, 3, 2, 2);
  madeTile->GetSdlTexture(r);
  EXPECT_TRUE(madeTile->pixelsHeld()) << "nothing to cut it from again";
  EXPECT_EQ(madeTile->GetPixel(0, 0), 0xff0000ffu);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

// A tile cut from a picture still held as its file decoded it, with alpha
// or without (three bytes a pixel), is that block of it, and the picture
// draws whole afterwards.
TEST(Texture, ATileCutFromAPictureAsDecodedIsItsBlockWithOrWithoutAlpha) {
  test::TempDir dir;
  ASSERT_TRUE(test::WritePng(dir / "alpha.png", 30, 20, [](int x, int y) { return Coded(x, y); }));
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_TRUE(rgb);
  for (int row = 0; row < 20; ++row)
    for (int x = 0; x < 30; ++x) {
      const uint32_t c = Coded(x, 19 - row);  // files keep the top row first
      auto* p = static_cast<uint8_t*>(rgb->pixels) + row * rgb->pitch + x * 3;
      p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
    }
  ASSERT_EQ(IMG_SavePNG(rgb, (dir / "rgb.png").string().c_str()), 0);
  SDL_FreeSurface(rgb);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(r);
  for (const char* name : {"alpha.png", "rgb.png"}) {
    SCOPED_TRACE(name);
    std::string error;
    const std::shared_ptr<Texture> picture = Texture::Decode(dir / name, error);
    ASSERT_TRUE(picture) << error;
    // Reaching past the picture's left and bottom edges, and within it.
    const std::shared_ptr<Texture> corner = Texture::Cut(*picture, -4, -3, 10, 10);
    const std::shared_ptr<Texture> inside = Texture::Cut(*picture, 11, 5, 8, 8);
    for (const auto& [x, y] : {std::pair{4, 3}, {9, 9}, {5, 6}})
      EXPECT_EQ(corner->GetPixel(x, y), Coded(x - 4, y - 3)) << "at " << x << "," << y;
    for (const auto& [x, y] : {std::pair{0, 0}, {3, 9}, {9, 2}}) EXPECT_EQ(corner->GetPixel(x, y), 0u);
    for (const auto& [x, y] : {std::pair{0, 0}, {7, 7}, {2, 5}})
      EXPECT_EQ(inside->GetPixel(x, y), Coded(11 + x, 5 + y)) << "at " << x << "," << y;
    SDL_RenderCopy(r, picture->GetSdlTexture(r), nullptr, nullptr);
    const auto* top = static_cast<const uint32_t*>(surface->pixels);
    EXPECT_EQ(top[7], Coded(7, 19)) << "the picture draws whole after its tiles were cut";
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

// Let go of by the renderer, a picture from a file, a tile cut from it and
// one made in code each draw the same again, uploaded anew.
TEST(Texture, LetGoOfByTheRendererAPictureIsDrawnTheSameAgain) {
  test::TempDir dir;
  ASSERT_TRUE(test::WritePng(dir / "pic.png", 16, 16, [](int x, int y) { return Coded(x, y); }));
  std::string error;
  const std::shared_ptr<Texture> file = Texture::Decode(dir / "pic.png", error);
  ASSERT_TRUE(file) << error;
  const std::shared_ptr<Texture> tile = Texture::Cut(*file, 4, 4, 8, 8);
  const auto made = std::make_shared<Texture>(16, 16);
  made->SetPixel(3, 5, 0xff0000ffu);
  made->Apply();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(r);
  const auto drawn = [&](Texture& t) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_Rect area{0, 0, t.width(), t.height()};
    SDL_RenderCopy(r, t.GetSdlTexture(r), nullptr, &area);
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    return std::vector<uint32_t>(p, p + 16 * 16);
  };
  for (const auto& [name, t] : {std::pair{"file", file}, {"tile", tile}, {"made", made}}) {
    SCOPED_TRACE(name);
    const std::vector<uint32_t> first = drawn(*t);
    EXPECT_TRUE(t->heldByRenderer());
    t->ReleaseRendererCopy();
    EXPECT_FALSE(t->heldByRenderer());
    EXPECT_EQ(drawn(*t), first);
    EXPECT_EQ(t->uploadCount(), 2u);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

TEST(RenderTexture, SharedByPathAndReleasedToTransparent) {
  test::TempDir dir;
  // The file's content is the JSON text {"width":8,"height":6}.
  test::WriteBytes(dir / "video/Reward.rendertexture", {'{', '"', 'w', 'i', 'd', 't', 'h', '"', ':', '8', ',',
                                                        '"', 'h', 'e', 'i', 'g', 'h', 't', '"', ':', '6', '}'});
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  auto rt = w->resources().Load<RenderTexture>("video/Reward");
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->width(), 8);
  EXPECT_EQ(rt->height(), 6);
  // A raw image names it as a texture and gets the very same object.
  EXPECT_EQ(w->resources().Load<Texture>("video/Reward"), rt);
  rt->SetPixel(3, 3, 0xffffffffu);
  rt->Release();
  EXPECT_EQ(rt->GetPixel(3, 3), 0u);
  EXPECT_EQ(DumpTextureField(rt.get()), (Json{{"path", "video/Reward"}, {"width", 8}, {"height", 6}}));
}

TEST(Sprite, KeepsRectangleAndPivot) {
  auto t = std::make_shared<Texture>(300, 300);
  auto s = Sprite::Create(t, {0, 0, 300, 300}, {1.0f, 1.0f});
  EXPECT_EQ(s->texture(), t);
  EXPECT_EQ(s->rect().width, 300);
  // The pivot stays a fraction of the rectangle, (1, 1), and is not turned into 300 pixels.
  EXPECT_EQ(s->pivot(), glm::vec2(1.0f, 1.0f));
}

}  // namespace
}  // namespace picturn
