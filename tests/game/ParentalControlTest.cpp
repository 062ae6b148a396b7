// The parental gate on a small World with its real fade: the question, the
// exact comparison of the answer, the fade's states and the number pad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/services/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/menu/ParentalControl.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// A seed under which the gate's three draws give a, b and c.
uint64_t SeedFor(int a, int b, int c) {
  // Seeds are tried upward from 1, each on a fresh Random, so the && may stop at the first wrong
  // draw without upsetting the next try. The loop has no upper limit: ask only for numbers
  // Range(1, 10) can give, or it never returns. The result holds as long as the gate draws from
  // the same range in the same order.
  for (uint64_t seed = 1;; ++seed) {
    Random r(seed);
    if (r.Range(1, 10) == a && r.Range(1, 10) == b && r.Range(1, 10) == c) return seed;
  }
}

// A world with one gate and one screen for it to open, both inactive at first. Tests assign a
// screen or an action, open the gate, type, confirm, and then run frames to let the fade end.
class Gate {
 public:
  // An eighth of a second is exact in binary, so frame times add up without rounding and the tests
  // can compare alpha with == rather than within a tolerance.
  static constexpr double kFrame = 0.125;  // the fade takes 4 frames

  Gate() {
    // The gate starts inactive at alpha 0 because it fades in only when activated fully hidden.
    // The tween's OnReverseCompleted is wired back to the control, which is how the control learns
    // that the fade out has ended.
    tw_.Load(R"({"objects": [
      {"name": "Gate", "active": false, "transform": {"type": "RectTransform"}, "components": [
        {"type": "CanvasGroup", "alpha": 0},
        {"type": "UIAlphaTween", "From": 0, "To": 1, "Duration": 0.5,
         "OnReverseCompleted": [{"target": "Gate", "op": "ParentalControl.OnReverseCompleted"}]},
        {"type": "ParentalControl", "arithmeticOperation": "Gate/Question", "response": "Gate/Answer"}],
       "children": [
        {"name": "Question", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
        {"name": "Answer", "transform": {"type": "RectTransform"}, "components": [{"type": "InputField"}]}]},
      {"name": "Screen", "active": false}]})");
    // The world owns both objects, so these pointers last only as long as tw_ and can be looked up
    // only after Load.
    gate_ = tw_->Find("Gate");
    control_ = gate_->GetComponent<ParentalControl>();
  }

  // Opens the gate with the given question and lets the fade finish.
  void Open(int a, int b, int c, bool waitForFade = true) {
    // The question is drawn inside SetActive, so the seed has to be set before it; seeding
    // afterwards would change only the next question.
    tw_->random().Seed(SeedFor(a, b, c));
    gate_->SetActive(true);
    // Four frames complete the fade and the fifth is spare.
    if (waitForFade) Frames(5);
  }
  void Frames(int n) { tw_.Frames(n, kFrame); }
  void Type(const std::string& text) { tw_->Find("Gate/Answer")->GetComponent<InputField>()->SetText(text); }
  std::string Typed() { return tw_->Find("Gate/Answer")->GetComponent<InputField>()->text(); }
  std::string Question() { return tw_->Find("Gate/Question")->GetComponent<Text>()->text(); }
  float Alpha() { return gate_->GetComponent<CanvasGroup>()->alpha; }
  bool ScreenOpen() { return tw_->Find("Screen")->activeSelf(); }

  World& world() { return tw_.world(); }
  GameObject& gate() { return *gate_; }
  ParentalControl& control() { return *control_; }
  GameObject* screen() { return tw_->Find("Screen"); }

 private:
  TestWorld tw_;
  GameObject* gate_ = nullptr;
  ParentalControl* control_ = nullptr;
};

TEST(ParentalControl, OnlyTheExactDecimalSumOpens) {
  struct Case {
    int a, b, c;
    const char* typed;
    bool opens;
  };
  // 9 + 9 + 9 makes 27, and "027" and "+27" have that same value as numbers, yet they must fail:
  // the answer is compared as text, with no trimming and no parsing.
  const Case cases[] = {
      {9, 9, 9, "27", true},   {9, 9, 9, "27 ", false}, {9, 9, 9, "027", false}, {9, 9, 9, "+27", false},
      {9, 9, 9, " 27", false}, {9, 9, 9, "", false},    {1, 1, 1, "3", true},    {1, 1, 1, "03", false},
      {4, 9, 1, "14", true},   {4, 9, 1, "13", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " for " + std::to_string(c.a) + "+" + std::to_string(c.b) + "+" +
                 std::to_string(c.c));
    // Each case gets its own gate, so no screen, action or typed text carries over from the case
    // before.
    Gate g;
    int actions = 0;
    g.control().AssignScreenToOpen(g.screen());
    g.control().AssignAction([&] { ++actions; });
    g.Open(c.a, c.b, c.c);
    // The check at the end of the case needs a fully shown gate, since one still fading in would
    // not close.
    ASSERT_EQ(g.Alpha(), 1.0f);
    g.Type(c.typed);
    g.control().ValidateOperation();
    EXPECT_EQ(g.ScreenOpen(), c.opens);
    EXPECT_EQ(actions, c.opens ? 1 : 0);
    // Right or wrong, the gate fades out and closes.
    g.Frames(5);
    EXPECT_FALSE(g.gate().activeSelf());
    EXPECT_EQ(g.Alpha(), 0.0f);
  }
}

TEST(ParentalControl, TheQuestionReadsAsThreeNumbersAndAnEqualsSign) {
  Gate g;
  g.Open(4, 9, 1);
  EXPECT_EQ(g.Question(), "4 + 9 + 1 = ");
  EXPECT_EQ(g.control().value1(), 4);
  EXPECT_EQ(g.control().value2(), 9);
  EXPECT_EQ(g.control().value3(), 1);
}

TEST(ParentalControl, EveryDrawIsFromOneToNine) {
  Gate g;
  bool seen[10] = {};
  for (int i = 0; i < 300; ++i) {
    // Each round is a new activation and so a new question. No frame is run and no seed is set, so
    // the 900 numbers come from one continuing random sequence.
    g.gate().SetActive(false);
    g.gate().SetActive(true);
    for (int v : {g.control().value1(), g.control().value2(), g.control().value3()}) {
      // These must be ASSERTs: v is used as an index into seen just below, so a number out of
      // range has to stop the test first.
      ASSERT_GE(v, 1);
      ASSERT_LE(v, 9);
      seen[v] = true;
    }
  }
  for (int v = 1; v <= 9; ++v) EXPECT_TRUE(seen[v]) << v;
}

TEST(ParentalControl, ConfirmingDuringTheFadeInKeepsTheGateButStillOpensOnARightAnswer) {
  Gate g;
  g.control().AssignScreenToOpen(g.screen());
  g.Open(2, 3, 4, false);
  // Two of the four fade frames leave alpha strictly between 0 and 1.
  g.Frames(2);
  ASSERT_GT(g.Alpha(), 0.0f);
  ASSERT_LT(g.Alpha(), 1.0f);
  g.Type("9");
  g.control().ValidateOperation();
  EXPECT_TRUE(g.ScreenOpen());
  g.Frames(5);
  EXPECT_TRUE(g.gate().activeSelf());  // Close did nothing: it finished fading in
  EXPECT_EQ(g.Alpha(), 1.0f);
}

TEST(ParentalControl, ActivatedWhileNotFullyHiddenItAsksAgainWithoutAFadeIn) {
  Gate g;
  g.Open(1, 2, 3);
  g.gate().SetActive(false);  // hidden without the fade
  g.gate().GetComponent<CanvasGroup>()->alpha = 0.5f;
  g.world().random().Seed(SeedFor(5, 5, 5));
  g.gate().SetActive(true);
  EXPECT_EQ(g.Question(), "5 + 5 + 5 = ");
  g.Frames(5);
  EXPECT_EQ(g.Alpha(), 0.5f);  // nothing was started
  g.control().Close();         // nor closed: only a fully shown gate fades out
  g.Frames(5);
  EXPECT_EQ(g.Alpha(), 0.5f);
  EXPECT_TRUE(g.gate().activeSelf());
}

TEST(ParentalControl, AssignmentsOutlastOpeningsAndTheScreenComesBeforeTheAction) {
  Gate g;
  std::vector<std::string> order;
  g.control().AssignScreenToOpen(g.screen());
  // The action looks at the screen at the moment it runs, so the recorded text shows which of the
  // two came first.
  g.control().AssignAction([&] { order.push_back(g.ScreenOpen() ? "action after screen" : "action first"); });
  g.Open(1, 1, 1);
  g.Type("3");
  g.control().ValidateOperation();
  g.Frames(5);
  // Hidden again by hand, so that finding it open later proves the second answer opened it.
  g.screen()->SetActive(false);

  g.Open(2, 2, 2);  // no new assignment
  g.Type("6");
  g.control().ValidateOperation();
  EXPECT_TRUE(g.ScreenOpen());
  EXPECT_EQ(order, (std::vector<std::string>{"action after screen", "action after screen"}));
}

TEST(ParentalControl, ARightAnswerWithNothingAssignedOrAScreenGoneOnlyCloses) {
  Gate g;
  g.Open(1, 1, 1);
  g.Type("3");
  g.control().ValidateOperation();
  g.Frames(5);
  EXPECT_FALSE(g.gate().activeSelf());

  g.control().AssignScreenToOpen(g.screen());
  // The control still has its assignment while the object is gone; confirming must then neither
  // fail nor log an error.
  g.world().DestroyImmediate(g.screen());
  g.Open(1, 1, 1);
  g.Type("3");
  g.control().ValidateOperation();
  g.Frames(5);
  EXPECT_FALSE(g.gate().activeSelf());
  EXPECT_TRUE(g.world().log().ErrorLines().empty());
}

TEST(ParentalControl, TheAnswerIsEmptiedAtEveryActivation) {
  Gate g;
  g.Open(1, 1, 1);
  g.Type("12");
  g.control().Close();
  g.Frames(5);
  // The gate must really be inactive here, or the next Open would be no new activation and would
  // not empty the answer.
  ASSERT_FALSE(g.gate().activeSelf());
  g.Open(1, 1, 1);
  EXPECT_EQ(g.Typed(), "");
}

TEST(ParentalControl, ThePadAndTheKeyboardWriteIntoTheAnswer) {
  Gate g;
  g.control().AssignScreenToOpen(g.screen());
  g.Open(9, 9, 9);
  // The answer goes 2, 28, back to 2, and stays 2 when 10 is refused; the keypad's 7 then makes
  // 27, the right sum, which Return confirms.
  g.control().PressDigit(2);
  g.control().PressDigit(8);
  g.control().DeleteDigit();
  g.control().PressDigit(10);  // not a key of the pad
  EXPECT_EQ(g.Typed(), "2");
  g.control().OnKeyDown(SDLK_KP_7);
  EXPECT_EQ(g.Typed(), "27");
  g.control().OnKeyDown(SDLK_a);  // ignored
  g.control().OnKeyDown(SDLK_RETURN);
  EXPECT_TRUE(g.ScreenOpen());

  // Lets the fade out end, so that the next Open is a fresh activation.
  g.Frames(5);
  g.Open(1, 1, 1);
  for (SDL_Keycode key : {SDLK_3, SDLK_3, SDLK_BACKSPACE}) g.control().OnKeyDown(key);
  EXPECT_EQ(g.Typed(), "3");
  g.control().DeleteDigit();
  g.control().DeleteDigit();  // nothing left to delete
  EXPECT_EQ(g.Typed(), "");
}

}  // namespace
}  // namespace picturn::test
