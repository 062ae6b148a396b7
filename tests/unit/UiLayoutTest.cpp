/*
 * Checks UI layout by numbers, without drawing: where anchors, pivots and sizes place an element,
 * how the canvas fits its reference resolution to the output, and how elements rearrange when the
 * screen turns. The fixture keeps one world with a root canvas; a test sets the screen size
 * through Resize, which also runs the event system so that the canvas follows. Layout values are
 * in canvas units with y up, while screen rectangles are in pixels from the top left with y down.
 * Most expected numbers are therefore a layout value times the canvas scale, which is 2/3 at the
 * starting size.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeepProportions.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

// The world owns the objects, so the raw pointers here and those Element returns stay usable while
// the fixture lives and the objects are not destroyed.
struct UiLayoutTest : ::testing::Test {
  World world{test::TestOptions()};
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;

  void SetUp() override {
    canvasObject = world.CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
    canvas = canvasObject->AddComponent<Canvas>();
    Resize(1280, 720);
  }
  // Writes the new size and runs one event system pass in place of a frame. Tests that change
  // canvas fields directly do so before calling this, so that the pass works with the new
  // settings.
  void Resize(int w, int h) {
    Screen& s = world.Get<Screen>();
    s.width = s.windowWidth = w;
    s.height = s.windowHeight = h;
    world.Get<EventSystem>().Process();
  }
  // A null parent means the canvas. Anchors and pivot keep their defaults, which centre the
  // element on its parent. Tests read the layout right after a setter, without another pass.
  RectTransform* Element(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* g = world.CreateGameObject(name, parent ? parent : canvasObject, &RectTransform::StaticType());
    auto* rt = static_cast<RectTransform*>(&g->transform());
    rt->SetSizeDelta(size);
    return rt;
  }
};

void ExpectNear(glm::vec2 a, glm::vec2 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

TEST_F(UiLayoutTest, StretchedChildrenFollowTheirParentsSizeAndAnchors) {
  RectTransform* panel = Element("Panel", nullptr, {400, 200});
  RectTransform* bar = Element("Bar", &panel->gameObject(), {-20, 10});
  // The anchors span the parent's width, so the width is the parent's plus the size delta: 400 -
  // 20 = 380. Vertically they meet at the top edge, so the height is the delta itself, 10.
  bar->SetAnchorMin({0, 1});
  bar->SetAnchorMax({1, 1});
  bar->SetPivot({0.5f, 1});
  RectTransform* knob = Element("Knob", &bar->gameObject(), {10, 10});
  knob->SetAnchorMin({1, 0.5f});
  knob->SetAnchorMax({1, 0.5f});

  EXPECT_EQ(bar->rect().width, 380);
  EXPECT_EQ(bar->rect().height, 10);
  const float scale = canvas->scaleFactor();  // 1280 / 1920
  // position() is in pixels from the middle of the screen. The bar's pivot is its top middle, 100
  // units above the panel's centre; the knob sits at the bar's right end, 190 across, and at half
  // its height, 5 lower.
  ExpectNear(glm::vec2(bar->position()), glm::vec2(0, 100) * scale);
  ExpectNear(glm::vec2(knob->position()), glm::vec2(190, 95) * scale);

  panel->SetSizeDelta({600, 300});  // the bar stretches, the knob rides its right end
  EXPECT_EQ(bar->rect().width, 580);
  ExpectNear(glm::vec2(knob->position()), glm::vec2(290, 145) * scale);
  // Local positions count from the parent's pivot, here the bar's top middle: half of 580 to the
  // right and half the bar's height down.
  ExpectNear(glm::vec2(knob->localPosition()), {290, -5});  // the plain local position mirrors the layout

  panel->SetPivot({0, 0});  // the panel's corner sits where its centre was
  // The panel now reaches from 0 to 600 and 0 to 300, so the knob moves by half the panel's size,
  // from (290, 145) to (590, 295).
  ExpectNear(glm::vec2(knob->position()), glm::vec2(590, 295) * scale);

  knob->SetLocalPosition({0, -5, 0});  // a plain move shifts the anchored position by as much
  // The anchored position is the local one less the anchor point, which lies at (290, -5): 0 - 290
  // = -290 and -5 + 5 = 0.
  ExpectNear(knob->anchoredPosition(), {-290, 0});
}

TEST_F(UiLayoutTest, AnElementKeepsItsAnchoredPlaceWhenTurnedScaledOrMovedToANewParent) {
  RectTransform* left = Element("Left", nullptr, {400, 200});
  RectTransform* right = Element("Right", nullptr, {600, 300});
  RectTransform* card = Element("Card", &left->gameObject(), {50, 50});
  card->SetAnchorMin({1, 1});
  card->SetAnchorMax({1, 1});
  card->SetAnchoredPosition({-30, -20});
  // Turning and scaling work about the pivot, so neither may shift the pivot's own place.
  card->SetLocalEulerAngles({0, 0, 30});
  card->SetLocalScale({2, 2, 1});
  EXPECT_EQ(card->anchoredPosition(), glm::vec2(-30, -20));
  // The anchor is the parent's top-right corner, (200, 100) from its centre; adding (-30, -20)
  // gives (170, 80).
  ExpectNear(glm::vec2(card->localPosition()), {170, 80});
  card->gameObject().SetParent(&right->gameObject());  // the same corner of the new parent's rectangle
  EXPECT_EQ(card->anchoredPosition(), glm::vec2(-30, -20));
  // The anchored position is kept and the local one worked out afresh: the new corner is at (300,
  // 150), so the card lands at (270, 130).
  ExpectNear(glm::vec2(card->localPosition()), {270, 130});
  card->SetLocalPosition({100, 100, 0});  // kept as written
  EXPECT_EQ(glm::vec2(card->localPosition()), glm::vec2(100, 100));
  // Writing the local position reverses the roles: the anchored one follows as (100, 100) - (300,
  // 150).
  ExpectNear(card->anchoredPosition(), {-200, -50});
}

TEST_F(UiLayoutTest, WorldCornersTurnAndScaleAboutThePivot) {
  // The reference now equals the screen, so the scale is 1 and world units are pixels.
  canvas->SetReferenceResolution({1280, 720});
  RectTransform* e = Element("E", nullptr, {200, 100});
  e->SetPivot({0, 0});
  e->SetLocalEulerAngles({0, 0, 90});
  e->SetLocalScale({2, 2, 1});
  // Corners come in the order bottom-left, top-left, top-right, bottom-right of the unturned
  // rectangle. The third, (200, 100), turns to (-100, 200) and doubles to (-200, 400).
  const auto c = e->GetWorldCorners();
  ExpectNear(glm::vec2(c[0]), {0, 0});
  ExpectNear(glm::vec2(c[1]), {-200, 0});  // top-left: up 100 turned to the left, doubled
  ExpectNear(glm::vec2(c[2]), {-200, 400});
  ExpectNear(glm::vec2(c[3]), {0, 400});
  const glm::vec4 box = e->screenRect();
  EXPECT_NEAR(box.x, 440, 1e-3);
  // The rectangle is the upright box around the turned corners. Its top is 400 above the middle of
  // the screen, so y is -40: a box is not cut off at the screen's edge.
  EXPECT_NEAR(box.y, 360 - 400, 1e-3);
  EXPECT_NEAR(box.z, 200, 1e-3);
  EXPECT_NEAR(box.w, 400, 1e-3);
}

struct ScaleCase {
  int w, h;
  bool letterbox;
  float match;
  float scale;
  UiRect viewport;
};

// With letterbox the smaller of the two ratios wins and the rest becomes bars: 1080 x 1080 gives
// 1080 / 1920 = 0.5625, a height of 607.5 and bars of 236.25. Without it the match blends the
// ratios' logarithms: halfway between 0.5625 and 1 is the square root of their product, 0.75.
TEST_F(UiLayoutTest, CanvasScalesTheReferenceResolutionToTheOutput) {
  const ScaleCase cases[] = {
      {1920, 1080, true, 0.5f, 1.0f, {0, 0, 1920, 1080}},
      {1280, 720, true, 0.5f, 2.0f / 3, {0, 0, 1280, 720}},
      {1080, 1080, true, 0.5f, 0.5625f, {0, 236.25f, 1080, 607.5f}},  // bars above and below
      {2880, 1080, true, 0.5f, 1.0f, {480, 0, 1920, 1080}},           // bars left and right
      {1080, 1080, false, 0.0f, 0.5625f, {0, 0, 1080, 1080}},         // follows the width
      {1080, 1080, false, 1.0f, 1.0f, {0, 0, 1080, 1080}},            // follows the height
      {1080, 1080, false, 0.5f, 0.75f, {0, 0, 1080, 1080}},           // halfway, on a log scale
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " letterbox " << c.letterbox << " match " << c.match);
    canvas->letterbox = c.letterbox;
    canvas->matchWidthOrHeight = c.match;
    Resize(c.w, c.h);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5);
    const UiRect v = canvas->viewport();
    EXPECT_NEAR(v.x, c.viewport.x, 1e-2);
    EXPECT_NEAR(v.y, c.viewport.y, 1e-2);
    EXPECT_NEAR(v.width, c.viewport.width, 1e-2);
    EXPECT_NEAR(v.height, c.viewport.height, 1e-2);
  }
}

TEST_F(UiLayoutTest, ResizingKeepsAnElementAnchoredToItsCorner) {
  canvas->letterbox = false;
  // A match of 1 ties the scale to the height alone, so the side is 100 x height / 1080 whatever
  // the width: about 66.7 pixels at 1280 x 720, with the left edge at 1213.3.
  canvas->matchWidthOrHeight = 1;
  RectTransform* corner = Element("Corner", nullptr, {100, 100});
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetPivot({1, 1});
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2560, 1440), glm::ivec2(1000, 1000)}) {
    Resize(size.x, size.y);
    const glm::vec4 box = corner->screenRect();
    const float side = 100 * size.y / 1080.0f;
    EXPECT_NEAR(box.x, size.x - side, 1e-2);
    EXPECT_NEAR(box.y, 0, 1e-2);
    EXPECT_NEAR(box.z, side, 1e-2);
  }
}

// The scale is the smaller of the width and height ratios, and the canvas grows along the other
// side to fill the output. 1024 x 768 gives min(0.533, 0.711), hence 1920 x 1440. On a tall output
// the reference is swapped to 1080 x 1920 first, so 390 x 844 gives 390 / 1080 and a height of
// about 2337.
TEST_F(UiLayoutTest, AnExpandingCanvasTurnsToTheOutputAndAlwaysHoldsItsReference) {
  struct Case {
    int w, h;
    float scale;
    glm::vec2 size;
  };
  const Case cases[] = {
      {1920, 1080, 1.0f, {1920, 1080}},
      {1024, 768, 0.5333333f, {1920, 1440}},  // a 4:3 tablet: taller
      {1560, 720, 2.0f / 3, {2340, 1080}},    // a 19.5:9 phone: wider
      {720, 1280, 2.0f / 3, {1080, 1920}},    // portrait: the reference turned
      {390, 844, 390 / 1080.0f, {1080, 844 * 1080 / 390.0f}},
      {1024, 1024, 1024 / 1920.0f, {1920, 1920}},
  };
  canvas->letterbox = false;
  canvas->expand = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Resize(c.w, c.h);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5);
    ExpectNear(canvas->size(), c.size, 0.05f);
    // A square output is not portrait, so 1024 x 1024 keeps the wide reference.
    EXPECT_EQ(canvas->isPortrait(), c.h > c.w);
    const UiRect v = canvas->viewport();
    ExpectNear({v.width, v.height}, {float(c.w), float(c.h)}, 0.05f);
  }
}

// Load is a separate step, not part of SetUp, so that a test can choose the screen's shape before
// the scene exists.
struct ShapeLayoutTest : UiLayoutTest {
  // A canvas that follows the screen, a button at the bottom-right on a wide
  // screen and at the bottom middle on a tall one, an inactive panel whose
  // picture covers it, and a picture sized by code.
  void Load() {
    // The 10 by 10 portrait size of Sized is there to be ignored: with keepSize on, it must never
    // show up in the element's size.
    const char* scene = R"({"objects": [{"name": "C", "transform": {"type": "RectTransform"},
        "components": [{"type": "Canvas", "letterbox": false, "expand": true}],
        "children": [
          {"name": "Button", "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
             "pivot": [1, 0], "anchoredPosition": [-40, 40], "sizeDelta": [220, 220]},
           "components": [{"type": "PortraitLayout", "portraitAnchorMin": [0.5, 0], "portraitAnchorMax": [0.5, 0],
             "portraitPivot": [0.5, 0], "portraitAnchoredPosition": [0, 60], "portraitSizeDelta": [300, 250]}]},
          {"name": "Panel", "active": false, "transform": {"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "children": [{"name": "Picture", "transform": {"type": "RectTransform"},
             "components": [{"type": "KeepProportions", "proportion": 2}]}]},
          {"name": "Sized", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
             "sizeDelta": [50, 50]},
           "components": [{"type": "PortraitLayout", "portraitAnchorMin": [0, 1], "portraitAnchorMax": [0, 1],
             "portraitSizeDelta": [10, 10], "keepSize": true}]}]}]})";
    const SceneLoadResult r = LoadSceneFromText(world, scene, "shapes.scene.json");
    ASSERT_TRUE(r) << (r.errors.empty() ? "" : r.errors[0]);
  }
  // Looks the element up by its path in each call. Paths also lead into the inactive panel, whose
  // picture the tests measure.
  RectTransform& Rect(const char* path) { return static_cast<RectTransform&>(world.Find(path)->transform()); }
};

TEST_F(ShapeLayoutTest, TurningTheScreenRearrangesTheElementsAndTurningBackRestoresThem) {
  Resize(1280, 720);
  Load();
  Rect("C/Sized").SetSizeDelta({64, 48});  // a picture the code sized
  // The second round starts from a restored layout, so it would show an arrangement that was
  // overwritten or drifted in the first.
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    Resize(720, 1280);  // canvas 1080 x 1920, scale 2/3
    glm::vec4 box = Rect("C/Button").screenRect();
    // The button is 200 by 166.7 pixels, centred on x = 360, so its left edge is at 260. Its
    // bottom is 60 units, 40 pixels, above the screen's lower edge.
    ExpectNear({box.x, box.y}, {360 - 100, 1280 - 40 - 250 * 2.0f / 3}, 0.05f);
    ExpectNear({box.z, box.w}, glm::vec2(300, 250) * (2.0f / 3), 0.05f);
    EXPECT_EQ(Rect("C/Sized").sizeDelta(), glm::vec2(64, 48)) << "keepSize leaves the size to the code";
    EXPECT_EQ(Rect("C/Sized").anchorMin(), glm::vec2(0, 1));
    // The hidden panel's picture was resized too: it covers the tall screen at 2:1.
    ExpectNear(Rect("C/Panel/Picture").rect().size(), {3840, 1920}, 0.05f);

    Resize(1280, 720);
    box = Rect("C/Button").screenRect();
    // The button's left and top edges lie 40 + 220 = 260 units from the screen's right and bottom
    // edges, about 173.3 pixels.
    ExpectNear({box.x, box.y}, {1280 - (40 + 220) * 2.0f / 3, 720 - (40 + 220) * 2.0f / 3}, 0.05f);
    EXPECT_EQ(Rect("C/Sized").anchorMin(), glm::vec2(1, 1));
    EXPECT_EQ(Rect("C/Sized").sizeDelta(), glm::vec2(64, 48));
    // To cover 1920 x 1080 at 2:1 the height decides: 1080 high makes it 2160 wide, while fitting
    // the width would leave it 960 high.
    ExpectNear(Rect("C/Panel/Picture").rect().size(), {2160, 1080}, 0.05f);
  }
}

TEST_F(ShapeLayoutTest, ElementsMadeUnderATallCanvasStartInTheirPortraitArrangement) {
  // The tall size is set before loading and no Resize follows, so the arrangement has to be chosen
  // as the elements are made, not on a later change of shape.
  Resize(390, 844);
  Load();
  EXPECT_TRUE(world.Find("C/Button")->GetComponent<PortraitLayout>()->portraitShown());
  EXPECT_EQ(Rect("C/Button").anchoredPosition(), glm::vec2(0, 60));
  const float fitted = 844 * 1080 / 390.0f;
  ExpectNear(Rect("C/Panel/Picture").rect().size(), {2 * fitted, fitted}, 0.5f);
}

TEST_F(UiLayoutTest, ScreenPointsBecomeLocalPointsFromThePivotThroughTheCanvasScale) {
  // A disc 1000 units wide at the middle of a 1920 x 1080 layout, turned a quarter.
  RectTransform* disc = Element("Disc", nullptr, {1000, 1000});
  disc->SetLocalEulerAngles({0, 0, 90});
  const float s = canvas->scaleFactor();
  glm::vec2 local;
  // 400 units right of the middle is 400 x 2/3, about 266.7 pixels, so the point is x = 906.7.
  // Undoing the quarter turn takes (400, 0) to (0, -400).
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*disc, {640 + 400 * s, 360}, local));
  ExpectNear(local, {0, -400}, 1e-2f);  // right of the centre on screen is the turned disc's down
  // 57.29578 turns radians into degrees.
  const float angle = std::atan2(local.y, local.x) * 57.29578f;
  EXPECT_NEAR(angle, -90, 1e-3);
}

TEST_F(UiLayoutTest, AClonedElementKeepsItsPlaceInTheLayout) {
  RectTransform* e = Element("E", nullptr, {120, 80});
  e->SetAnchorMin({0, 0});
  // Stretched over the canvas's height, so the rectangle is 1080 + 80 = 1160 high. A clone that
  // lost its anchors would show it in rect().
  e->SetAnchorMax({0, 1});
  e->SetPivot({0, 0.5f});
  e->SetAnchoredPosition({30, -10});
  GameObject* copy = world.Instantiate(e->gameObject(), canvasObject);
  const auto& c = static_cast<const RectTransform&>(copy->transform());
  ExpectNear(c.anchoredPosition(), {30, -10});
  ExpectNear(glm::vec2(c.position()), glm::vec2(e->position()));
  // Exact equality is fair here, because both rectangles come from the same numbers under the same
  // parent.
  EXPECT_EQ(c.rect(), e->rect());
}

TEST_F(UiLayoutTest, SceneFilesPlaceUiElements) {
  const char* scene = R"({"objects": [{"name": "C", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
      "children": [{"name": "B", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                     "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [30, 40]}}]}]})";
  const SceneLoadResult r = LoadSceneFromText(world, scene, "ui.scene.json");
  ASSERT_TRUE(r) << (r.errors.empty() ? "" : r.errors[0]);
  // The scene brings its own canvas, which did not exist during the fixture's last pass. Its
  // reference equals the screen, so its scale is 1.
  world.Get<EventSystem>().Process();
  const glm::vec4 box = static_cast<RectTransform&>(world.Find("C/B")->transform()).screenRect();
  EXPECT_NEAR(box.x, 10, 1e-3);
  // The element's top is 20 + 40 = 60 above the bottom edge, which is 660 counted down from the
  // top.
  EXPECT_NEAR(box.y, 720 - 60, 1e-3);
  EXPECT_NEAR(box.z, 30, 1e-3);
  EXPECT_NEAR(box.w, 40, 1e-3);
}

}  // namespace
}  // namespace picturn
