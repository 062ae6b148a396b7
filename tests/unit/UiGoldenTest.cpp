// Pictures of the UI drawn by SDL's software renderer, compared with the
// references in tests/unit/golden within a small tolerance. To draw the
// references again after a deliberate change:
//   PICTURN_UPDATE_GOLDEN=1 build/default/tests/unit_tests --gtest_filter='UiGolden*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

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
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// The tests use this size for the output and for the canvas's reference resolution, so the canvas
// scale is 1 and one canvas unit is one pixel.
constexpr int kW = 320, kH = 180;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Four coloured quarters (blue top-left, yellow top-right, red bottom-left,
// green bottom-right) in a white frame: shows which way is up and left.
std::shared_ptr<Texture> Quarters() {
  auto t = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Row 0 is the bottom of the picture, so y >= 32 is the upper half. Colours are packed with
      // alpha in the high byte, then blue, green and red: 0xFF2020FF is red, not blue.
      uint32_t c = y >= 32 ? (x < 32 ? 0xFFFF6020u : 0xFF20E0FFu) : (x < 32 ? 0xFF2020FFu : 0xFF20C020u);
      // The frame is three pixels thick on both sides: columns 0 to 2 and 61 to 63, and the same
      // for rows.
      if (x < 3 || y < 3 || x > 60 || y > 60) c = 0xFFFFFFFFu;
      t->SetPixel(x, y, c);
    }
  t->Apply();
  return t;
}

// Cells are 8 pixels wide. An odd sum of cell indices takes a, an even one b, so the bottom-left
// cell is b and its right-hand neighbour is a.
std::shared_ptr<Texture> Checker(uint32_t a, uint32_t b) {
  auto t = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? a : b);
  t->Apply();
  return t;
}

std::shared_ptr<Sprite> WholeSprite(std::shared_ptr<Texture> t) {
  // The size is read into locals first because the order in which call arguments are evaluated is
  // not fixed: t could already be moved from when width() ran.
  const float w = float(t->width()), h = float(t->height());
  return Sprite::Create(std::move(t), {0, 0, w, h});
}

// The renderer draws into surface's memory, so the surface has to outlive it. TearDown destroys
// the renderer, and the surface goes later with the fixture's members.
struct UiGoldenTest : ::testing::Test {
  std::unique_ptr<World> world = std::make_unique<World>(test::TestOptions());
  SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    // SDL reads this hint when a texture is created, so it has to be set before the first texture
    // reaches the renderer. Linear filtering softens the edges of turned and scaled pictures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    renderer = SDL_CreateSoftwareRenderer(surface.get());
    // A failure here ends SetUp and skips the test body, but TearDown still runs, which is why it
    // tests renderer for null.
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // No window feeds Screen in these tests, so the output size is written by hand, before the
    // canvas that lays itself out by it is made.
    Screen& s = world->Get<Screen>();
    s.width = s.windowWidth = kW;
    s.height = s.windowHeight = kH;
    canvas = world->CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
    canvas->AddComponent<Canvas>()->SetReferenceResolution({kW, kH});
  }
  void TearDown() override {
    world.reset();  // textures go before their renderer
    if (renderer) SDL_DestroyRenderer(renderer);
  }

  // The element's pivot goes to a place measured from the middle of its parent, x to the right and
  // y up. Without a parent it hangs under the canvas: {-110, 40} puts its centre at pixel (50, 50)
  // from the top left.
  GameObject* Element(const char* name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* g = world->CreateGameObject(name, parent ? parent : canvas, &RectTransform::StaticType());
    // The cast holds because the object was created with RectTransform as its transform type.
    auto& rt = static_cast<RectTransform&>(g->transform());
    rt.SetAnchoredPosition(at);
    rt.SetSizeDelta(size);
    return g;
  }
  Image* ImageAt(const char* name, glm::vec2 at, glm::vec2 size, std::shared_ptr<Sprite> sprite,
                 GameObject* parent = nullptr) {
    Image* i = Element(name, at, size, parent)->AddComponent<Image>();
    i->sprite = std::move(sprite);
    return i;
  }

  // The event system's pass comes before the drawing, as a frame needs its canvas up to date.
  // Clearing to one opaque colour gives translucent elements the same backdrop in each frame, so
  // their blended result can be compared.
  void Draw() {
    world->Get<EventSystem>().Process();
    SDL_SetRenderDrawColor(renderer, 40, 44, 52, 255);
    SDL_RenderClear(renderer);
    RenderContext context{*world, renderer, kW, kH};
    world->Render(context);
  }

  // The frame against the reference of that name.
  void Compare(const std::string& name) {
    Draw();
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which the channel loop
    // below relies on.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch), 0);
    const std::filesystem::path golden =
        std::filesystem::path(PICTURN_SOURCE_DIR) / "tests/unit/golden" / (name + ".png");
    // Any value turns this on, even 0. The test then passes without comparing anything.
    if (std::getenv("PICTURN_UPDATE_GOLDEN")) {
      ASSERT_EQ(IMG_SavePNG(shot.get(), golden.string().c_str()), 0);
      return;
    }
    SurfacePtr loaded(IMG_Load(golden.string().c_str()), SDL_FreeSurface);
    ASSERT_TRUE(loaded) << "no reference " << golden << " (PICTURN_UPDATE_GOLDEN=1 draws it)";
    // A PNG may load in another pixel layout, such as 24 bits without alpha, so it is brought to
    // the layout of the shot before bytes are compared.
    SurfacePtr ref(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    ASSERT_EQ(ref->w, kW);
    ASSERT_EQ(ref->h, kH);
    double sum = 0;
    int far = 0;
    for (int y = 0; y < kH; ++y) {
      // Rows are found through each surface's own pitch, since a row may be padded beyond its
      // pixels.
      const auto* a = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch;
      const auto* b = static_cast<const uint8_t*>(ref->pixels) + y * ref->pitch;
      // x counts bytes, four to a pixel. The inner loop stops at three, so alpha is left out.
      for (int x = 0; x < kW * 4; x += 4) {
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
          const int d = std::abs(int(a[x + k]) - int(b[x + k]));
          sum += d;
          worst = std::max(worst, d);
        }
        // A pixel counts once, by its worst channel: differences of 10, 30 and 0 add 40 to the sum
        // and one to far.
        if (worst > 24) ++far;
      }
    }
    const double mean = sum / (kW * kH * 3.0);
    // The mean catches a slight change over the whole picture, the count a small spot that is
    // badly wrong. At most 115 pixels may be far off: a 12 by 12 patch wrong by 60 in each channel
    // has a mean of just 0.15, yet its 144 pixels fail.
    const bool same = mean <= 1.0 && far <= kW * kH / 500;
    if (!same) {
      const std::filesystem::path actual = std::filesystem::temp_directory_path() / (name + ".actual.png");
      IMG_SavePNG(shot.get(), actual.string().c_str());
      ADD_FAILURE() << name << ": mean difference " << mean << ", " << far << " pixels far off; drawn: " << actual;
    }
  }
};

TEST_F(UiGoldenTest, TurnedAndScaledImages) {
  const auto sprite = WholeSprite(Quarters());
  ImageAt("Plain", {-110, 40}, {64, 64}, sprite);
  Image* turned = ImageAt("Turned", {0, 0}, {80, 60}, sprite);
  turned->transform().SetLocalEulerAngles({0, 0, 30});  // counter-clockwise
  turned->transform().SetLocalScale({1.5f, 1.5f, 1});
  Image* corner = ImageAt("Corner", {90, -60}, {60, 40}, sprite);
  // Changing the pivot leaves the anchored position alone, so the lower-left corner, not the
  // centre, now sits at (90, -60). The negative angle below turns the picture clockwise.
  static_cast<RectTransform&>(corner->transform()).SetPivot({0, 0});  // turns about its lower-left corner
  corner->transform().SetLocalEulerAngles({0, 0, -45});
  Image* kept = ImageAt("Kept", {-110, -45}, {90, 50}, sprite);
  // In the 90 by 50 box the height is the tighter side, so the picture is drawn 50 by 50.
  kept->preserveAspect = true;  // a square picture stays square in a wide box
  Compare("turned_scaled");
}

TEST_F(UiGoldenTest, RingClippedImages) {
  const auto sprite = WholeSprite(Checker(0xFF30A0FFu, 0xFFFFFFFFu));
  Image* ring = ImageAt("Ring", {-70, 0}, {160, 160}, sprite);
  ring->ringClip = true;
  ring->ringInner = 0.33f;
  ring->ringOuter = 0.66f;
  // The ring's outline looks the same at any angle; the checker inside it shows whether the
  // picture turns.
  ring->transform().SetLocalEulerAngles({0, 0, 20});
  Image* disc = ImageAt("Disc", {90, 0}, {160, 160}, WholeSprite(Quarters()));
  disc->ringClip = true;
  // An inner bound of 0 is the end case without a hole.
  disc->ringInner = 0;
  disc->ringOuter = 0.9f;
  Compare("ring_clip");
}

TEST_F(UiGoldenTest, TintsAndGroupFades) {
  const auto white = WholeSprite(Checker(0xFFFFFFFFu, 0xFFC0C0C0u));
  // A striped band across the middle, so that the translucent columns have something to show
  // through them.
  ImageAt("Back", {0, 0}, {300, 40}, WholeSprite(Checker(0xFFFF8000u, 0xFF804000u)));
  ImageAt("Red", {-110, 0}, {60, 120}, white)->color = Color::FromBytes(255, 60, 60);
  ImageAt("HalfGreen", {-40, 0}, {60, 120}, white)->color = Color::FromBytes(60, 255, 60, 128);
  GameObject* faded = Element("Faded", {60, 0}, {140, 160});
  faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
  ImageAt("InGroup", {-35, 0}, {60, 120}, white, faded);  // alpha 0.5
  GameObject* inner = Element("Inner", {35, 0}, {60, 120}, faded);
  // Group alphas multiply on the way down, and the image's own alpha comes on top: 0.5 x 0.5 x
  // 128/255 is about 0.125.
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  ImageAt("Deeper", {0, 0}, {60, 120}, white, inner)->color = Color::FromBytes(255, 255, 255, 128);  // 0.125
  Image* swapped = ImageAt("Swapped", {130, 60}, {40, 40}, white);
  swapped->overrideSprite = WholeSprite(Quarters());                // the override is what shows
  ImageAt("NoSprite", {130, -60}, {40, 40}, nullptr)->color.a = 0;  // a clear plain rectangle draws nothing
  ImageAt("NoSize", {130, 0}, {0, 40}, white);
  Compare("tint_group");
}

TEST_F(UiGoldenTest, RawImageWithAScrolledTextureRectangle) {
  RawImage* raw = Element("Scrolled", {0, 20}, {280, 100})->AddComponent<RawImage>();
  raw->texture = Quarters();
  // u runs from 0.25 to 2.75 and v from 0.5 to 1.5, so the picture has to repeat beyond 1 in both
  // directions.
  raw->SetUvRect({0.25f, 0.5f, 2.5f, 1});  // two and a half copies across, half a copy up
  RawImage* plain = Element("Plain", {-100, -65}, {60, 40})->AddComponent<RawImage>();
  plain->texture = Quarters();
  plain->color = Color::FromBytes(255, 255, 255, 160);
  RawImage* missing = Element("Missing", {100, -65}, {60, 40})->AddComponent<RawImage>();
  (void)missing;  // no texture: nothing
  Compare("raw_image_uv");
}

TEST_F(UiGoldenTest, TextWithMarkupAndSpanishAccents) {
  Text* t = Element("Label", {0, 30}, {300, 110})->AddComponent<Text>();
  // The colour tags cover both forms, six digits and eight with alpha, and the size tag overrides
  // the label's 22 for one word.
  t->SetText(
      "¡Hola, <b>niños</b>! <i>¿Qué tal?</i>\n<color=#FF8800>canción</color> <size=30>grande</size> "
      "<color=#60C0FFFF>azul</color>");
  t->fontSize = 22;
  t->alignment = TextAnchor::UpperCenter;
  Text* upper = Element("Upper", {0, -45}, {300, 30})->AddComponent<Text>();
  upper->SetText(ToUpperForLocale("canción <y> pingüino", "es"));  // '<' without a known tag is a letter
  upper->fontSize = 20;
  upper->color = Color::FromBytes(255, 230, 120);
  upper->alignment = TextAnchor::MiddleCenter;
  Text* broken = Element("Broken", {0, -75}, {300, 24})->AddComponent<Text>();
  // \xC3 opens a two-byte UTF-8 character, but a space follows instead of the second byte. That
  // space also ends the hex escape in the literal.
  broken->SetText("<b>sin cerrar \xC3 fin");  // an unclosed tag and a broken byte: shown plain
  broken->fontSize = 16;
  broken->alignment = TextAnchor::MiddleLeft;
  Compare("text_markup");
}

// A picture of the screen's shape decoded with a copy at the screen's size
// (the menu's background) draws the very pixels it draws without one, on the
// first frame and once kept; tinted, it is drawn as usual and the copy goes.
TEST_F(UiGoldenTest, APictureWithACopyAtTheScreensSizeDrawsTheSamePixels) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "wide.png";
  {
    // 480 by 270 has the screen's 16:9 shape at one and a half times its size, so drawing it has
    // to shrink it.
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, kW * 3 / 2, kH * 3 / 2, 24, SDL_PIXELFORMAT_RGB24),
                   SDL_FreeSurface);
    for (int y = 0; y < rgb->h; ++y)
      for (int x = 0; x < rgb->w; ++x) {
        auto* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
        // The channels change steeply from pixel to pixel and wrap at 256, so sampling even
        // slightly off would change bytes.
        p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(y * 5), p[2] = uint8_t((x ^ y) * 3);
      }
    ASSERT_EQ(IMG_SavePNG(rgb.get(), file.string().c_str()), 0);
  }
  // Draws three frames and keeps their pixels, packed without row padding. The image is then
  // switched off so that the next one is drawn alone on the same background.
  const auto Frames = [&](Image* image) {
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 3; ++i) {
      Draw();
      std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
      EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kW * 4), 0);
      frames.push_back(std::move(pixels));
    }
    image->gameObject().SetActive(false);
    return frames;
  };
  for (const float alpha : {1.0f, 0.5f}) {
    SCOPED_TRACE(alpha);
    std::string error;
    // Decoded twice so that the copy belongs to one texture and the other stays a plain yardstick.
    std::shared_ptr<Texture> plain = Texture::Decode(file, error), copied = Texture::Decode(file, error);
    ASSERT_TRUE(plain && copied) << error;
    copied->MakeCopyAtSize(kW, kH);
    ASSERT_TRUE(copied->hasCopyAtSize(kW, kH));
    Image* without = ImageAt("Without", {0, 0}, {kW, kH}, WholeSprite(plain));
    without->color.a = alpha;
    const auto expected = Frames(without);
    Image* with = ImageAt("With", {0, 0}, {kW, kH}, WholeSprite(copied));
    with->color.a = alpha;
    const auto drawn = Frames(with);
    // Whole frames are compared byte for byte, without the tolerance that Compare allows.
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(drawn[i] == expected[i]) << "frame " << i + 1;
    EXPECT_EQ(copied->hasCopyAtSize(kW, kH), alpha == 1.0f) << "drawn through the copy only when untinted";
  }
}

}  // namespace
}  // namespace picturn
