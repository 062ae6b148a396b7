// Redrawing only what changed: each case draws one frame, then a second that
// differs from it in one way, and the screen must hold exactly what a whole
// redraw of the second frame gives, having drawn only the parts that changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/ScreenDraw.h"

namespace picturn {
namespace {

constexpr int kW = 120, kH = 80;

struct Scene {
  SDL_Texture* picture = nullptr;  // 16 x 16, a gradient with see-through edges
  SDL_Texture* opaque = nullptr;   // 8 x 8, opaque
  float x = 10, y = 10;            // where the picture is copied
  Uint8 alpha = 255;
  bool shown = true;        // the picture at (x, y) drawn at all
  float scaledX = 60;       // a copy of the picture grown to 40 x 40
  bool swapped = false;     // the two overlapping squares drawn the other way round
  bool background = false;  // an opaque sky over the whole screen first
  bool cover = false;       // an opaque screen over everything last
};

struct ScreenDrawTest : ::testing::Test {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  FrameRecorder recorder{renderer};
  Scene scene;

  ScreenDrawTest() {
    scene.picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 16, 16);
    scene.opaque = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 8, 8);
    Paint(scene.picture, 16, 0);
    Paint(scene.opaque, 8, 0x40);
  }
  ~ScreenDrawTest() override {
    SDL_DestroyTexture(scene.picture);
    SDL_DestroyTexture(scene.opaque);
    SDL_DestroyRenderer(renderer);
  }

  // A gradient; the picture's outer ring of pixels is half see-through.
  static void Paint(SDL_Texture* t, int side, Uint8 shift) {
    std::vector<uint32_t> px(size_t(side * side));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const bool edge = shift == 0 && (x == 0 || y == 0 || x == side - 1 || y == side - 1);
        const uint32_t a = edge ? 0x80 : 0xff;
        px[size_t(y * side + x)] = a << 24 | uint32_t((x * 16 + shift) & 0xff) << 16 | uint32_t(y * 16) << 8 | 0x30;
      }
    SDL_UpdateTexture(t, nullptr, px.data(), side * 4);
    MarkTextureChanged(t);
  }

  void Draw() {
    recorder.Begin();
    if (scene.background) {
      SDL_SetRenderDrawColor(renderer, 90, 160, 230, 255);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      ScreenFill(renderer, SDL_FRect{0, 0, kW, kH});
    }
    SDL_SetTextureBlendMode(scene.picture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(scene.picture, scene.alpha);
    const SDL_FRect at{scene.x, scene.y, 16, 16};
    if (scene.shown) ScreenCopy(renderer, scene.picture, nullptr, &at);
    SDL_SetTextureAlphaMod(scene.picture, 255);
    const SDL_FRect grown{scene.scaledX, 30, 40, 40};
    ScreenCopy(renderer, scene.picture, nullptr, &grown);
    // Two overlapping half see-through squares, one of them turned a little.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Color red{220, 40, 40, 160}, blue{40, 40, 220, 160};
    const auto square = [&](SDL_Color c) {
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      ScreenFill(renderer, SDL_FRect{30, 50, 20, 20});
    };
    const auto diamond = [&](SDL_Color c) {
      const SDL_Vertex v[4] = {
          {{40, 52}, c, {0, 0}}, {{52, 64}, c, {0, 0}}, {{40, 76}, c, {0, 0}}, {{28, 64}, c, {0, 0}}};
      const int i[6] = {0, 1, 2, 0, 2, 3};
      ScreenGeometry(renderer, nullptr, v, 4, i, 6);
    };
    if (scene.swapped) {
      diamond(blue);
      square(red);
    } else {
      square(red);
      diamond(blue);
    }
    if (scene.cover) {
      SDL_SetRenderDrawColor(renderer, 250, 240, 220, 255);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      ScreenFill(renderer, SDL_FRect{0, 0, kW, kH});
    }
  }

  // The second frame after the first; what it drew, and whether the screen
  // then matches a whole redraw.
  void Expect(const std::function<void(Scene&)>& change, bool drawsSomething, const std::string& name) {
    SCOPED_TRACE(name);
    Draw();
    ASSERT_TRUE(recorder.Finish());  // the first frame is drawn whole
    change(scene);
    Draw();
    EXPECT_EQ(recorder.Finish(), drawsSomething);
    if (drawsSomething) {
      EXPECT_LT(recorder.drawnShare(), 0.6);
    }
    std::string difference;
    EXPECT_TRUE(recorder.MatchesWhole(difference)) << difference;
  }
};

TEST_F(ScreenDrawTest, OnlyWhatChangedIsDrawnAndTheScreenMatchesAWholeFrame) {
  const auto same = [](Scene&) {};
  const struct {
    const char* name;
    std::function<void(Scene&)> first, change;
    bool drawsSomething;
  } cases[] = {
      {"nothing changed", same, same, false},
      {"a picture moved", same, [](Scene& s) { s.x += 7.5f; }, true},
      {"a picture faded", same, [](Scene& s) { s.alpha = 90; }, true},
      {"a picture's pixels changed", same, [](Scene& s) { Paint(s.picture, 16, 0); }, true},
      {"a picture moved onto a scaled copy", same, [](Scene& s) { s.x = 62, s.y = 24; }, true},
      {"a scaled copy moved", same, [](Scene& s) { s.scaledX = 70; }, true},
      {"two overlapping draws swapped their order", same, [](Scene& s) { s.swapped = true; }, true},
      {"a picture moved over an opaque background", [](Scene& s) { s.background = true; }, [](Scene& s) { s.x += 3; },
       true},
  };
  for (const auto& c : cases) {
    scene = Scene{scene.picture, scene.opaque};
    recorder.Forget();
    c.first(scene);
    Expect(c.change, c.drawsSomething, c.name);
  }
}

TEST_F(ScreenDrawTest, ALostScreenAndANewSizeAreDrawnWhole) {
  Draw();
  recorder.Finish();
  recorder.Forget();
  Draw();
  EXPECT_TRUE(recorder.Finish());
  EXPECT_DOUBLE_EQ(recorder.drawnShare(), 1.0);
  Draw();
  EXPECT_FALSE(recorder.Finish());
  EXPECT_TRUE(recorder.drawnAreas().empty());
}

TEST_F(ScreenDrawTest, DrawsIntoATextureGoAtOnceAndAreNotRecorded) {
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 8, 8);
  ASSERT_NE(target, nullptr);
  Draw();
  recorder.Finish();
  recorder.Begin();
  SDL_SetRenderTarget(renderer, target);
  SDL_SetRenderDrawColor(renderer, 10, 200, 30, 255);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  ScreenFill(renderer, SDL_FRect{0, 0, 8, 8});
  SDL_SetRenderTarget(renderer, nullptr);
  recorder.Finish();  // the screen's frame was empty: all of the last one is gone
  uint32_t pixel = 0;
  SDL_SetRenderTarget(renderer, target);
  const SDL_Rect corner{0, 0, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGBA32, &pixel, 4), 0);
  SDL_SetRenderTarget(renderer, nullptr);
  const uint8_t* rgba = reinterpret_cast<const uint8_t*>(&pixel);
  EXPECT_EQ(rgba[0], 10);
  EXPECT_EQ(rgba[1], 200);
  SDL_DestroyTexture(target);
}

}  // namespace
}  // namespace picturn
