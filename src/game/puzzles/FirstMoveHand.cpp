#include "game/puzzles/FirstMoveHand.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/services/Prefs.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/PuzzleHint.h"
#include "game/puzzles/PuzzleScreen.h"
#include "game/puzzles/RotateImage.h"
#include "game/puzzles/SquarePuzzle.h"

namespace picturn {

namespace {

constexpr const char* kStepOp = "FirstMoveHand_step";
constexpr const char* kNextOp = "FirstMoveHand_next";
constexpr float kRadiansPerDegree = 0.01745329f;

// Where the hand comes from, from the point it goes to: below and to the
// right, where its own body is, so it slides in finger first.
constexpr glm::vec2 kApproach{200.0f, -240.0f};
constexpr float kPressedScale = 0.85f;
// A ring is let go this far from upright, well outside its snap, and is
// turned at most this far: the child makes the snap.
constexpr float kShortOfUpright = 25.0f;
constexpr float kMostRingTurn = 100.0f;
// The finger's arc round the centre is at least this long, so it reads as a
// drag even when the ring has little room left to turn.
constexpr float kLeastFingerTurn = 35.0f;

struct PhaseTiming {
  float seconds;
  EaseCurve ease;
};

}  // namespace

PICTURN_REGISTER(FirstMoveHand)

void FirstMoveHand::Describe(TypeBuilder<FirstMoveHand>& t) {
  t.Field("puzzleName", &FirstMoveHand::puzzleName)
      .Field("firstDelay", &FirstMoveHand::firstDelay)
      .Field("demosShown", &FirstMoveHand::demosShown)
      .Field("firstPending", &FirstMoveHand::firstPending)
      .Op("ShowMove", &FirstMoveHand::ShowMove)
      .Op("Stop", &FirstMoveHand::Stop)
      .Op(kStepOp, &FirstMoveHand::Step)
      .Op(kNextOp, &FirstMoveHand::Next);
}

// ---- what the preferences keep

bool FirstMoveHand::Shown(const Prefs& prefs, std::string_view puzzle) {
  const std::string list = prefs.GetString(kShownKey);
  std::string_view rest = list;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    if (rest.substr(0, comma) == puzzle) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

void FirstMoveHand::MarkShown(Prefs& prefs, std::string_view puzzle) {
  if (puzzle.empty() || Shown(prefs, puzzle)) return;
  std::string list = prefs.GetString(kShownKey);
  if (!list.empty()) list += ',';
  list += puzzle;
  prefs.SetString(kShownKey, list);
}

// ---- lifecycle

void FirstMoveHand::Awake() {
  image_ = GetComponent<Image>();
  if (!image_) world().log().Errorf("FirstMoveHand on {}: no Image to show the hand with", gameObject().Path());
  if (image_) image_->SetEnabled(false);
}

void FirstMoveHand::Start() {
  // The quiet child's hint of the screen brings the hand back.
  GameObject* screen = gameObject().parent();
  PuzzleHint* hint = screen ? screen->GetComponent<PuzzleHint>() : nullptr;
  if (!hint) return;
  hint->onHint.AddListener([self = Ref<FirstMoveHand>(this)] {
    if (FirstMoveHand* hand = self.get()) hand->ShowMove();
  });
}

void FirstMoveHand::OnEnable() {
  Stop();
  firstPending = !puzzleName.empty() && !Shown(world().prefs(), puzzleName);
  waited_ = 0;
  presses_ = world().Get<EventSystem>().pressCount();
  if (!Puzzle()) world().log().Errorf("FirstMoveHand on {}: no puzzle screen above it", gameObject().Path());
}

PuzzleScreen* FirstMoveHand::Puzzle() const {
  GameObject* screen = gameObject().parent();
  if (!screen) return nullptr;
  for (size_t i = 0; i < screen->componentCount(); ++i)
    if (auto* puzzle = dynamic_cast<PuzzleScreen*>(screen->component(i))) return puzzle;
  return nullptr;
}

bool FirstMoveHand::Touched() {
  const EventSystem& events = world().Get<EventSystem>();
  const bool pressed = events.pressCount() != presses_;
  presses_ = events.pressCount();
  return pressed || events.pointerDown();
}

void FirstMoveHand::Update() {
  const bool down = Touched();
  if (showing()) {
    // A finger on the glass is the child's own move: the hand gives way
    // before this frame's tweens move it on.
    if (down || !StillValid()) Stop();
    return;
  }
  if (!firstPending) return;
  // A child who touches first needs no showing this time: the quiet
  // child's hint brings the hand if the child gets stuck.
  if (down) {
    firstPending = false;
    return;
  }
  PuzzleScreen* puzzle = Puzzle();
  if (!puzzle || puzzle->pictureNumber() == 0 || puzzle->Solved() || !puzzle->PieceToMoveNext()) return;
  waited_ += world().time().deltaTime();
  if (waited_ < firstDelay) return;
  firstPending = false;
  ShowMove();
}

// ---- a demo

void FirstMoveHand::ShowMove() {
  if (!isActiveAndEnabled() || !image_) return;
  const EventSystem& events = world().Get<EventSystem>();
  if (events.pointerDown()) return;
  PuzzleScreen* puzzle = Puzzle();
  if (!puzzle || puzzle->Solved()) return;
  GameObject* piece = puzzle->PieceToMoveNext();
  const auto* rect = piece ? dynamic_cast<const RectTransform*>(&piece->transform()) : nullptr;
  if (!rect) return;
  Stop();

  piece_ = piece;
  presses_ = events.pressCount();
  setUp_ = puzzle->setUpCount();
  tiles_ = dynamic_cast<SquarePuzzle*>(puzzle) != nullptr;
  const UiRect r = rect->rect();
  centre_ = InParent(*rect, r.center());
  if (tiles_) {
    target_ = centre_;
  } else {
    // The middle of the ring's band, round the rectangle's centre.
    float middle = 0.5f;
    if (const Image* ring = piece->GetComponent<Image>(); ring && ring->ringClip)
      middle = 0.5f * (ring->ringInner + ring->ringOuter);
    radius_ = glm::length(InParent(*rect, r.center() + glm::vec2(r.width * 0.5f * middle, 0.0f)) - centre_);
    ringStart_ = piece->transform().eulerAngles().z;
    const float needed = RotateImage::Turn(ringStart_, 0.0f);
    const float sign = needed < 0 ? -1.0f : 1.0f;
    ringTurn_ = sign * std::clamp(std::fabs(needed) - kShortOfUpright, 0.0f, kMostRingTurn);
    fingerTurn_ = sign * std::max(std::fabs(ringTurn_), kLeastFingerTurn);
    // On the left of the disc, so the hand's body lies over the disc and
    // stays on screen in portrait too.
    fromDegrees_ = 180.0f - 0.5f * fingerTurn_;
    target_ = RingPoint(fromDegrees_);
  }
  start_ = target_ + kApproach;

  ++demosShown;
  MarkShown(world().prefs(), puzzleName);
  image_->SetEnabled(true);
  Begin(Phase::Appear);
}

void FirstMoveHand::Stop() {
  if (phase_ != Phase::Hidden) world().Get<TweenEngine>().Stop(gameObject());
  phase_ = Phase::Hidden;
  piece_.reset();
  if (image_) image_->SetEnabled(false);
}

bool FirstMoveHand::StillValid() const {
  const PuzzleScreen* puzzle = Puzzle();
  const GameObject* piece = piece_.get();
  return puzzle && piece && piece->activeInHierarchy() && !puzzle->Solved() && puzzle->setUpCount() == setUp_;
}

void FirstMoveHand::Begin(Phase phase) {
  phase_ = phase;
  PhaseTiming timing{0.3f, EaseCurve::Linear};
  switch (phase) {
    case Phase::Hidden: return;
    case Phase::Appear: timing = {0.3f, EaseCurve::OutQuad}; break;
    case Phase::Glide: timing = {tiles_ ? 0.9f : 0.6f, EaseCurve::InOutSine}; break;
    case Phase::Press: timing = {0.15f, EaseCurve::OutQuad}; break;
    case Phase::Drag: timing = {1.3f, EaseCurve::InOutSine}; break;
    case Phase::Lift: timing = {0.2f, EaseCurve::OutBack}; break;
    case Phase::Hold: timing = {tiles_ ? 0.5f : 0.3f, EaseCurve::Linear}; break;
    case Phase::Fade: timing = {0.4f, EaseCurve::InQuad}; break;
  }
  Step(0.0f);
  world().Get<TweenEngine>().ValueTo(
      gameObject(), Hash("from", 0.0f, "to", 1.0f, "time", timing.seconds, "easetype",
                         std::string(EaseCurveName(timing.ease)), "onupdate", kStepOp, "oncomplete", kNextOp));
}

void FirstMoveHand::Step(float t) {
  const glm::vec2 pressedAt = tiles_ ? target_ : RingPoint(fromDegrees_ + fingerTurn_);
  switch (phase_) {
    case Phase::Hidden: return;
    case Phase::Appear: Place(start_, 1.1f - 0.1f * t, t); return;
    case Phase::Glide: Place(start_ + (target_ - start_) * t, 1.0f, 1.0f); return;
    case Phase::Press: Place(target_, 1.0f - (1.0f - kPressedScale) * t, 1.0f); return;
    case Phase::Drag:
      Place(RingPoint(fromDegrees_ + fingerTurn_ * t), kPressedScale, 1.0f);
      SetRingAngle(fingerTurn_ * t);
      return;
    case Phase::Lift: Place(pressedAt, kPressedScale + (1.0f - kPressedScale) * t, 1.0f); return;
    case Phase::Hold: return;
    case Phase::Fade: Place(pressedAt, 1.0f, 1.0f - t); return;
  }
}

void FirstMoveHand::Next() {
  switch (phase_) {
    case Phase::Hidden: return;
    case Phase::Appear: Begin(Phase::Glide); return;
    case Phase::Glide: Begin(Phase::Press); return;
    case Phase::Press:
      if (tiles_) {
        PressTile();
        Begin(Phase::Lift);
      } else {
        Begin(Phase::Drag);
      }
      return;
    case Phase::Drag: Begin(Phase::Lift); return;
    case Phase::Lift: Begin(Phase::Hold); return;
    case Phase::Hold: Begin(Phase::Fade); return;
    case Phase::Fade: Stop(); return;
  }
}

void FirstMoveHand::PressTile() {
  auto* puzzle = dynamic_cast<SquarePuzzle*>(Puzzle());
  GameObject* tile = piece_.get();
  if (!puzzle || !tile || !StillValid()) return;
  // A tile still turning takes no tap, as under a finger.
  if (const Button* button = tile->GetComponent<Button>(); button && !button->interactable()) return;
  // The quarter turn clockwise brings a tile at a quarter turn upright; if
  // every other tile is upright that turn solves the picture, and is left
  // to the child.
  const bool comesUpright = (std::lround(tile->transform().eulerAngles().z / 90.0f) & 3) == 1;
  int32_t tiles = 0;
  for (const Ref<GameObject>& slot : puzzle->pieces) tiles += slot ? 1 : 0;
  if (comesUpright && puzzle->PiecesRight() == tiles - 1) return;
  puzzle->PressPiece(tile);
}

void FirstMoveHand::SetRingAngle(float fingerTurn) {
  GameObject* ring = piece_.get();
  if (!ring || !StillValid()) return;
  // The ring follows the finger until it has turned as far as it may.
  const float turn = std::fabs(fingerTurn) < std::fabs(ringTurn_) ? fingerTurn : ringTurn_;
  const glm::vec3 angles = ring->transform().eulerAngles();
  ring->transform().SetEulerAngles({angles.x, angles.y, ringStart_ + turn});
}

// ---- placing

glm::vec2 FirstMoveHand::InParent(const RectTransform& piece, glm::vec2 local) const {
  const glm::vec3 world = piece.TransformPoint({local.x, local.y, 0.0f});
  const GameObject* parent = gameObject().parent();
  const glm::vec3 p = parent ? parent->transform().InverseTransformPoint(world) : world;
  return {p.x, p.y};
}

glm::vec2 FirstMoveHand::RingPoint(float degrees) const {
  const float a = degrees * kRadiansPerDegree;
  return centre_ + radius_ * glm::vec2(std::cos(a), std::sin(a));
}

void FirstMoveHand::Place(glm::vec2 at, float scale, float alpha) {
  transform().SetLocalPosition({at.x, at.y, 0.0f});
  transform().SetLocalScale({scale, scale, 1.0f});
  if (image_) image_->color.a = alpha;
}

}  // namespace picturn
