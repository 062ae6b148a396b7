// The drawing helpers under the UI graphics: upright pictures copied, turned
// ones as triangles, and elements of any size drawn (or skipped) without
// ever taking the game down.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Render.h"
#include "engine/core/World.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeptLook.h"
#include "engine/ui/LookCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

constexpr int kW = 160, kH = 90;
constexpr float kHuge = 1e9f, kAbsurd = 1e30f;
const float kInf = std::numeric_limits<float>::infinity();

// A 64 x 48 picture whose every pixel differs, its right half see-through.
std::shared_ptr<Texture> Patterned() {
  auto patterned = std::make_shared<Texture>(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      patterned->SetPixel(x, y, (x < 32 ? 0xFF000000u : 0x80000000u) | uint32_t(y * 5) << 8 | uint32_t(x * 4));
  patterned->Apply();
  return patterned;
}

struct UiDrawTest : ::testing::Test {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  std::unique_ptr<World> world = std::make_unique<World>(test::TestOptions());
  // A plain orange picture large enough that a full-screen triangle of it would overflow SDL's sums.
  std::shared_ptr<Texture> picture = std::make_shared<Texture>(2048, 16);
  // The kept looks of the renderer, as the World's images share them.
  std::unique_ptr<LookCache> lookCache;

  void SetUp() override {
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    lookCache = std::make_unique<LookCache>(renderer, LookCache::BudgetFor(kW, kH));
    for (int y = 0; y < picture->height(); ++y)
      for (int x = 0; x < picture->width(); ++x) picture->SetPixel(x, y, 0xFF2080F0u);  // ABGR: orange
    picture->Apply();
    Screen& s = world->Get<Screen>();
    s.width = s.windowWidth = kW;
    s.height = s.windowHeight = kH;
  }
  void TearDown() override {
    world.reset();
    picture.reset();
    lookCache.reset();
    SDL_DestroyRenderer(renderer);
  }
  void Clear() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  // A background whose every pixel differs, for comparing drawings over it.
  void PaintBackground() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        SDL_SetRenderDrawColor(renderer, Uint8(x), Uint8(y * 2), 90, 255);
        SDL_RenderDrawPoint(renderer, x, y);
      }
  }
  // Every byte of the output as it stands.
  std::vector<uint8_t> Snapshot() {
    SDL_RenderFlush(renderer);
    const auto* p = static_cast<const uint8_t*>(surface->pixels);
    return std::vector<uint8_t>(p, p + size_t(surface->pitch) * kH);
  }
  // The output after `frames` frames, each the background and then the
  // picture drawn upright or turned at `at`: straight, or through `look`.
  std::vector<uint8_t> Drawn(SDL_Texture* tex, const glm::vec2 (&at)[4], SDL_Color tint, KeptLook* look = nullptr,
                             uint64_t content = 0, int frames = 1) {
    for (int frame = 0; frame < frames; ++frame) {
      PaintBackground();
      if (look) look->DrawQuad(*lookCache, tex, content, at, 0, 0, 1, 1, tint);
      else DrawQuad(renderer, tex, at, 0, 0, 1, 1, tint);
    }
    return Snapshot();
  }
  // The largest difference between two outputs in any channel.
  static int WorstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
  }
  // The pixel at (x, y) as 0xRRGGBB.
  uint32_t Pixel(int x, int y) {
    SDL_RenderFlush(renderer);
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

// A picture covering the output, upright or turned, at sizes from reasonable
// to absurd: the covered output is orange and the drawing returns.
TEST_F(UiDrawTest, AnyQuadCoveringTheOutputFillsItAndReturns) {
  struct Case {
    const char* what;
    float half;   // half the side of the square, in pixels
    float angle;  // degrees
  };
  const Case cases[] = {
      {"full screen, upright", 100, 0}, {"full screen, turned", 200, 30}, {"huge, upright", kHuge, 0},
      {"huge, turned", kHuge, 30},      {"absurd, upright", kAbsurd, 0},  {"absurd, turned", kAbsurd, 45},
  };
  SDL_Texture* tex = picture->GetSdlTexture(renderer);
  PrepareTexture(tex);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    const float a = c.angle * float(M_PI) / 180, cs = std::cos(a), sn = std::sin(a);
    const glm::vec2 mid(kW / 2.0f, kH / 2.0f);
    const auto corner = [&](float x, float y) { return mid + glm::vec2(x * cs - y * sn, x * sn + y * cs) * c.half; };
    const glm::vec2 corners[4] = {corner(-1, 1), corner(-1, -1), corner(1, -1), corner(1, 1)};
    DrawQuad(renderer, tex, corners, 0, 0, 1, 1, {255, 255, 255, 255});
    for (const auto& [x, y] : {std::pair{2, 2}, {kW / 2, kH / 2}, {kW - 3, kH - 3}})
      EXPECT_EQ(Pixel(x, y), 0xF08020u) << "at " << x << "," << y;
  }
}

// Corners and meshes that cannot be drawn are skipped, not drawn wrong or crashed on.
TEST_F(UiDrawTest, CornersThatAreNotNumbersDrawNothing) {
  SDL_Texture* tex = picture->GetSdlTexture(renderer);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float bad : {kInf, -kInf, nan}) {
    Clear();
    const glm::vec2 corners[4] = {{0, bad}, {0, 0}, {bad, 0}, {bad, bad}};
    DrawQuad(renderer, tex, corners, 0, 0, 1, 1, {255, 255, 255, 255});
    const std::vector<SDL_Vertex> v = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                       {{bad, 0}, {255, 255, 255, 255}, {1, 0}},
                                       {{0, 50}, {255, 255, 255, 255}, {0, 1}}};
    DrawMesh(renderer, tex, v, {0, 1, 2});
    DrawMesh(renderer, tex, {v[0], v[0], v[0]}, {0, 1, 7});  // an index beyond the vertices
    EXPECT_EQ(Pixel(kW / 2, kH / 2), 0u);
  }
}

// UI elements of absurd size, as a scene or a script's `set` may give them:
// the frame is drawn and the game plays on.
TEST_F(UiDrawTest, ElementsOfAbsurdSizeDrawAndPlayOn) {
  GameObject* canvas = world->CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
  canvas->AddComponent<Canvas>()->SetReferenceResolution({kW, kH});
  const auto sprite = Sprite::Create(picture, {0, 0, float(picture->width()), float(picture->height())});
  struct Case {
    const char* what;
    glm::vec2 size;
    float angle;
    bool ring;
    bool text;
    bool withSprite = true;  // false: a plain rectangle of its colour
  };
  const Case cases[] = {
      {"huge image", {kHuge, kHuge}, 0, false, false},
      {"huge turned image", {kHuge, kHuge}, 20, false, false},
      {"absurd image", {kAbsurd, kAbsurd}, 0, false, false},
      {"absurd turned image", {kAbsurd, 3}, 33, false, false},
      {"huge ring", {kHuge, kHuge}, 10, true, false},
      {"infinite image", {kInf, kInf}, 0, false, false},
      {"huge label", {kHuge, kHuge}, 15, false, true},
      {"huge plain image", {kHuge, kHuge}, 0, false, false, false},
      {"absurd turned plain image", {kAbsurd, 3}, 33, false, false, false},
      {"huge plain ring", {kHuge, kHuge}, 10, true, false, false},
      {"infinite plain image", {kInf, kInf}, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = world->CreateGameObject(c.what, canvas, &RectTransform::StaticType());
    auto& rt = static_cast<RectTransform&>(g->transform());
    rt.SetSizeDelta(c.size);
    rt.SetLocalEulerAngles({0, 0, c.angle});
    if (c.text) {
      Text* t = g->AddComponent<Text>();
      t->SetText("¡Hola!");
      t->fontSize = 12;
    } else {
      Image* image = g->AddComponent<Image>();
      if (c.withSprite) image->sprite = sprite;
      image->ringClip = c.ring;
      image->ringInner = 0.5f;
    }
    world->Get<EventSystem>().Process();
    Clear();
    RenderContext context{*world, renderer, kW, kH};
    world->Render(context);
    SDL_RenderFlush(renderer);
    world->DestroyImmediate(g);
  }
}

// Pictures laid edge to edge at fractions of a pixel, as the tiles of a
// solved tile picture lie on a screen of any shape: each edge goes to one
// whole pixel for both pictures that share it, so no pixel between them is
// left undrawn, drawn straight and through the cache alike.
TEST_F(UiDrawTest, UprightPicturesMeetingAtAnEdgeLeaveNoPixelBetweenThem) {
  SDL_Texture* tex = picture->GetSdlTexture(renderer);
  PrepareTexture(tex, true);
  struct Case {
    const char* what;
    float x, y, side;  // the first picture's top left corner, and each one's side
  };
  const Case cases[] = {{"a third of a pixel over", 10.4f, 3.7f, 43.3f},
                        {"two thirds over", 0.6667f, 1.3333f, 26.6667f},
                        {"just short of a pixel", 2.99f, 4.01f, 28.49f}};
  for (const Case& c : cases) {
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(std::string(c.what) + (way ? ", through the cache" : ", straight"));
      KeptLook looks[3][3];
      for (int frame = 0; frame < (way ? 3 : 1); ++frame) {
        Clear();
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            const float x0 = c.x + c.side * float(i), y0 = c.y + c.side * float(j) * 0.25f;
            const float x1 = c.x + c.side * float(i + 1), y1 = c.y + c.side * float(j + 1) * 0.25f;
            const glm::vec2 at[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
            if (way)
              looks[i][j].DrawQuad(*lookCache, tex, picture->contentStamp(), at, 0, 0, 1, 1, {255, 255, 255, 255});
            else DrawQuad(renderer, tex, at, 0, 0, 1, 1, {255, 255, 255, 255});
          }
      }
      const int left = int(c.x), right = int(c.x + c.side * 3), top = int(c.y), bottom = int(c.y + c.side * 0.75f);
      int gaps = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) gaps += Pixel(x, y) == 0xF08020u ? 0 : 1;
      EXPECT_EQ(gaps, 0) << "pixels left undrawn between the pictures";
      EXPECT_NE(Pixel(right, top), 0xF08020u) << "and none drawn past the last one";
    }
  }
}

// A picture turned by quarter turns, its corners on whole pixels (as a
// tile of the tile puzzle stands): each quarter of it shows where the turn
// takes it, drawn straight and through the cache alike. Drawn as a fan of
// two triangles from one corner, such a quad is taken by the software
// renderer for an upright copy and comes out mirrored.
TEST_F(UiDrawTest, QuarterTurnsShowEachQuarterWhereTheTurnTakesIt) {
  // Quarters of the picture, top row first as on screen: red, green / blue, white.
  auto quarters = std::make_shared<Texture>(40, 40);
  for (int y = 0; y < 40; ++y)  // the texture's rows go from the bottom up
    for (int x = 0; x < 40; ++x)
      quarters->SetPixel(x, y, y >= 20 ? (x < 20 ? 0xFF0000FFu : 0xFF00FF00u) : (x < 20 ? 0xFFFF0000u : 0xFFFFFFFFu));
  quarters->Apply();
  SDL_Texture* tex = quarters->GetSdlTexture(renderer);
  PrepareTexture(tex);
  const uint32_t kQuarter[2][2] = {{0xFF0000u, 0x00FF00u}, {0x0000FFu, 0xFFFFFFu}};  // [top/bottom][left/right]
  for (int turns = 1; turns <= 3; ++turns) {
    // Clockwise on screen (y grows down): (x, y) becomes (-y, x) each turn.
    const auto turn = [&](glm::vec2 p) {
      for (int k = 0; k < turns; ++k) p = {-p.y, p.x};
      return glm::vec2(80, 45) + p;
    };
    const glm::vec2 corners[4] = {turn({-20, 20}), turn({-20, -20}), turn({20, -20}), turn({20, 20})};
    KeptLook cache;
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(std::to_string(turns) + (way ? " quarter turns, through the cache" : " quarter turns, straight"));
      for (int frame = 0; frame < (way ? 3 : 1); ++frame) {
        Clear();
        if (way) cache.DrawQuad(*lookCache, tex, quarters->contentStamp(), corners, 0, 0, 1, 1, {255, 255, 255, 255});
        else DrawQuad(renderer, tex, corners, 0, 0, 1, 1, {255, 255, 255, 255});
      }
      for (const auto& [sx, sy] : {std::pair{-10, -10}, {10, -10}, {-10, 10}, {10, 10}}) {
        glm::vec2 p(sx, sy);  // back to the picture: counter-clockwise
        for (int k = 0; k < turns; ++k) p = {p.y, -p.x};
        EXPECT_EQ(Pixel(80 + sx, 45 + sy), kQuarter[p.y > 0][p.x > 0]) << "at " << sx << "," << sy;
      }
    }
    EXPECT_EQ(cache.copies(), 2);  // the second frame keeps the look, the third copies it again
  }
}

// Turned by exactly 45 degrees, a picture's corners and centre line up in
// pairs with the screen's axes, which the software renderer can take for an
// upright rectangle: each quarter still shows where the turn takes it, and
// nothing is drawn beyond the picture.
TEST_F(UiDrawTest, PicturesTurnedByHalfAQuarterShowThemselvesAndNothingElse) {
  auto quarters = std::make_shared<Texture>(40, 40);  // as above: red, green / blue, white
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      quarters->SetPixel(x, y, y >= 20 ? (x < 20 ? 0xFF0000FFu : 0xFF00FF00u) : (x < 20 ? 0xFFFF0000u : 0xFFFFFFFFu));
  quarters->Apply();
  SDL_Texture* tex = quarters->GetSdlTexture(renderer);
  PrepareTexture(tex);
  const float s = std::sqrt(0.5f);
  for (const int eighths : {1, 3, 5, 7}) {
    // Clockwise on screen: the top-left quarter's middle comes to -135 + 45 * eighths degrees.
    const float c = eighths == 1 || eighths == 7 ? s : -s, n = eighths <= 3 ? s : -s;
    const auto turn = [&](glm::vec2 p) { return glm::vec2(80, 45) + glm::vec2(p.x * c - p.y * n, p.x * n + p.y * c); };
    const glm::vec2 corners[4] = {turn({-20, 20}), turn({-20, -20}), turn({20, -20}), turn({20, 20})};
    KeptLook cache;
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(std::to_string(eighths) + (way ? " eighths of a turn, through the cache" : " eighths of a turn"));
      for (int frame = 0; frame < (way ? 3 : 1); ++frame) {
        Clear();
        if (way) cache.DrawQuad(*lookCache, tex, quarters->contentStamp(), corners, 0, 0, 1, 1, {255, 255, 255, 255});
        else DrawQuad(renderer, tex, corners, 0, 0, 1, 1, {255, 255, 255, 255});
      }
      const uint32_t kQuarter[2][2] = {{0xFF0000u, 0x00FF00u}, {0x0000FFu, 0xFFFFFFu}};
      for (const auto& [qx, qy] : {std::pair{-10, -10}, {10, -10}, {-10, 10}, {10, 10}}) {
        const glm::vec2 at = turn({float(qx), float(qy)});
        EXPECT_EQ(Pixel(int(at.x), int(at.y)), kQuarter[qy > 0][qx > 0]) << "the quarter at " << qx << "," << qy;
      }
      for (const auto& [bx, by] : {std::pair{-24, -24}, {23, -24}, {-24, 23}, {23, 23}})
        EXPECT_EQ(Pixel(80 + bx, 45 + by), 0u) << "beyond the picture at " << bx << "," << by;
    }
  }
}

// A turned picture drawn through the cache looks as it does drawn straight:
// the first frame straight, the second kept, the third a copy of the kept
// look; one that only slides or grows a little is copied, not kept again, and
// one that changes shape or tint is drawn straight again.
TEST_F(UiDrawTest, KeptTurnedLookLooksAsDrawnStraight) {
  auto patterned = Patterned();
  SDL_Texture* tex = patterned->GetSdlTexture(renderer);
  struct Case {
    const char* what;
    float angle;
    SDL_Color tint;
  };
  const Case cases[] = {{"a quarter turn", 90, {255, 255, 255, 255}},
                        {"a half turn", 180, {255, 255, 255, 255}},
                        {"three quarters", 270, {255, 255, 255, 255}},
                        {"at a slant", 33, {255, 255, 255, 255}},
                        {"tinted, half faded", 90, {200, 120, 255, 128}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float a = c.angle * float(M_PI) / 180, cs = std::cos(a), sn = std::sin(a);
    const auto corners = [&](glm::vec2 mid, glm::vec2(&out)[4]) {
      const auto corner = [&](float x, float y) { return mid + glm::vec2(x * cs - y * sn, x * sn + y * cs); };
      out[0] = corner(-32, 24), out[1] = corner(-32, -24), out[2] = corner(32, -24), out[3] = corner(32, 24);
    };
    glm::vec2 at[4];
    corners({70.3f, 44.6f}, at);
    const std::vector<uint8_t> straight = Drawn(tex, at, c.tint);
    KeptLook cache;
    const std::vector<uint8_t> copied = Drawn(tex, at, c.tint, &cache, patterned->contentStamp(), 3);
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(cache.copies(), 2);
    EXPECT_LE(WorstDifference(straight, copied), 2) << "largest difference in a channel";

    // Sliding by whole pixels and a fraction: the kept look is copied.
    corners({81.55f, 40.1f}, at);
    PaintBackground();
    cache.DrawQuad(*lookCache, tex, patterned->contentStamp(), at, 0, 0, 1, 1, c.tint);
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(cache.copies(), 3);
    const auto grown = [&](glm::vec2(&out)[4], float by) {
      const glm::vec2 mid = (out[0] + out[2]) * 0.5f;
      for (glm::vec2& p : out) p = mid + (p - mid) * by;
    };
    // How many channels lie far from the look drawn straight there.
    const auto far = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
      size_t n = 0;
      for (size_t i = 0; i < a.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > 40;
      return n;
    };
    // Grown by a third of a pixel, as in the last swings of a bounce: the
    // kept look as it stands, still a match for the straight drawing.
    grown(at, 1.004f);
    const std::vector<uint8_t> nearlyStraight = Drawn(tex, at, c.tint);
    const std::vector<uint8_t> nearlyCopied = Drawn(tex, at, c.tint, &cache, patterned->contentStamp());
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(cache.copies(), 4);
    EXPECT_EQ(cache.scaledCopies(), 0) << "a plain copy, not a scaled one";
    EXPECT_LT(far(nearlyStraight, nearlyCopied), nearlyStraight.size() / 50);
    // Grown by a twentieth, as in a bounce: the kept look copied at that size,
    // close to the look drawn straight there.
    grown(at, 1.05f);
    const std::vector<uint8_t> grownStraight = Drawn(tex, at, c.tint);
    const std::vector<uint8_t> grownCopied = Drawn(tex, at, c.tint, &cache, patterned->contentStamp());
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(cache.copies(), 5);
    EXPECT_EQ(cache.scaledCopies(), 1);
    EXPECT_LT(far(grownStraight, grownCopied), grownStraight.size() / 50) << "channels far from the straight drawing";
    // Held at that size (a pop that ends grown): kept anew there.
    const std::vector<uint8_t> heldCopied = Drawn(tex, at, c.tint, &cache, patterned->contentStamp());
    EXPECT_EQ(cache.builds(), 2);
    EXPECT_EQ(cache.copies(), 6);
    EXPECT_LE(WorstDifference(grownStraight, heldCopied), 2) << "largest difference in a channel, held grown";
    // Another tint, or new pixels: drawn straight.
    cache.DrawQuad(*lookCache, tex, patterned->contentStamp(), at, 0, 0, 1, 1, {255, 255, 255, 60});
    patterned->Apply();
    cache.DrawQuad(*lookCache, tex, patterned->contentStamp(), at, 0, 0, 1, 1, c.tint);
    EXPECT_EQ(cache.copies(), 6);
  }
}

// An upright picture drawn grown or shrunk (the background covering the
// screen, a puzzle's picture) is kept at its size on screen once drawn so
// two frames running, and copied after, looking as it does drawn straight;
// one drawn at its own size, or at a new size every frame, is never kept.
TEST_F(UiDrawTest, UprightPictureDrawnAtAnotherSizeIsKeptAtThatSize) {
  auto patterned = std::make_shared<Texture>(64, 48);
  const auto paint = [&](uint32_t seed) {
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        patterned->SetPixel(x, y, 0xFF000000u | uint32_t(y * 5) << 8 | uint32_t(x * 4 + seed) % 256);
    patterned->Apply();
  };
  const auto box = [](float x, float y, float w, float h, glm::vec2(&out)[4]) {
    out[0] = {x, y + h}, out[1] = {x, y}, out[2] = {x + w, y}, out[3] = {x + w, y + h};
  };
  struct Case {
    const char* what;
    float x, y, w, h;
    bool opaque;
    SDL_Color tint;
    int copies;        // of 3 frames
    bool cut = false;  // reaches beyond the screen: kept as much as shows
  };
  const Case cases[] = {
      {"shrunk, opaque", 10.4f, 7.7f, 43.3f, 32.6f, true, {255, 255, 255, 255}, 2},
      {"grown, opaque", 5, 3, 131.5f, 80, true, {255, 255, 255, 255}, 2},
      {"shrunk, blended", 10, 7, 40, 30, false, {255, 255, 255, 255}, 2},
      {"tinted, half faded", 10, 7, 40, 30, false, {200, 120, 255, 128}, 2},
      {"larger than the screen", -30.5f, -20, 220, 130, true, {255, 255, 255, 255}, 2, true},
      {"at its own size", 10, 7, 64, 48, true, {255, 255, 255, 255}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paint(0);
    SDL_Texture* tex = patterned->GetSdlTexture(renderer);
    PrepareTexture(tex, c.opaque);
    glm::vec2 at[4];
    box(c.x, c.y, c.w, c.h, at);
    const std::vector<uint8_t> straight = Drawn(tex, at, c.tint);
    KeptLook cache;
    const std::vector<uint8_t> copied = Drawn(tex, at, c.tint, &cache, patterned->contentStamp(), 3);
    EXPECT_EQ(cache.copies(), c.copies);
    // Cut to the screen at whole pixels of the picture, one grown three
    // times may show a fraction of its pixel aside.
    EXPECT_LE(WorstDifference(straight, copied), c.cut ? 8 : 2) << "largest difference in a channel";
    if (c.copies == 0) continue;

    // Moved by whole pixels: still the kept picture, unless what shows of it changed.
    box(c.x + 3, c.y + 1, c.w, c.h, at);
    cache.DrawQuad(*lookCache, tex, patterned->contentStamp(), at, 0, 0, 1, 1, c.tint);
    const int copies = c.copies + (c.cut ? 0 : 1);
    EXPECT_EQ(cache.copies(), copies);
    // New pixels: drawn straight, showing them.
    paint(100);
    tex = patterned->GetSdlTexture(renderer);
    const std::vector<uint8_t> repainted = Drawn(tex, at, c.tint);
    EXPECT_EQ(Drawn(tex, at, c.tint, &cache, patterned->contentStamp()), repainted);
    EXPECT_EQ(cache.copies(), copies);
    // Growing every frame: drawn straight each time.
    for (int frame = 0; frame < 5; ++frame) {
      box(c.x, c.y, c.w + float(frame + 1) * 8, c.h + float(frame + 1) * 6, at);
      cache.DrawQuad(*lookCache, tex, patterned->contentStamp(), at, 0, 0, 1, 1, c.tint);
    }
    EXPECT_EQ(cache.copies(), copies);
    EXPECT_EQ(cache.builds(), 1);
  }
}

// An upright picture grown or shrunk whose fade or tint changes every frame
// (a screen fading in or out, sliding as it fades) is blended from its kept
// pixels at full strength: every frame shows exactly the pixels of the
// straight draw, over a background whose every pixel differs, for fades and
// tints from the faintest to none.
TEST_F(UiDrawTest, AFadingLookShowsExactlyTheStraightDraw) {
  auto patterned = Patterned();
  struct Case {
    const char* what;
    float x, y, w, h;
    bool opaque;
    std::vector<SDL_Color> tints;  // one a frame, each unlike the one before
    int fades;                     // frames blended from the kept pixels
    float slide = 0;               // whole pixels a frame
  };
  const std::vector<SDL_Color> fadeIn = {{255, 255, 255, 0},   {255, 255, 255, 1},   {255, 255, 255, 28},
                                         {255, 255, 255, 128}, {255, 255, 255, 254}, {255, 255, 255, 255}};
  const std::vector<SDL_Color> tinted = {
      {255, 248, 231, 24}, {200, 120, 50, 77}, {0, 0, 0, 200}, {217, 217, 217, 255}, {255, 0, 128, 255}};
  const Case cases[] = {
      // Untinted at last: SDL's plain blended copy, drawn straight.
      {"shrunk, blended, fading in", 10, 7, 47, 35, false, fadeIn, 4},
      {"grown, blended, tinted", 5, 3, 131, 80, false, tinted, 4},
      {"grown, sliding as it fades", 3, 2, 90, 70, false, fadeIn, 4, 4},
      // Copied without blending: a tint alone changes, drawn straight.
      {"shrunk, opaque, tinted", 12, 9, 40, 30, true, {{217, 217, 217, 255}, {200, 120, 50, 255}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Texture* tex = patterned->GetSdlTexture(renderer);
    PrepareTexture(tex, c.opaque);
    KeptLook look;
    for (size_t frame = 0; frame < c.tints.size(); ++frame) {
      SCOPED_TRACE(frame);
      const float x = c.x + c.slide * float(frame);
      const glm::vec2 at[4] = {{x, c.y + c.h}, {x, c.y}, {x + c.w, c.y}, {x + c.w, c.y + c.h}};
      const std::vector<uint8_t> straight = Drawn(tex, at, c.tints[frame]);
      ASSERT_EQ(Drawn(tex, at, c.tints[frame], &look, patterned->contentStamp()), straight);
    }
    EXPECT_EQ(look.fades(), c.fades);
    EXPECT_EQ(look.builds(), 0) << "a fade is never kept as a look";
  }
}

// The kept looks of one renderer share one budget: when a new look wants
// room, the one drawn least recently goes (not the one kept first), never one
// drawn since the new look was last drawn, which passes the budget only while
// all are on screen; a smaller budget lets go at once.
TEST_F(UiDrawTest, KeptLooksShareABudgetAndTheLeastRecentlyDrawnGoFirst) {
  auto patterned = std::make_shared<Texture>(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) patterned->SetPixel(x, y, 0xFF000000u | uint32_t(y * 5) << 8 | uint32_t(x * 4));
  patterned->Apply();
  SDL_Texture* tex = patterned->GetSdlTexture(renderer);
  PrepareTexture(tex, true);
  constexpr size_t kLook = 40 * 30 * 4;  // each drawn shrunk to 40 x 30, kept at that size
  lookCache->SetBudget(3 * kLook);
  enum { A, B, C, D };
  KeptLook looks[4];
  const auto frame = [&](std::initializer_list<int> drawn) {
    Clear();
    for (int i : drawn) {
      const float x = 2 + 38.0f * float(i);
      const glm::vec2 at[4] = {{x, 40}, {x, 10}, {x + 40, 10}, {x + 40, 40}};
      looks[i].DrawQuad(*lookCache, tex, patterned->contentStamp(), at, 0, 0, 1, 1, {255, 255, 255, 255});
    }
  };
  const auto kept = [&] {
    std::string k;
    for (int i : {A, B, C, D}) k += looks[i].kept() ? char('A' + i) : '-';
    return k;
  };
  frame({A, B, C});
  frame({A, B, C});
  EXPECT_EQ(kept(), "ABC-");
  EXPECT_EQ(lookCache->bytes(), 3 * kLook);
  // B is left out: drawn least recently, it goes for D, though A was kept first.
  frame({D, A, C});
  frame({D, A, C});
  EXPECT_EQ(kept(), "A-CD");
  EXPECT_EQ(lookCache->bytes(), 3 * kLook);
  // All four on screen: B is kept over the budget rather than drawn
  // straight, and nothing on screen is traded for it.
  const int builds = looks[A].builds() + looks[C].builds() + looks[D].builds();
  for (int f = 0; f < 4; ++f) frame({A, B, C, D});
  EXPECT_EQ(kept(), "ABCD");
  EXPECT_EQ(lookCache->bytes(), 4 * kLook);
  EXPECT_EQ(looks[A].builds() + looks[C].builds() + looks[D].builds(), builds);
  EXPECT_EQ(looks[B].builds(), 2) << "kept anew once, when it came back";
  // A budget of one look keeps the one drawn last.
  lookCache->SetBudget(kLook);
  EXPECT_EQ(kept(), "---D");
  EXPECT_EQ(lookCache->count(), 1u);
  // A look that ends lets go of its picture.
  looks[D].Clear();
  EXPECT_EQ(lookCache->bytes(), 0u);
}

// A look let go of by the cache copies the same pixels once kept again, and
// one drawn another way meanwhile is drawn straight, exactly as without it.
TEST_F(UiDrawTest, ALookLetGoOfDrawsTheSamePixels) {
  auto patterned = Patterned();
  SDL_Texture* tex = patterned->GetSdlTexture(renderer);
  const SDL_Color tint{200, 120, 255, 200};
  const auto turned = [](glm::vec2 mid, float degrees, glm::vec2(&out)[4]) {
    const float a = degrees * float(M_PI) / 180, cs = std::cos(a), sn = std::sin(a);
    const auto corner = [&](float x, float y) { return mid + glm::vec2(x * cs - y * sn, x * sn + y * cs); };
    out[0] = corner(-32, 24), out[1] = corner(-32, -24), out[2] = corner(32, -24), out[3] = corner(32, 24);
  };
  glm::vec2 at[4], other[4];
  turned({70.3f, 44.6f}, 33, at);
  turned({90, 40}, 71, other);
  KeptLook look, rival;
  const std::vector<uint8_t> kept = Drawn(tex, at, tint, &look, patterned->contentStamp(), 3);
  ASSERT_TRUE(look.kept());
  // Room for one look only: the rival, drawn two frames running, takes it.
  lookCache->SetBudget(lookCache->bytes());
  for (int f = 0; f < 2; ++f) {
    Clear();
    rival.DrawQuad(*lookCache, tex, patterned->contentStamp(), other, 0, 0, 1, 1, tint);
  }
  ASSERT_TRUE(rival.kept());
  EXPECT_FALSE(look.kept());
  // Drawn again as it was last drawn, it is kept anew at once: the same copy.
  EXPECT_EQ(Drawn(tex, at, tint, &look, patterned->contentStamp()), kept);
  EXPECT_TRUE(look.kept());
  EXPECT_EQ(look.builds(), 2);
  EXPECT_TRUE(rival.kept()) << "both drawn since: the budget is passed, neither drawn straight";
  // Let go of and then drawn another way (tinted anew): drawn straight that
  // frame, exactly as without the cache.
  look.Clear();
  const SDL_Color faded{200, 120, 255, 90};
  EXPECT_EQ(Drawn(tex, at, faded, &look, patterned->contentStamp()), Drawn(tex, at, faded));
  EXPECT_FALSE(look.kept());
}

// An image without a sprite is a plain rectangle of its colour (a progress
// bar, a panel), faded, turned, ring-clipped and cut by the canvas as any
// image; a clear one, or one squeezed to nothing, draws nothing.
TEST_F(UiDrawTest, AnImageWithoutASpriteDrawsItsColourAsAPlainRectangle) {
  constexpr uint32_t kBar = 0xFF5A5F, kBlack = 0x000000, kHalfBar = 0x802D30;  // kBar at half over black
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  struct Case {
    const char* what;
    glm::vec2 size;
    float angle = 0;
    float scaleX = 1;
    float colourAlpha = 1;
    float groupAlpha = 1;
    float ringInner = -1;                       // below 0: no ring clip
    glm::vec2 reference{float(kW), float(kH)};  // the canvas's, letterboxed into the output
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {.what = "upright",
       .size = {40, 20},
       .probes = {{80, 45, kBar}, {61, 36, kBar}, {110, 45, kBlack}, {80, 60, kBlack}}},
      {.what = "faded by its group",
       .size = {40, 20},
       .groupAlpha = 0.5f,
       .probes = {{80, 45, kHalfBar}, {110, 45, kBlack}}},
      {.what = "half clear", .size = {40, 20}, .colourAlpha = 0.5f, .probes = {{80, 45, kHalfBar}}},
      {.what = "turned", .size = {80, 10}, .angle = 45, .probes = {{80, 45, kBar}, {95, 30, kBar}, {105, 45, kBlack}}},
      {.what = "a ring",
       .size = {60, 60},
       .ringInner = 0.5f,
       .probes = {{80, 45, kBlack}, {103, 45, kBar}, {80, 22, kBar}}},
      {.what = "cut by the letterbox",
       .size = {160, 90},
       .reference = {160, 60},
       .probes = {{80, 45, kBar}, {80, 5, kBlack}, {80, 85, kBlack}}},
      {.what = "squeezed to nothing", .size = {40, 20}, .scaleX = 0, .probes = {{80, 45, kBlack}}},
      {.what = "clear", .size = {40, 20}, .colourAlpha = 0, .probes = {{80, 45, kBlack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* canvas = world->CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
    canvas->AddComponent<Canvas>()->SetReferenceResolution(c.reference);
    GameObject* group = world->CreateGameObject("Group", canvas, &RectTransform::StaticType());
    static_cast<RectTransform&>(group->transform()).SetSizeDelta(c.reference);
    group->AddComponent<CanvasGroup>()->alpha = c.groupAlpha;
    GameObject* g = world->CreateGameObject("Plain", group, &RectTransform::StaticType());
    auto& rt = static_cast<RectTransform&>(g->transform());
    rt.SetSizeDelta(c.size);
    rt.SetLocalEulerAngles({0, 0, c.angle});
    rt.SetLocalScale({c.scaleX, 1, 1});
    Image* image = g->AddComponent<Image>();
    image->color = Color::FromBytes(0xFF, 0x5A, 0x5F);
    image->color.a = c.colourAlpha;
    image->ringClip = c.ringInner >= 0;
    image->ringInner = std::max(0.0f, c.ringInner);
    for (int frame = 0; frame < 3; ++frame) {  // the same each frame, kept or drawn straight
      world->Get<EventSystem>().Process();
      Clear();
      RenderContext context{*world, renderer, kW, kH};
      world->Render(context);
      for (const Probe& p : c.probes) {
        const uint32_t got = Pixel(p.x, p.y);
        for (int shift : {16, 8, 0})
          EXPECT_NEAR(int(got >> shift & 0xFF), int(p.rgb >> shift & 0xFF), 2)
              << "at " << p.x << ", " << p.y << " frame " << frame << ": " << std::hex << got;
      }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    world->DestroyImmediate(canvas);
  }
}

}  // namespace
}  // namespace picturn
