// The hand that shows the first move, on both puzzle screens: shown the
// first time each puzzle opens and not the next, again after the quiet
// child's spell, gone the frame a finger comes down, never on a solved
// picture, and the board left as the puzzle's own rules would leave it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/core/Input.h"
#include "engine/services/Prefs.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/PuzzleFixtures.h"
#include "game/puzzles/FirstMoveHand.h"
#include "game/puzzles/PuzzleHint.h"

namespace picturn::test {
namespace {

constexpr float kHintSeconds = 6.0f;
constexpr double kWholeDemo = 4.5;  // longer than either puzzle's demo

// A puzzle screen with the quiet child's hint and the hand as its last child.
template <class P>
struct WithHand {
  std::unique_ptr<P> p = std::make_unique<P>();
  FirstMoveHand* hand = nullptr;

  explicit WithHand(const char* name) {
    GameObject& screen = p->screen();
    screen.AddComponent<PuzzleHint>()->hintSeconds = kHintSeconds;
    GameObject* h = p->world().CreateGameObject("Hand", &screen, &RectTransform::StaticType());
    h->AddComponent<Image>()->raycastTarget = false;
    hand = h->AddComponent<FirstMoveHand>();
    hand->puzzleName = name;
  }
  bool Drawn() { return hand->GetComponent<Image>()->enabled(); }
  size_t Tweens() { return p->world().template Get<TweenEngine>().TweenCount(hand->gameObject()); }
  glm::vec2 HandAt() {
    const glm::vec3 at = hand->transform().localPosition();
    return {at.x, at.y};
  }
  // The hand's parent's units are the canvas's, from the screen's centre.
  glm::vec2 PieceCentre(GameObject& piece) {
    const auto& rect = static_cast<RectTransform&>(piece.transform());
    const glm::vec3 w = rect.TransformPoint({rect.rect().center(), 0.0f});
    const glm::vec3 l = p->screen().transform().InverseTransformPoint(w);
    return {l.x, l.y};
  }
};

struct Tiles : WithHand<TilePuzzle> {
  Tiles() : WithHand("tiles") {}
  float angles[9] = {};
  void Keep() {
    for (int s = 0; s < 9; ++s) angles[s] = p->Angle(s);
  }
};

struct Rings : WithHand<RingPuzzle> {
  Rings() : WithHand("rings") {}
};

// A spot of the screen where no control lies (the fixture's screens leave
// its bottom-left corner empty).
constexpr glm::vec2 kEmptySpot{-600.0f, -330.0f};

float Quarter(float degrees) { return std::fmod(std::round(degrees / 90.0f) * 90.0f + 720.0f, 360.0f); }

TEST(FirstMoveHand, ShowsTheFirstTimeEachPuzzleOpensAfterTheSlideInAndNotTheNextTime) {
  Tiles t;
  t.p->Open();
  t.p->Seconds(0.5);
  EXPECT_FALSE(t.hand->showing()) << "not before the screen has come in";
  EXPECT_FALSE(t.Drawn());
  t.p->Seconds(0.6);
  EXPECT_TRUE(t.hand->showing());
  EXPECT_TRUE(t.Drawn());
  EXPECT_EQ(t.p->world().prefs().GetString("first_move_shown"), "tiles");
  t.p->Seconds(kWholeDemo);
  EXPECT_FALSE(t.hand->showing()) << "it fades and is gone";
  EXPECT_FALSE(t.Drawn());
  EXPECT_EQ(t.Tweens(), 0u);
  t.p->Leave();
  t.p->Open();
  t.p->Seconds(kHintSeconds - 1.0);
  EXPECT_EQ(t.hand->demosShown, 1) << "the second opening shows nothing until the child goes quiet";

  // Each puzzle has its own first time; one recorded before is kept.
  Rings r;
  r.p->world().prefs().SetString("first_move_shown", "tiles");
  r.p->Open();
  r.p->Seconds(1.2);
  EXPECT_TRUE(r.hand->showing());
  EXPECT_EQ(r.p->world().prefs().GetString("first_move_shown"), "tiles,rings");
}

TEST(FirstMoveHand, ComesBackWhenTheChildHasBeenQuietAndNotBefore) {
  for (const bool rings : {false, true}) {
    SCOPED_TRACE(rings ? "rings" : "tiles");
    Tiles t;
    Rings r;
    PuzzleWorld& p = rings ? static_cast<PuzzleWorld&>(*r.p) : *t.p;
    FirstMoveHand& hand = rings ? *r.hand : *t.hand;
    p.world().prefs().SetString("first_move_shown", "tiles,rings");
    p.Open();
    p.Seconds(kHintSeconds - 0.5);
    EXPECT_FALSE(hand.showing());
    p.Seconds(0.6);
    EXPECT_TRUE(hand.showing());
    EXPECT_EQ(hand.demosShown, 1);
    p.Seconds(kWholeDemo);
    EXPECT_FALSE(hand.showing());
  }
}

TEST(FirstMoveHand, TheHandTapsTheTileToMoveNextAndItTurnsAQuarterAsATapWouldTurnIt) {
  Tiles t;
  t.p->Open();
  t.p->Frames(1);
  GameObject* piece = t.p->puzzle().PieceToMoveNext();
  ASSERT_NE(piece, nullptr);
  t.Keep();
  t.p->Seconds(1.0 + 0.3 + 0.9 + 0.1);  // the wait, the appearing and the glide: pressing now
  ASSERT_TRUE(t.hand->showing());
  const glm::vec2 centre = t.PieceCentre(*piece);
  EXPECT_NEAR(t.HandAt().x, centre.x, 0.5f);
  EXPECT_NEAR(t.HandAt().y, centre.y, 0.5f);
  t.p->Seconds(kWholeDemo);
  for (int s = 0; s < 9; ++s) {
    const bool tapped = t.p->tile(s) == piece;
    EXPECT_EQ(t.p->Angle(s), tapped ? Quarter(t.angles[s] - 90.0f) : t.angles[s]) << s;
    EXPECT_TRUE(t.p->tile(s)->GetComponent<Button>()->interactable()) << s;
  }
  EXPECT_EQ(t.p->Playing("sfx/rotate") + t.p->Playing("sfx/correct"), 0) << "its sound has played out";
}

TEST(FirstMoveHand, TheLastMoveOfAPictureIsLeftToTheChild) {
  // The tile whose quarter turn would solve the picture: pressed, not turned.
  Tiles t;
  t.p->Open();
  for (int s = 0; s < 9; ++s) t.p->SetAngle(s, s == 4 ? 90.0f : 0.0f);
  t.p->Seconds(1.5);
  ASSERT_TRUE(t.hand->showing());
  t.p->Seconds(kWholeDemo);
  EXPECT_EQ(t.p->Angle(4), 90.0f);
  EXPECT_FALSE(t.p->puzzle().Solved());

  // A tile two quarters away with the rest upright turns: it is not the last move.
  Tiles u;
  u.p->world().prefs().SetString("first_move_shown", "tiles");
  u.p->Open();
  for (int s = 0; s < 9; ++s) u.p->SetAngle(s, s == 4 ? 180.0f : 0.0f);
  u.hand->ShowMove();
  u.p->Seconds(kWholeDemo);
  EXPECT_EQ(u.p->Angle(4), 90.0f);
}

TEST(FirstMoveHand, TheHandDragsTheRingTowardsUprightAndLetsGoOutsideTheSnap) {
  struct Case {
    float from;      // the ring's angle
    float expected;  // where the demo leaves it
  };
  // Turned at most 100 degrees, the shorter way, and never closer than 25 to upright.
  for (const Case c : {Case{200.0f, 300.0f}, Case{60.0f, 25.0f}, Case{300.0f, 335.0f}, Case{20.0f, 20.0f},
                       Case{350.0f - 1.0f, 349.0f}}) {
    SCOPED_TRACE(c.from);
    Rings r;
    r.p->world().prefs().SetString("first_move_shown", "rings");
    r.p->Open();
    r.p->SetAngle(0, 120.0f);
    r.p->SetAngle(1, 240.0f);
    r.p->SetAngle(2, c.from);  // the outer ring is the one to move next
    r.hand->ShowMove();
    ASSERT_TRUE(r.hand->showing());
    r.p->Seconds(kWholeDemo);
    EXPECT_FALSE(r.hand->showing());
    EXPECT_NEAR(r.p->Angle(2), c.expected, 0.01f);
    EXPECT_EQ(r.p->Angle(0), 120.0f);
    EXPECT_EQ(r.p->Angle(1), 240.0f);
    EXPECT_FALSE(r.p->puzzle().Solved());
    // The child's own drag takes the ring on from where the hand left it.
    r.p->Drag(RingPuzzle::Radius(2), 0.0f, RotateImage::Turn(c.expected, 0.0f));
    EXPECT_EQ(r.p->Angle(2), 0.0f);
  }
}

TEST(FirstMoveHand, AFingerDownHidesTheHandThatSameFrameAndTheBoardStaysAsItWas) {
  // Mid-drag on the rings: the ring stops where it is.
  Rings r;
  r.p->Open();
  r.p->SetAngle(2, 200.0f);
  r.p->Seconds(1.0 + 0.3 + 0.6 + 0.15 + 0.6);  // half-way through the drag
  ASSERT_TRUE(r.hand->showing());
  const float during = r.p->Angle(2);
  EXPECT_GT(during, 200.0f) << "the ring turns with the hand";
  r.p->PointerDown(kEmptySpot);  // one frame
  EXPECT_FALSE(r.hand->showing());
  EXPECT_FALSE(r.Drawn());
  EXPECT_EQ(r.Tweens(), 0u);
  EXPECT_EQ(r.p->Angle(2), during);
  r.p->PointerUp(kEmptySpot);
  r.p->Seconds(2.0);
  EXPECT_EQ(r.p->Angle(2), during);
  EXPECT_FALSE(r.hand->showing());

  // A tap on a tile mid-glide: the hand goes and the tap is the child's.
  Tiles t;
  t.p->Open();
  t.p->Seconds(1.6);
  ASSERT_TRUE(t.hand->showing());
  t.Keep();
  t.p->PointerDown(kEmptySpot);
  EXPECT_FALSE(t.Drawn());
  t.p->PointerUp(kEmptySpot);
  t.p->Seconds(kWholeDemo);
  for (int s = 0; s < 9; ++s) EXPECT_EQ(t.p->Angle(s), t.angles[s]) << s;

  // A quick tap, down and up within one frame, counts as much.
  Tiles quick;
  quick.p->Open();
  quick.p->Seconds(1.6);
  ASSERT_TRUE(quick.hand->showing());
  for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640 + static_cast<int>(kEmptySpot.x);
    e.button.y = 360 - static_cast<int>(kEmptySpot.y);
    quick.p->world().Get<Input>().Inject(e);
  }
  quick.p->Frames(1);
  EXPECT_FALSE(quick.Drawn());

  // A touch before the first showing: nothing shows this time, nor is it
  // recorded as shown.
  Tiles early;
  early.p->Open();
  early.p->Seconds(0.3);
  early.p->PointerDown(kEmptySpot);
  early.p->PointerUp(kEmptySpot);
  early.p->Seconds(2.0);
  EXPECT_EQ(early.hand->demosShown, 0);
  EXPECT_EQ(early.p->world().prefs().GetString("first_move_shown"), "");
}

TEST(FirstMoveHand, NeverShowsOnASolvedPicture) {
  Tiles t;
  t.p->Open();
  for (int s = 0; s < 9; ++s) t.p->SetAngle(s, 0.0f);
  t.p->Seconds(2.0);
  EXPECT_EQ(t.hand->demosShown, 0) << "the first opening's showing waits for a picture to solve";
  t.hand->ShowMove();
  EXPECT_FALSE(t.hand->showing());

  Rings r;
  r.p->Open();
  r.p->Seconds(1.2);
  ASSERT_TRUE(r.hand->showing());
  r.p->puzzle().gameFinished = true;  // the reward has begun
  r.p->Frames(1);
  EXPECT_FALSE(r.hand->showing());
  r.hand->ShowMove();
  EXPECT_FALSE(r.hand->showing());

  // A new picture takes the hand away with the old one.
  Tiles n;
  n.p->Open();
  n.p->Seconds(1.2);
  ASSERT_TRUE(n.hand->showing());
  n.p->puzzle().PressNextImage();
  n.p->Frames(1);
  EXPECT_FALSE(n.hand->showing());
}

TEST(FirstMoveHand, TheShownListReadsEachPuzzleByName) {
  Tiles t;
  Prefs& prefs = t.p->world().prefs();
  for (const char* list : {"", "tile", "rings,tilesx", "xtiles"}) {
    prefs.SetString("first_move_shown", list);
    EXPECT_FALSE(FirstMoveHand::Shown(prefs, "tiles")) << list;
  }
  for (const char* list : {"tiles", "rings,tiles", "tiles,rings"}) {
    prefs.SetString("first_move_shown", list);
    EXPECT_TRUE(FirstMoveHand::Shown(prefs, "tiles")) << list;
  }
  FirstMoveHand::MarkShown(prefs, "tiles");
  EXPECT_EQ(prefs.GetString("first_move_shown"), "tiles,rings") << "not twice";
}

}  // namespace
}  // namespace picturn::test
