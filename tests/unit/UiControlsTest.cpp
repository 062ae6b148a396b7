/*
 * Drives a text field and a slider with made-up SDL events and checks what they hold, show and
 * report. The fixture loads a scene into a fresh world, keeps borrowed pointers to the two
 * controls and counts their callbacks. Input helpers all end in Send, which hands over one event
 * and runs the event system once, so a test can check the outcome right after each call. Other
 * checks set the controls directly through their own methods and fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

// The parental gate's answer box and a volume bar on a 1280 x 720 layout.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "transform": {"type": "RectTransform"},
  "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
  "children": [
    {"name": "Response", "transform": {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [300, 80]},
     "components": [{"type": "Image"},
                    {"type": "InputField", "textComponent": "Canvas/Response/Text", "placeholder": "Canvas/Response/Hint",
                     "characterLimit": 2, "contentType": "IntegerNumber"}],
     "children": [{"name": "Text", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                  {"name": "Hint", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "text": "?"}]}]},
    {"name": "Volume", "transform": {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [400, 40]},
     "components": [{"type": "Image"},
                    {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5, "fillRect": "Canvas/Volume/Fill",
                     "handleRect": "Canvas/Volume/Handle"}],
     "children": [{"name": "Fill", "transform": {"type": "RectTransform", "sizeDelta": [0, 0]}},
                  {"name": "Handle", "transform": {"type": "RectTransform", "sizeDelta": [20, 0]}}]}
  ]}]})";

struct UiControlsTest : ::testing::Test {
  World world{test::TestOptions()};
  InputField* field = nullptr;
  Slider* slider = nullptr;
  int endEdits = 0, changes = 0;

  // A failed load returns here before the lookups, and gtest then skips the test body, so the
  // pointers are never used while null.
  void SetUp() override {
    const SceneLoadResult r = LoadSceneFromText(world, kScene, "controls.scene.json");
    ASSERT_TRUE(r) << (r.errors.empty() ? "" : r.errors[0]);
    field = world.Find("Canvas/Response")->GetComponent<InputField>();
    slider = world.Find("Canvas/Volume")->GetComponent<Slider>();
    field->onEndEdit.AddListener([this] { ++endEdits; });
    slider->onValueChanged.AddListener([this] { ++changes; });
    // A zero event type injects nothing, so this only runs one event system pass before the test
    // begins.
    Send({});
  }
  void Send(const SDL_Event& e) {
    Input& in = world.Get<Input>();
    if (e.type) in.Inject(e);
    in.Clear();
    world.Get<EventSystem>().Process();
  }
  // Positions are in pixels with y growing downwards, while the scene's y grows upwards from the
  // centre: the field at y 200 is hit at 360 - 200 = 160, the slider at y -200 at 560.
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    // SDL_Event is a union, so a motion event's position is written through its own member.
    if (type == SDL_MOUSEMOTION) e.motion.x = x, e.motion.y = y;
    Send(e);
  }
  void Tap(int x, int y) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
  }
  // SDL's text buffer holds 32 bytes with the terminator; snprintf cuts longer input to 31, so
  // long text needs several calls.
  void Type(const std::string& s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    snprintf(e.text.text, sizeof e.text.text, "%s", s.c_str());
    Send(e);
  }
  void Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    Send(e);
  }
  const std::string& Shown() { return world.Find("Canvas/Response/Text")->GetComponent<Text>()->text(); }
  bool HintShown() { return world.Find("Canvas/Response/Hint")->activeSelf(); }
};

TEST_F(UiControlsTest, AnInputFieldTakesTypingOnlyWhileFocusedAndEndsTheEditOnReturnOrATapElsewhere) {
  Type("7");
  EXPECT_EQ(field->text(), "");  // not focused yet
  EXPECT_TRUE(HintShown());
  Tap(640, 160);
  EXPECT_TRUE(field->isFocused());
  Type("1a-");  // whole numbers only; a minus sign only first
  EXPECT_EQ(field->text(), "1");
  // One place is left after "1": the 2 takes it and the 3 is dropped.
  Type("23");  // two characters at most
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(Shown(), "12");
  EXPECT_FALSE(HintShown());
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(field->text(), "1");
  Key(SDLK_RETURN);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(endEdits, 1);

  // Leaving the field kept its "1", so the first backspace empties it and the second meets an
  // empty text.
  Tap(640, 160);
  Key(SDLK_BACKSPACE);
  Key(SDLK_BACKSPACE);  // nothing left to remove
  EXPECT_TRUE(HintShown());
  Tap(100, 100);  // off the field
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(endEdits, 2);
}

TEST_F(UiControlsTest, AnInputFieldKeepsToItsLimitWhateverItIsFed) {
  field->contentType = InputContentType::Standard;
  field->characterLimit = 5;
  Tap(640, 160);
  // 333 events of 30 letters each, a length that fits one event uncut.
  for (int i = 0; i < 10000 / 30; ++i) Type(std::string(30, 'x'));
  EXPECT_EQ(field->text(), "xxxxx");
  // The field is full; without emptying it, nothing typed next would fit.
  field->SetText("");
  // The five letters already fill the limit, so the replacement for the broken byte, a sixth
  // character, is left out.
  Type("ñandú\xC3");  // characters, not bytes; the broken byte is replaced
  EXPECT_EQ(field->text(), "ñandú");
  // Removes the whole two-byte ú, not just its last byte.
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(field->text(), "ñand");
  // Zero means no limit.
  field->characterLimit = 0;
  field->SetText(std::string(10000, 'y'));
  EXPECT_EQ(field->text().size(), 10000u);
}

TEST_F(UiControlsTest, ASliderClampsEverySetAndLaysOutItsFillAndHandle) {
  EXPECT_EQ(slider->value(), 5);
  auto* fill = static_cast<RectTransform*>(&world.Find("Canvas/Volume/Fill")->transform());
  auto* handle = static_cast<RectTransform*>(&world.Find("Canvas/Volume/Handle")->transform());
  // 5 on a range of 0 to 10 is halfway, so the fill spans half of the 400 wide bar, 200.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);
  EXPECT_FLOAT_EQ(fill->rect().width, 200);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.5f);

  // NaN compares false with everything, so a plain clamp could let it through; it has to land on
  // the minimum.
  const struct { float set, expect; } cases[] = {{12, 10}, {-3, 0}, {2.5f, 2.5f}, {NAN, 0}, {INFINITY, 10}};
  for (const auto& c : cases) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.expect) << c.set;
  }
  slider->SetWholeNumbers(true);
  slider->SetValue(7.6f);
  EXPECT_EQ(slider->value(), 8);
  // 8 is cut to 4, now the top of the range, which puts the handle at 4 / 4 = 1.
  slider->SetMaxValue(4);  // the value follows a smaller range
  EXPECT_EQ(slider->value(), 4);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 1.0f);

  const int before = changes;
  slider->SetValue(4);  // no change, no event
  EXPECT_EQ(changes, before);
}

TEST_F(UiControlsTest, PressingAndDraggingOnASliderSetsTheValueUnderThePointer) {
  // The bar runs from x 440 to 840, so 540 gives (540 - 440) / 400 = 0.25, or 2.5 of 10.
  Mouse(SDL_MOUSEBUTTONDOWN, 640 - 100, 560);  // a quarter of the way along
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4);
  Mouse(SDL_MOUSEMOTION, 640 + 300, 560);  // dragged past the end
  EXPECT_EQ(slider->value(), 10);
  Mouse(SDL_MOUSEBUTTONUP, 640 + 300, 560);
  slider->SetInteractable(false);
  // The bar's left end would give 0 if the slider still answered, so staying at 10 shows the press
  // was ignored.
  Mouse(SDL_MOUSEBUTTONDOWN, 440, 560);
  EXPECT_EQ(slider->value(), 10);
}

}  // namespace
}  // namespace picturn
