#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

// Records what the event system hands it, like the ring puzzle's drag handler.
class Recorder : public Component, public PointerHandler {
  PICTURN_TYPE(Recorder, Component)
 public:
  std::vector<std::string> seen;
  glm::vec2 pressAt{0.0f};
  void OnPointerDown(const PointerEventData& e) override {
    seen.push_back("down");
    pressAt = e.position;
  }
  void OnPointerUp(const PointerEventData&) override { seen.push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { seen.push_back("click"); }
  void OnDrag(const PointerEventData&) override { seen.push_back("drag"); }
};
PICTURN_REGISTER(Recorder)
void Recorder::Describe(TypeBuilder<Recorder>&) {}

// Screen 1280 x 720, layout in the same units: screen pixel (640, 360) is the centre.
struct UiEventSystemTest : ::testing::Test {
  World world{test::TestOptions()};
  GameObject* canvasObject = nullptr;

  void SetUp() override {
    canvasObject = world.CreateGameObject("Canvas", nullptr, &RectTransform::StaticType());
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution({1280, 720});
    Frame();
  }
  // Positions count from the parent's centre with y upward, event pixels from the top-left with y
  // downward: a box at {-500, 250} on the canvas is centred on pixel (140, 110).
  GameObject* Box(const char* name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* g = world.CreateGameObject(name, parent ? parent : canvasObject, &RectTransform::StaticType());
    auto& rt = static_cast<RectTransform&>(g->transform());
    rt.SetAnchoredPosition(at);
    rt.SetSizeDelta(size);
    g->AddComponent<Image>();
    return g;
  }
  // The listener keeps the name pointer and copies the text at each click, so the name must
  // outlive the button; the tests pass string literals.
  Button* ButtonAt(const char* name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    Button* b = Box(name, at, size, parent)->AddComponent<Button>();
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  void Frame() { world.Get<EventSystem>().Process(); }
  void Send(const SDL_Event& e) {
    Input& in = world.Get<Input>();
    in.Inject(e);
    in.Clear();
    Frame();
  }
  // SDL_Event is a union, so button and motion fields share storage; the motion coordinates are
  // written last to hold for a motion event.
  void Mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(x);
    e.button.y = int(y);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = int(x);
      e.motion.y = int(y);
    }
    Send(e);
  }
  void Tap(float x, float y) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
  }
  // SDL gives touches as fractions from 0 to 1, so pixels are divided by the fixture's screen
  // size: (340, 360) goes out as about (0.266, 0.5). With one touchId for both fingers, fingerId
  // tells them apart.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 1280;
    e.tfinger.y = y / 720;
    Send(e);
  }
  std::vector<std::string> clicks;
};

// The hit test has to work in the bar's own axes. Pixel (740, 260) is 141 along the bar, inside
// its half length of 200. Pixel (790, 360) is 106 along but also 106 off the axis, past the half
// thickness of 20.
TEST_F(UiEventSystemTest, ATurnedElementIsHitInsideItsTurnedRectangleOnly) {
  GameObject* bar = Box("Bar", {0, 0}, {400, 40});
  bar->transform().SetLocalEulerAngles({0, 0, 45});
  EventSystem& es = world.Get<EventSystem>();
  Frame();
  EXPECT_EQ(es.Raycast({640, 360}), bar->GetComponent<Image>());
  EXPECT_EQ(es.Raycast({640 + 100, 360 - 100}), bar->GetComponent<Image>());  // along the turned bar
  EXPECT_EQ(es.Raycast({640 + 150, 360}), nullptr);  // inside the unturned box, outside the bar
  EXPECT_EQ(es.Raycast({640 - 100, 360 - 100}), nullptr);
}

TEST_F(UiEventSystemTest, ACoveredButtonIsNotClickedAndTheCoverDecidesUnlessItLetsThePointerThrough) {
  ButtonAt("Under", {0, 0}, {200, 200});
  // Made after the button under the same parent, the cover lies on top. It has no handler, yet the
  // tap stops there and is not passed to what lies beneath.
  GameObject* cover = Box("Cover", {0, 0}, {300, 300});
  Tap(640, 360);
  EXPECT_TRUE(clicks.empty());

  cover->GetComponent<Image>()->raycastTarget = false;
  Tap(640, 360);
  EXPECT_EQ(clicks, std::vector<std::string>{"Under"});

  // The Image is a target again, so the next tap reaches the button through blocksRaycasts alone.
  // The total of 2 includes the earlier click.
  cover->GetComponent<Image>()->raycastTarget = true;
  auto* group = cover->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap(640, 360);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiEventSystemTest, AGroupThatIsNotInteractableKeepsItsButtonsDeafButStillCatchesThePointer) {
  GameObject* panel = Box("Panel", {0, 0}, {600, 400});
  panel->GetComponent<Image>()->raycastTarget = false;
  auto* group = panel->AddComponent<CanvasGroup>();
  Button* inside = ButtonAt("Inside", {0, 0}, {100, 100}, panel);
  group->interactable = false;
  Tap(640, 360);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(inside->clickCount, 0);
  EXPECT_EQ(inside->targetGraphic->stateTint(), inside->disabledColor);

  group->interactable = true;
  Tap(640, 360);
  EXPECT_EQ(clicks, std::vector<std::string>{"Inside"});

  // The group is interactable here, so the button's own switch is what silences it.
  inside->SetInteractable(false);
  Tap(640, 360);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiEventSystemTest, PressesReleasesAndClicksGoWhereTheyBelong) {
  GameObject* disc = Box("Disc", {0, 0}, {200, 200});
  GameObject* rim = Box("Rim", {50, 0}, {50, 50}, disc);  // a child without a handler of its own
  (void)rim;
  // Both routes to this handler are tried: (690, 360) is the rim's centre, while the later tap at
  // (640, 360) misses the rim, which starts at x 665.
  auto* rec = disc->AddComponent<Recorder>();
  Mouse(SDL_MOUSEBUTTONDOWN, 640 + 50, 360);
  EXPECT_EQ(rec->pressAt, glm::vec2(690, 360));  // the press bubbled up from the rim
  // The disc ends at x 740, but the drag still goes to the object that took the press.
  Mouse(SDL_MOUSEMOTION, 1000, 100);
  EXPECT_EQ(world.Get<EventSystem>().pointerPosition(), glm::vec2(1000, 100));
  Mouse(SDL_MOUSEBUTTONUP, 1000, 100);  // released off the disc: no click, but the drag ends
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "drag", "up"}));
  rec->seen.clear();
  Tap(640, 360);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiEventSystemTest, ASecondFingerDoesNothingWhileTheFirstIsDown) {
  ButtonAt("Left", {-300, 0}, {200, 200});
  ButtonAt("Right", {300, 0}, {200, 200});
  // Finger 7 holds the pointer from here, so finger 8 must change neither the pointer position nor
  // the clicks, even by lifting over Right.
  Finger(SDL_FINGERDOWN, 7, 340, 360);
  Finger(SDL_FINGERDOWN, 8, 940, 360);  // a palm on the other button
  Finger(SDL_FINGERMOTION, 8, 100, 100);
  EXPECT_EQ(world.Get<EventSystem>().pointerPosition(), glm::vec2(340, 360));
  Finger(SDL_FINGERUP, 8, 940, 360);
  EXPECT_TRUE(clicks.empty());
  Finger(SDL_FINGERUP, 7, 340, 360);
  EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
  Mouse(SDL_MOUSEBUTTONDOWN, 940, 360);  // after the finger lifts, the next pointer is free
  Mouse(SDL_MOUSEBUTTONUP, 940, 360);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));
}

// The resting finger presses nothing, so a tap on a button may take the pointer from it unless it
// has become a drag. The limit lies somewhere between 8 and 60 pixels; the test does not pin it
// down.
TEST_F(UiEventSystemTest, AFingerRestingOnNoControlGivesWayToATapOnOne) {
  ButtonAt("Right", {300, 0}, {200, 200});
  struct Case {
    const char* what;
    float wander;  // how far the resting finger moves before the tap
    bool taken;
  };
  for (const Case& c : {Case{"still", 0, true}, Case{"a tremble", 8, true}, Case{"a drag", 60, false}}) {
    clicks.clear();
    Finger(SDL_FINGERDOWN, 7, 20, 700);  // a hand on the tablet's edge
    if (c.wander > 0) Finger(SDL_FINGERMOTION, 7, 20 + c.wander, 700);
    Finger(SDL_FINGERDOWN, 8, 940, 360);
    Finger(SDL_FINGERUP, 8, 940, 360);
    Finger(SDL_FINGERUP, 7, 20, 700);
    EXPECT_EQ(clicks.size(), c.taken ? 1u : 0u) << c.what;
  }
  // The old finger lifting later does not end the new press.
  clicks.clear();
  Finger(SDL_FINGERDOWN, 7, 20, 700);
  Finger(SDL_FINGERDOWN, 8, 940, 360);
  Finger(SDL_FINGERUP, 7, 20, 700);
  Finger(SDL_FINGERUP, 8, 940, 360);
  EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

TEST_F(UiEventSystemTest, AStillFingerNearTheScreensEdgeGivesWayEvenOnAControl) {
  // With no density known a centimetre is taken as 63 pixels (a phone's 160 points to the inch).
  ButtonAt("Edge", {-600, 0}, {80, 400});      // x 0..80: a board reaching the left edge
  ButtonAt("Bottom", {0, -330}, {200, 60});    // y 660..720: one reaching the bottom edge
  ButtonAt("Middle", {-300, 0}, {200, 200});   // x 240..440: well inside
  ButtonAt("Target", {300, 180}, {200, 200});  // what the other hand taps
  struct Case {
    const char* what;
    float x, y;             // where the resting finger goes down
    float wander;           // how far it moves before the tap
    float pixelsPerInch;    // the display's density, 0 when unknown
    const char* restingOn;  // its control, clicked when it lifts if it kept the pointer
    bool givesWay;
  };
  for (const Case& c : {
           Case{"a thumb on the edge", 20, 360, 0, 0, "Edge", true},
           Case{"a thumb on the bottom edge", 640, 700, 0, 0, "Bottom", true},
           Case{"a trembling thumb on the edge", 20, 360, 8, 0, "Edge", true},
           Case{"a finger that dragged from the edge", 20, 360, 40, 0, "Edge", false},
           Case{"a finger on a control away from the edges", 340, 360, 0, 0, "Middle", false},
           Case{"70 pixels in, density unknown", 70, 360, 0, 0, "Edge", false},
           Case{"70 pixels in on a 400 ppi phone", 70, 360, 0, 400, "Edge", true},
       }) {
    clicks.clear();
    world.Get<Screen>().pixelsPerInch = c.pixelsPerInch;
    Finger(SDL_FINGERDOWN, 7, c.x, c.y);
    if (c.wander > 0) Finger(SDL_FINGERMOTION, 7, c.x + c.wander, c.y);
    Finger(SDL_FINGERDOWN, 8, 940, 180);
    Finger(SDL_FINGERUP, 8, 940, 180);
    Finger(SDL_FINGERUP, 7, c.x + c.wander, c.y);
    EXPECT_EQ(clicks, std::vector<std::string>{c.givesWay ? "Target" : c.restingOn}) << c.what;
  }
}

TEST_F(UiEventSystemTest, AFingerThatGaveWayLetsGoOfItsControlAndItsLiftDoesNothing) {
  GameObject* board = Box("Board", {-500, 0}, {280, 600});  // x 0..280, a ring board at the edge
  auto* rec = board->AddComponent<Recorder>();
  ButtonAt("Target", {300, 0}, {200, 200});
  Finger(SDL_FINGERDOWN, 7, 20, 360);
  Finger(SDL_FINGERDOWN, 8, 940, 360);
  // The board's press ends as the new finger takes over, without a click,
  // so a drag it started does not follow the new finger.
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(world.Get<EventSystem>().pointerPosition(), glm::vec2(940, 360));
  Finger(SDL_FINGERMOTION, 7, 200, 360);
  Finger(SDL_FINGERUP, 7, 200, 360);  // the old finger's lift: no click, no turn
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "up"}));
  EXPECT_TRUE(clicks.empty());
  Finger(SDL_FINGERUP, 8, 940, 360);
  EXPECT_EQ(clicks, std::vector<std::string>{"Target"});
}

TEST_F(UiEventSystemTest, AControlAnswersThePressInItsFrameAndTheReleaseWhereverItComes) {
  Button* b = ButtonAt("B", {0, 0}, {100, 100});
  std::vector<std::string> seen;
  b->onPress.AddListener([&] { seen.push_back("press"); });
  b->onRelease.AddListener([&] { seen.push_back("release"); });
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  EXPECT_EQ(seen, std::vector<std::string>{"press"});
  Mouse(SDL_MOUSEBUTTONUP, 100, 100);  // slid off: no click, but the press ends
  EXPECT_EQ(seen, (std::vector<std::string>{"press", "release"}));
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  // No frame runs between hiding the button and the check, so the release must come from the
  // deactivation itself. The mouse button coming up later adds no second release and no click.
  b->gameObject().SetActive(false);  // hidden while held
  EXPECT_EQ(seen.back(), "release");
  Mouse(SDL_MOUSEBUTTONUP, 640, 360);
  b->gameObject().SetActive(true);
  b->SetInteractable(false);
  Tap(640, 360);
  EXPECT_EQ(seen.size(), 4u);  // a disabled control answers nothing
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiEventSystemTest, TheBackKeyClicksTheShownBackButtonAndNothingWhereThereIsNone) {
  const auto key = [this](SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    Send(e);
  };
  GameObject* screen = Box("Screen", {0, 0}, {1280, 720});
  ButtonAt("Back", {-500, 250}, {150, 150}, screen)->backKey = true;
  ButtonAt("Next", {500, 250}, {150, 150}, screen);
  key(SDLK_ESCAPE);
  key(SDLK_AC_BACK);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Back", "Back"}));
  // Hiding the parent is enough, with no change to the button itself.
  screen->SetActive(false);  // the menu: no back button shown
  key(SDLK_ESCAPE);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiEventSystemTest, AButtonTintsItsGraphicWhileHeldAndAListenerMayDestroyIt) {
  Button* b = ButtonAt("B", {0, 0}, {100, 100});
  // The button is destroyed inside its own click event, so the event system must not touch it
  // afterwards. After the mouse release b points to a destroyed object, hence the lookup by path.
  b->onClick.AddListener([&] { world.DestroyImmediate(&b->gameObject()); });
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  EXPECT_EQ(b->targetGraphic->stateTint(), b->pressedColor);
  Mouse(SDL_MOUSEBUTTONUP, 640, 360);
  EXPECT_EQ(world.Find("Canvas/B"), nullptr);
  Tap(640, 360);  // nothing left to press: no crash
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(UiEventSystemTest, OnAHighDensityScreenTheMouseIsScaledToPixelsAndTheBarsCatchNothing) {
  Screen& s = world.Get<Screen>();
  s.width = 1280;
  // The window is half the output in both directions, so mouse coordinates are doubled. The layout
  // is 720 high in 960, which leaves bars of 120 pixels: a tap at (320, 30) becomes (640, 60),
  // inside the top one.
  s.height = 960;  // a 4:3 output: bars above and below the 16:9 layout
  s.windowWidth = 640;
  s.windowHeight = 480;
  ButtonAt("Wide", {0, 0}, {1280, 720});
  Frame();
  Tap(320, 240);  // the middle of the window is the middle of the output
  EXPECT_EQ(world.Get<EventSystem>().pointerPosition(), glm::vec2(640, 480));
  EXPECT_EQ(clicks.size(), 1u);
  Tap(320, 30);  // in the top bar, beyond the layout
  EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
}  // namespace picturn
