// The drawing helpers under the UI graphics: upright pictures copied, turned
// ones as triangles, and elements of any size drawn (or skipped) without
// ever taking the game down.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Render.h"
#include "platform/core/World.h"
#include "platform/media/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDraw.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

constexpr int kW = 160, kH = 90;
constexpr float kHuge = 1e9f, kAbsurd = 1e30f;
const float kInf = std::numeric_limits<float>::infinity();

struct UiDrawTest : ::testing::Test {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  std::unique_ptr<World> world = std::make_unique<World>(test::TestOptions());
  // A plain orange picture large enough that a full-screen triangle of it would overflow SDL's sums.
  std::shared_ptr<Texture> picture = std::make_shared<Texture>(2048, 16);

  void SetUp() override {
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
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
    SDL_DestroyRenderer(renderer);
  }
  void Clear() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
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
  };
  const Case cases[] = {
      {"huge image", {kHuge, kHuge}, 0, false, false},       {"huge turned image", {kHuge, kHuge}, 20, false, false},
      {"absurd image", {kAbsurd, kAbsurd}, 0, false, false}, {"absurd turned image", {kAbsurd, 3}, 33, false, false},
      {"huge ring", {kHuge, kHuge}, 10, true, false},        {"infinite image", {kInf, kInf}, 0, false, false},
      {"huge label", {kHuge, kHuge}, 15, false, true},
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
      image->sprite = sprite;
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

}  // namespace
}  // namespace picturn
