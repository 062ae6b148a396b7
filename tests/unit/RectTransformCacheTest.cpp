// A UI element keeps its rectangle between changes: every change it is made
// of must make it and the elements below it work the rectangle out again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

// The rectangle worked out afresh from the element's measures and its parents'.
UiRect Afresh(const RectTransform& r) {
  // The parent's rectangle stays default-constructed when there is no parent or when the parent's
  // transform is not a RectTransform, so the anchors then take their share of that default size.
  UiRect parent;
  // Only the direct parent is asked. A plain transform in between ends the recursion, which is why
  // Loose does not depend on the card two levels above it.
  if (const GameObject* p = r.gameObject().parent())
    if (const auto* pr = dynamic_cast<const RectTransform*>(&p->transform())) parent = Afresh(*pr);
  // The anchors take a share of the parent's size and the size delta is added to it. Under a
  // parent of 1280 x 720 the panel is 0.8 * 1280 - 40 = 984 wide and 720 - 20 = 700 high; the card
  // in it is then 502 x 320.
  const glm::vec2 size = (r.anchorMax() - r.anchorMin()) * parent.size() + r.sizeDelta();
  // The pivot is the origin of the rectangle: 984 x 700 with a pivot of (0.5, 0.5) starts at
  // (-492, -350). Position, turn and scale have no part in it.
  return {-r.pivot().x * size.x, -r.pivot().y * size.y, size.x, size.y};
}

// One chain of canvas, panel, card and label, with Other beside the panel as a new parent to move
// to. The world owns the objects; the pointers here only refer to them.
struct Tree {
  World world{test::TestOptions()};
  Canvas* canvas = nullptr;
  RectTransform *root, *panel, *card, *label, *other, *loose;

  Tree() {
    Resize(1280, 720);
    root = Element("Canvas", nullptr, {0, 0});
    canvas = root->gameObject().AddComponent<Canvas>();
    canvas->letterbox = false;  // the canvas takes the output's shape: its size follows the output
    canvas->Layout({1280, 720});
    panel = Element("Panel", root, {-40, -20}, {0.1f, 0}, {0.9f, 1});
    card = Element("Card", panel, {10, -30}, {0, 0.5f}, {0.5f, 1});
    label = Element("Label", card, {-4, 12}, {0, 0}, {1, 0});
    other = Element("Other", root, {300, 200});
    // Under a plain transform: placed round the origin, whatever is above.
    GameObject* plain = world.CreateGameObject("Plain", &card->gameObject());
    // Made as a root first, because Element takes only a RectTransform as parent and Plain has
    // none to give.
    loose = Element("Loose", nullptr, {50, 60});
    loose->gameObject().SetParent(plain, false);
  }
  // Only writes the numbers. No rectangle follows until the canvas is laid out, by Layout or by a
  // frame's Process.
  void Resize(int w, int h) {
    Screen& s = world.Get<Screen>();
    s.width = s.windowWidth = w;
    s.height = s.windowHeight = h;
  }
  // With the default anchors both at the centre, their span is zero and the size delta is the
  // whole size.
  RectTransform* Element(const char* name, RectTransform* parent, glm::vec2 size, glm::vec2 min = glm::vec2(0.5f),
                         glm::vec2 max = glm::vec2(0.5f)) {
    // Asking for the RectTransform type here is what makes the static_cast below valid.
    GameObject* g =
        world.CreateGameObject(name, parent ? &parent->gameObject() : nullptr, &RectTransform::StaticType());
    auto* rt = static_cast<RectTransform*>(&g->transform());
    rt->SetAnchorMin(min);
    rt->SetAnchorMax(max);
    rt->SetSizeDelta(size);
    return rt;
  }
  std::vector<RectTransform*> All() const { return {root, panel, card, label, other, loose}; }
};

TEST(RectTransformCache, EveryChangeARectangleIsMadeOfIsSeenBelowIt) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
  };
  const Case cases[] = {
      {"nothing", [](Tree&) {}},
      {"the panel's size delta",
       [](Tree& t) {
         t.panel->SetSizeDelta({-100, 40});
       }},
      {"the panel's lower anchor",
       [](Tree& t) {
         t.panel->SetAnchorMin({0.3f, 0.2f});
       }},
      {"the panel's upper anchor",
       [](Tree& t) {
         t.panel->SetAnchorMax({0.6f, 0.7f});
       }},
      {"the panel's size, whatever its anchors",
       [](Tree& t) {
         t.panel->SetSize({500, 300});
       }},
      {"the card's pivot",
       [](Tree& t) {
         t.card->SetPivot({0, 1});
       }},
      {"the card's anchors",
       [](Tree& t) {
         // Both anchors change, so the card takes 0.75 of the panel's width and 0.25 of its
         // height: 748 x 145 in a panel of 984 x 700.
         t.card->SetAnchorMin({0.25f, 0}), t.card->SetAnchorMax({1, 0.25f});
       }},
      {"the card moved to another parent", [](Tree& t) { t.card->gameObject().SetParent(&t.other->gameObject()); }},
      {"the panel moved to another parent", [](Tree& t) { t.panel->gameObject().SetParent(&t.other->gameObject()); }},
      {"the card made a root", [](Tree& t) { t.card->gameObject().SetParent(nullptr); }},
      {"the output's size",
       [](Tree& t) {
         t.canvas->Layout({800, 1280});
       }},
      {"the screen's size, laid out by the frame",
       [](Tree& t) {
         t.Resize(1024, 768);
         t.world.Get<EventSystem>().Process();
       }},
      {"the canvas's reference resolution",
       [](Tree& t) {
         t.canvas->SetReferenceResolution({1280, 720});
       }},
      {"the canvas matching the height",
       [](Tree& t) {
         // The match is a plain member, so the Layout after it has to bring the change into the
         // rectangles.
         t.canvas->matchWidthOrHeight = 1;
         t.canvas->Layout({1000, 720});
       }},
      {"the anchored position (the rectangles stay)",
       [](Tree& t) {
         t.panel->SetAnchoredPosition({33, -7});
       }},
      {"a turn and a scale (the rectangles stay)",
       [](Tree& t) {
         t.panel->SetLocalEulerAngles({0, 0, 30});
         t.card->SetLocalScale({2, 2, 1});
       }},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps one change from hiding or causing the failure of another.
    Tree t;
    for (RectTransform* r : t.All()) (void)r->rect();  // every rectangle kept
    c.change(t);
    for (RectTransform* r : t.All()) {
      const UiRect kept = r->rect(), afresh = Afresh(*r);
      EXPECT_EQ(kept, afresh) << c.what << ": " << r->gameObject().name() << " keeps " << kept.x << ", " << kept.y
                              << ", " << kept.width << " x " << kept.height << "; afresh " << afresh.x << ", "
                              << afresh.y << ", " << afresh.width << " x " << afresh.height;
    }
    // Where the label stands follows from its parents' rectangles too.
    const glm::vec3 where = t.label->position();
    // The position was read before this forced relayout. If it moves now, the first reading rested
    // on a rectangle that was out of date.
    t.label->RelayoutTree();
    EXPECT_EQ(t.label->position(), where) << c.what;
  }
}

}  // namespace
}  // namespace picturn
