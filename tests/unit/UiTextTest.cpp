#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Render.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

// Flattens the runs into one string so that a table row can hold the expectation. The marks come
// in a fixed order: b, i, s with the size, c with the colour, then a colon and the text. Colour
// prints red and alpha only, so green and blue are not compared: <color=#00000080>t</color>
// becomes [c0,128:t].
std::string Describe(const std::vector<TextRun>& runs) {
  std::string s;
  for (const TextRun& r : runs) {
    s += "[";
    if (r.bold) s += "b";
    if (r.italic) s += "i";
    if (r.size > 0) s += "s" + std::to_string(int(r.size));
    if (r.color) s += "c" + std::to_string(int(r.color->r * 255)) + "," + std::to_string(int(r.color->a * 255));
    s += ":" + r.text + "]";
  }
  return s;
}

TEST(UiMarkupTest, CutsTextIntoStyledRunsOrShowsItPlainWhenItDoesNotParse) {
  struct Case {
    const char* text;
    bool ok;
    const char* runs;
  };
  const Case cases[] = {
      {"hola", true, "[:hola]"},
      {"¡<b>Bien</b>!", true, "[:¡][b:Bien][:!]"},
      {"<b>a<i>b</i></b>c", true, "[b:a][bi:b][:c]"},
      {"<size=40>big</size>", true, "[s40:big]"},
      {"<color=#FF0000>r</color><color=#00000080>t</color>", true, "[c255,255:r][c0,128:t]"},
      {"<color=red>r</color> <color=\"orange\">o</color>", true, "[c255,255:r][: ][c255,255:o]"},
      {"a < b > c", true, "[:a < b > c]"},  // no tag: plain characters
      {"<p>x</p>", true, "[:<p>x</p>]"},    // unknown tags are text
      {"line1\nline2", true, "[:line1\nline2]"},
      {"<b>open", false, "[:<b>open]"},                  // never closed
      {"<b><i>x</b></i>", false, "[:<b><i>x</b></i>]"},  // closed out of order
      {"x</b>", false, "[:x</b>]"},
      {"<size=abc>x</size>", false, "[:<size=abc>x</size>]"},
      {"<size=-3>x</size>", false, "[:<size=-3>x</size>]"},
      {"<color=#12>x</color>", false, "[:<color=#12>x</color>]"},
      {"<color=chartreuse-ish>x</color>", false, "[:<color=chartreuse-ish>x</color>]"},
      {"<b=1>x</b>", false, "[:<b=1>x</b>]"},
      {"<<b>x</b>", true, "[:<][b:x]"},             // two '<' before one '>'
      {"<b<b>x</b>", true, "[:<b][b:x]"},           // the first names no tag
      {"<colour=red>x", true, "[:<colour=red>x]"},  // a name longer than any tag's
      {"<bold>x</bold>", true, "[:<bold>x</bold>]"},
  };
  for (const Case& c : cases) {
    bool ok = true;
    const auto runs = ParseMarkup(c.text, ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(Describe(runs), c.runs) << c.text;
  }
}

TEST(UiMarkupTest, LinesOfAMegabyteReadAsTheirShortFormsDo) {
  const std::string opens(1 << 20, '<');
  std::string tags;
  while (tags.size() < (1u << 20)) tags += "<b>x</b>";
  struct Case {
    std::string text;
    bool ok;
    size_t runs;
    std::string first;
  };
  const Case cases[] = {
      {opens, true, 1, opens},                        // no '>' at all
      {opens + ">", true, 1, opens + ">"},            // every '<' sharing one '>'
      {opens + "b>x</b>", true, 2, opens.substr(1)},  // and the last of them a tag
      {"<size=" + opens + ">x</size>", false, 1, "<size=" + opens + ">x</size>"},
      {tags, true, 1, std::string(tags.size() / 8, 'x')},  // runs of one style join
      {tags + "<b>", false, 1, tags + "<b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 16));
    bool ok = true;
    const auto runs = ParseMarkup(c.text, ok);
    EXPECT_EQ(ok, c.ok);
    ASSERT_EQ(runs.size(), c.runs);
    EXPECT_EQ(runs[0].text, c.first);
  }
}

// The expected bytes EF BF BD are U+FFFD, the replacement character. The number of replacements
// matters too: the two bytes of the overlong slash give two, while the three bytes of the
// surrogate give one.
TEST(UiMarkupTest, BrokenUtf8IsReplacedAndGoodTextKept) {
  EXPECT_EQ(SanitizeUtf8("canción ¿qué? 🦉"), "canción ¿qué? 🦉");
  EXPECT_EQ(SanitizeUtf8("a\xC3"), "a\xEF\xBF\xBD");                // cut short at the end
  EXPECT_EQ(SanitizeUtf8("\xC3(x"), "\xEF\xBF\xBD(x");              // a lead byte without its follower
  EXPECT_EQ(SanitizeUtf8("\x80\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // stray continuation bytes
  EXPECT_EQ(SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // an overlong slash
  EXPECT_EQ(SanitizeUtf8("\xED\xA0\x80z"), "\xEF\xBF\xBDz");        // a surrogate
  // The length is given because a plain C string would end at the zero byte; a zero inside the
  // text must survive.
  EXPECT_EQ(SanitizeUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The result can have more letters than the input: the six of "straße" become the seven of
// "STRASSE".
TEST(UiMarkupTest, UpperCaseFollowsTheLanguage) {
  EXPECT_EQ(ToUpperForLocale("canción", "es"), "CANCIÓN");
  EXPECT_EQ(ToUpperForLocale("¡niños, pingüino!", "es"), "¡NIÑOS, PINGÜINO!");
  EXPECT_EQ(ToUpperForLocale("straße", "de"), "STRASSE");
  EXPECT_EQ(ToUpperForLocale("", "es"), "");
}

struct UiTextTest : ::testing::Test {
  std::unique_ptr<World> world = std::make_unique<World>(test::TestOptions());
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  Text* label = nullptr;
  CanvasGroup* group = nullptr;

  void SetUp() override {
    Screen& s = world->Get<Screen>();
    s.width = s.windowWidth = 320;
    s.height = s.windowHeight = 180;
    GameObject* c = world->CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
    c->AddComponent<Canvas>()->SetReferenceResolution({320, 180});
    group = c->AddComponent<CanvasGroup>();
    GameObject* g = world->CreateGameObject("Label", c, &RectTransform::StaticType());
    static_cast<RectTransform&>(g->transform()).SetSizeDelta({200, 60});
    label = g->AddComponent<Text>();
    label->SetText("hola");
  }
  void TearDown() override {
    world.reset();
    SDL_DestroyRenderer(renderer);
  }
  void Draw() {
    world->Get<EventSystem>().Process();
    RenderContext context{*world, renderer, 320, 180};
    world->Render(context);
  }
  // A new frame of the game, drawn on black.
  void Frame() {
    world->BeginFrame(1.0 / 60);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    Draw();
  }
  std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> p(size_t(surface->pitch) * surface->h);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.data(), surface->pitch);
    return p;
  }
  // The smallest rectangle round every lit pixel: left, top, right, bottom.
  std::array<int, 4> Lit() {
    const std::vector<uint8_t> p = Pixels();
    std::array<int, 4> box{surface->w, surface->h, -1, -1};
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x)
        if (p[size_t(y * surface->pitch + x * 4)] > 64)
          box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box;
  }
  void Scale(float k) { label->transform().SetLocalScale({k, k, 1}); }
};

// The count goes 1, 1, 2, 3, 4: alpha, whether from the group or from the label's own colour,
// leaves it alone, while new text, a new font size and a new red, green or blue each add one.
TEST_F(UiTextTest, TheTextureIsDrawnAgainOnlyWhenTheTextOrItsShapeChanges) {
  Draw();
  Draw();
  EXPECT_EQ(label->renderCount(), 1);
  group->alpha = 0.5f;  // a fade: same texture
  label->color.a = 0.5f;
  Draw();
  EXPECT_EQ(label->renderCount(), 1);
  label->SetText("adiós");
  Draw();
  EXPECT_EQ(label->renderCount(), 2);
  label->fontSize = 40;
  Draw();
  EXPECT_EQ(label->renderCount(), 3);
  label->color = Color::FromBytes(255, 0, 0);  // the label's own colour is in the texture
  Draw();
  EXPECT_EQ(label->renderCount(), 4);
}

// A title bouncing in: drawn scaled from a few drawings by the font while it
// moves, then once more, crisp, when it holds still, and looking then just
// as a label that never moved.
TEST_F(UiTextTest, ALabelWhoseSizeChangesIsDrawnByTheFontOnlyNowAndThenAndCrispOnceItSettles) {
  label->SetText("¡Hola, niños!");
  label->fontSize = 40;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::FromBytes(255, 255, 255);
  const auto bounce = [](float t) {  // the curve of the menu's title
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    const auto arc = [t](float middle, float floor) {
      const float u = t - middle / 2.75f;
      return 7.5625f * u * u + floor;
    };
    if (t < 2 / 2.75f) return arc(1.5f, 0.75f);
    if (t < 2.5f / 2.75f) return arc(2.25f, 0.9375f);
    return arc(2.625f, 0.984375f);
  };
  for (int f = 0; f <= 54; ++f) {
    Scale(0.9f * (0.4f + 0.6f * bounce(std::min(1.0f, f / 54.0f))));
    Frame();
    Draw();  // a screenshot between frames is no sign that the size has settled
  }
  EXPECT_LE(label->renderCount(), 9);  // not one a frame
  const int moved = label->renderCount();
  Frame();
  EXPECT_EQ(label->renderCount(), moved + 1);  // still: crisp at its size
  const std::vector<uint8_t> settled = Pixels();
  Frame();
  Frame();
  EXPECT_EQ(label->renderCount(), moved + 1);
  label->SetText("");
  Frame();
  label->SetText("¡Hola, niños!");
  Frame();
  EXPECT_TRUE(Pixels() == settled) << "a label that bounced in looks unlike one drawn in place";
}

TEST_F(UiTextTest, TextInMotionCoversTheLabelsSizeOfThatFrame) {
  label->SetText("hola hola");
  label->fontSize = 40;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::FromBytes(255, 255, 255);
  // Each size reached in one frame from the label at rest, and then held.
  for (const float k : {0.8f, 1.05f, 1.6f, 0.55f, 0.75f}) {
    SCOPED_TRACE(k);
    Scale(1);
    Frame();
    Frame();
    const int before = label->renderCount();
    Scale(k);
    Frame();
    const std::array<int, 4> moving = Lit();
    Frame();
    const std::array<int, 4> still = Lit();
    EXPECT_EQ(label->renderCount(), before + (k == 1.6f || k == 0.55f ? 2 : 1));  // too far: drawn on the way too
    for (int side = 0; side < 4; ++side) EXPECT_NEAR(moving[side], still[side], 2) << "side " << side;
  }
}

// The software renderer blends a faded copy many times slower than a plain
// one, so a fading label lays its fade into a copy of its pixels: the picture
// must be what the fade itself would give.
TEST_F(UiTextTest, AFadingOrTintedLabelLooksAsTheFadeAndTintMakeIt) {
  label->SetText("¡HOLA!");
  label->fontSize = 48;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::FromBytes(255, 200, 100);
  Frame();
  const std::vector<uint8_t> plain = Pixels();
  struct Case {
    float alpha;
    Color tint;
  };
  for (const Case& c :
       {Case{0.5f, Color::White()}, Case{0.2f, Color::White()}, Case{1.0f, Color::FromBytes(128, 255, 64)},
        Case{0.6f, Color::FromBytes(200, 100, 255)}, Case{1.0f, Color::White()}}) {
    SCOPED_TRACE(c.alpha);
    group->alpha = c.alpha;
    label->SetStateTint(c.tint);
    Frame();
    Frame();  // the same fade again: the copy as it was made
    const std::vector<uint8_t> faded = Pixels();
    int worst = 0;
    for (size_t i = 0; i < plain.size(); i += 4)
      for (int k = 0; k < 3; ++k) {
        const float tint = k == 0 ? c.tint.r : k == 1 ? c.tint.g : c.tint.b;
        worst = std::max(worst, std::abs(int(faded[i + k]) - int(std::lround(plain[i + k] * tint * c.alpha))));
      }
    EXPECT_LE(worst, 3);
  }
  EXPECT_EQ(label->renderCount(), 1);  // a fade never draws the text again
  EXPECT_TRUE(Pixels() == plain);
}

TEST(UiTextMotionSteps, AreAQuarterOctaveApartAndNeverBelowTheSize) {
  for (const float ppu : {0.01f, 0.3f, 0.5f, 0.6667f, 0.7071f, 1.0f, 1.19f, 2.0f, 37.5f}) {
    const float step = Text::MotionStepAbove(ppu);
    EXPECT_GE(step, ppu);
    EXPECT_LT(step, ppu * 1.1893f + 1e-6f) << ppu;
    const float n = std::log2(step) * 4;
    EXPECT_NEAR(n, std::round(n), 1e-3f) << ppu;  // on a step, the same for every label
    EXPECT_FLOAT_EQ(Text::MotionStepAbove(step), step);
  }
  EXPECT_FLOAT_EQ(Text::MotionStepAbove(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(Text::MotionStepAbove(0.5f), 0.5f);
}

// Bold, italic and plain runs all ask for the missing family, over two draws, yet the log must
// hold a single line that names it.
TEST_F(UiTextTest, AMissingFontFamilyFallsBackWithOneErrorLine) {
  label->fontFamily = "No Such Family Anywhere";
  label->SetText("<b>uno</b> <i>dos</i> tres");
  Draw();
  Draw();
  EXPECT_EQ(world->log().ErrorLines().size(), 1u);
  EXPECT_NE(world->log().ErrorLines()[0].find("No Such Family Anywhere"), std::string::npos);
  // A lookup of the missing family still has to give a usable pointer, not null.
  EXPECT_NE(world->Get<Fonts>().Get("No Such Family Anywhere", false, false, 20), nullptr);
}

TEST_F(UiTextTest, ALabelKeepsAtMostItsLimitWithOneWarning) {
  struct Case {
    const char* what;
    std::string text;
    size_t kept;
    bool warned;
  };
  const size_t limit = Text::kMaxTextBytes;
  std::string euros;  // three bytes each: the limit falls inside one
  while (euros.size() <= limit) euros += "€";
  const Case cases[] = {
      {"a text of the limit", std::string(limit, 'a'), limit, false},
      {"a byte over", std::string(limit + 1, 'a'), limit, true},
      {"100 MB", std::string(100 << 20, 'W'), limit, true},
      {"cut where a character starts", euros, limit - limit % 3, true},
      {"broken bytes grown to U+FFFD past the limit", std::string(limit, '\xFF'), limit - limit % 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->log().ClearCaptured();
    GameObject* g = world->CreateGameObject("Long", nullptr, &RectTransform::StaticType());
    Text* t = g->AddComponent<Text>();
    t->SetText(c.text);
    t->SetText(c.text);  // a second time: no second warning
    EXPECT_EQ(t->text().size(), c.kept);
    EXPECT_EQ(SanitizeUtf8(t->text()), t->text());
    const auto& warnings = world->log().WarningLines();
    ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_NE(warnings[0].find("Text on Long:"), std::string::npos) << warnings[0];
    }
    world->DestroyImmediate(g);
  }
}

// Passes if every draw returns; no picture is compared. One label takes all the texts in turn, so
// each also has to replace what the one before it left.
TEST_F(UiTextTest, HostileTextNeverBreaksTheLabel) {
  const std::string cases[] = {std::string(5000, 'W'),                         // one word longer than any line
                               std::string("\xFF\xFE\xC3\x28<b>\xE2\x82", 9),  // bytes that are no text
                               "<size=999>enorme</size>",
                               "\n\n\n",
                               "   ",
                               ""};
  for (const std::string& t : cases) {
    label->SetText(t);
    Draw();
  }
  label->fontSize = 0;
  Draw();
  label->fontSize = 32;
  label->SetText("<size=999>enorme</size>");
  label->transform().SetLocalEulerAngles({0, 0, 33});  // turned and hanging far off the screen
  Draw();
  static_cast<RectTransform&>(label->transform()).SetSizeDelta({-5, 10});
  Draw();
  SUCCEED();
}

}  // namespace
}  // namespace picturn
