/*
 * Turns drags on the disc into ring rotations and tells the puzzle above when the rings line up. A
 * press stores the band hit, the finger's angle and the ring's angles; each frame until release
 * then works out the ring's rotation afresh from those three. Picking, clipping and radii share
 * one table of bands, chosen by the ring count, so what is drawn and what is touched change
 * together. A ring angle of exactly zero is the state for "done", which both the snap and the
 * final check rely on.
 */
#include "game/puzzles/RotateImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/puzzles/CircularPuzzle.h"
#include "game/puzzles/PuzzlePiece.h"

namespace picturn {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
// Shared by the snap test and the random start, so that no ring starts inside the zone.
constexpr float kSnapDegrees = 10.0f;

// The bands of a disc of n rings, as fractions of its half width, and the
// seam that straddles each ring's outer edge. Three rings are the game's own
// board, of equal width. At two and four the inner disc is as wide across as
// each ring is from edge to edge, so that no band is a smaller target than
// another: the widest bands the disc can hold.
struct RingBands {
  // Outer edge of each ring, innermost first; a ring's inner edge is the entry before it, or 0.
  // Entries past the ring count stay zero and must not be read.
  float edges[RotateImage::kMostRings];
  float seams[RotateImage::kMostRings][2];
};
constexpr RingBands kBands[] = {
    {{0.33f, 0.99f}, {{0.324f, 0.336f}, {0.984f, 0.996f}}},
    {{0.33f, 0.66f, 0.99f}, {{0.324f, 0.336f}, {0.654f, 0.666f}, {0.984f, 0.996f}}},
    {{0.14142857f, 0.42428571f, 0.70714286f, 0.99f},
     {{0.1354f, 0.1474f}, {0.4183f, 0.4303f}, {0.7011f, 0.7131f}, {0.984f, 0.996f}}},
};
// The count must be 2 to 4, as it indexes the table directly; callers check the lower end first,
// and SetRingCount clamps the upper.
const RingBands& BandsOf(int32_t count) { return kBands[count - RotateImage::kFewestRings]; }
}  // namespace

PICTURN_REGISTER(RotateImage)

void RotateImage::Describe(TypeBuilder<RotateImage>& t) {
  t.Field("InnerCircle", &RotateImage::InnerCircle)
      .Field("MidCircle", &RotateImage::MidCircle)
      .Field("OuterCircle", &RotateImage::OuterCircle)
      .Field("rings", &RotateImage::rings)
      .Field("seams", &RotateImage::seams)
      .Field("isDragging", &RotateImage::isDragging_)
      .Field("CircleNumber", &RotateImage::CircleNumber_)
      .Field("startAngle", &RotateImage::startAngle_)
      .Field("startEulerAngles", &RotateImage::startEulerAngles_)
      .Field("NeedMagnetSignal", &RotateImage::NeedMagnetSignal_)
      .Op("RandomizeAngles", &RotateImage::RandomizeAngles)
      .Op("SetRingCount", &RotateImage::SetRingCount);
}

float RotateImage::Turn(float a, float b) {
  // Taking off whole turns rounded down leaves 0 up to 360, and the upper half then becomes
  // negative. From 170 to -170 the difference is -340, which becomes 20; from 10 to 350 it is 340,
  // which becomes -20.
  float t = b - a;
  t -= 360.0f * std::floor(t / 360.0f);
  return t > 180.0f ? t - 360.0f : t;
}

bool RotateImage::InSnapZone(float angle) { return std::fabs(Turn(0.0f, angle)) < kSnapDegrees; }

void RotateImage::LookUp() {
  if (lookedUp_) return;
  lookedUp_ = true;
  rectTransform_ = dynamic_cast<RectTransform*>(&transform());
  circularPuzzle_ = gameObject().GetComponentInParent<CircularPuzzle>();
  parentCanvas_ = gameObject().GetComponentInParent<Canvas>();
  if (!rectTransform_) world().log().Errorf("RotateImage on {}: the element has no UI transform", gameObject().Path());
  if (!circularPuzzle_) world().log().Errorf("RotateImage on {}: no CircularPuzzle above it", gameObject().Path());
}

std::vector<Ref<RectTransform>> RotateImage::AllRings() const {
  if (!rings.empty()) return rings;
  return {InnerCircle, MidCircle, OuterCircle};
}

// Null for a number outside the rings shown, which is how a press beyond the disc comes to turn
// nothing.
RectTransform* RotateImage::Ring(int32_t number) const {
  if (number < 0 || number >= ringCount_) return nullptr;
  if (rings.empty()) {
    switch (number) {
      case 0: return InnerCircle.get();
      case 1: return MidCircle.get();
      case 2: return OuterCircle.get();
      default: return nullptr;
    }
  }
  return static_cast<size_t>(number) < rings.size() ? rings[static_cast<size_t>(number)].get() : nullptr;
}

// Empty references are skipped, so a place in this list need not be the ring's number.
std::vector<RectTransform*> RotateImage::ShownRings() const {
  std::vector<RectTransform*> shown;
  for (int32_t i = 0; i < ringCount_; ++i)
    if (RectTransform* ring = Ring(i)) shown.push_back(ring);
  return shown;
}

float RotateImage::RingRadius(int32_t ring, float across) const {
  // Reads the transform directly instead of the looked-up one, so it also answers before LookUp
  // has run.
  const auto* rect = dynamic_cast<const RectTransform*>(&transform());
  if (!rect || ring < 0 || ring >= ringCount_ || ringCount_ < kFewestRings) return 0.0f;
  const float half = rect->rect().width * 0.5f;
  if (ringCount_ == 3) return (static_cast<float>(ring) + across) * (half * 0.33f);
  const RingBands& bands = BandsOf(ringCount_);
  const float inner = ring == 0 ? 0.0f : bands.edges[ring - 1];
  // With four rings on a disc 600 wide, halfway across ring 1 is 300 * (0.1414 + 0.5 * 0.2829),
  // about 84.9.
  return half * (inner + across * (bands.edges[ring] - inner));
}

int32_t RotateImage::BandAt(float distance) const {
  if (!rectTransform_ || ringCount_ < kFewestRings) return ringCount_;
  const float half = rectTransform_->rect().width * 0.5f;
  if (ringCount_ == 3) {
    // The game's own board: bands of a third of the disc's radius each.
    const float band = half * 0.33f;
    // On a disc 600 wide a band is 99, so a press at 150 gives 1, the middle ring. The cap is
    // applied while still a float, as converting a huge quotient to an integer would be undefined;
    // a disc without width gives 3, no ring.
    const float bands = band > 0 ? std::trunc(distance / band) : 3.0f;
    return bands < 3.0f ? static_cast<int32_t>(bands) : 3;
  }
  const RingBands& bands = BandsOf(ringCount_);
  for (int32_t i = 0; i < ringCount_; ++i)
    if (distance < half * bands.edges[i]) return i;
  return ringCount_;
}

void RotateImage::SetRingCount(int32_t count) {
  const std::vector<Ref<RectTransform>> all = AllRings();
  const int32_t most = std::min(kMostRings, static_cast<int32_t>(all.size()));
  const int32_t wanted = std::clamp(count, kFewestRings, kMostRings);
  if (wanted > most && !reportedFewRings_)
    world().log().Errorf("RotateImage on {}: {} rings are wanted but the scene has {}; {} are shown",
                         gameObject().Path(), wanted, all.size(), most);
  if (wanted > most) reportedFewRings_ = true;
  ringCount_ = std::max(std::min(wanted, most), 0);
  // A drag in progress ends here, since its ring may be about to hide or change its band.
  isDragging_ = false;
  if (ringCount_ < kFewestRings) return;
  const RingBands& bands = BandsOf(ringCount_);
  for (size_t i = 0; i < all.size(); ++i) {
    // Also guards the table: a scene may list more rings than the table has bands, and those are
    // only hidden.
    const bool shown = static_cast<int32_t>(i) < ringCount_;
    if (RectTransform* ring = all[i].get()) {
      ring->gameObject().SetActive(shown);
      Image* image = ring->gameObject().GetComponent<Image>();
      if (shown && image) {
        image->ringInner = i == 0 ? 0.0f : bands.edges[i - 1];
        image->ringOuter = bands.edges[i];
      }
    }
    if (i < seams.size())
      if (Image* seam = seams[i].get()) {
        seam->gameObject().SetActive(shown);
        if (shown) {
          seam->ringInner = bands.seams[i][0];
          seam->ringOuter = bands.seams[i][1];
        }
      }
  }
}

void RotateImage::RandomizeAngles() {
  // Outside the snap zone on both sides: a ring that started near upright
  // would look solved to the child, who would never drag it.
  for (int32_t i = 0; i < ringCount_; ++i) {
    RectTransform* ring = Ring(i);
    if (!ring) continue;
    const glm::vec3 angles = ring->eulerAngles();
    ring->SetEulerAngles({angles.x, angles.y, world().random().Range(kSnapDegrees, 360.0f - kSnapDegrees)});
  }
}

glm::vec2 RotateImage::ToLocal(glm::vec2 screen) const {
  glm::vec2 local(0.0f);
  if (rectTransform_) RectTransform::ScreenPointToLocalPointInRectangle(*rectTransform_, screen, local);
  return local;
}

// Degrees from -180 to 180, jumping at the negative x axis; Turn evens out that jump when two
// angles are compared.
float RotateImage::AngleOf(glm::vec2 local) { return std::atan2(local.y, local.x) * kDegreesPerRadian; }

void RotateImage::OnPointerDown(const PointerEventData& event) {
  LookUp();  // a press can come before the first frame's step
  const glm::vec2 p = ToLocal(event.position);
  CircleNumber_ = BandAt(glm::length(p));
  startAngle_ = AngleOf(p);
  if (RectTransform* ring = Ring(CircleNumber_)) startEulerAngles_ = ring->eulerAngles();
  isDragging_ = true;
}

void RotateImage::OnPointerUp(const PointerEventData&) { isDragging_ = false; }

void RotateImage::Update() {
  if (!isDragging_) return;
  const glm::vec2 q = ToLocal(world().Get<EventSystem>().pointerPosition());
  // Measured from the press, not from the last frame, so rounding doesn't build up. Past half a
  // turn the value changes sign, but 181 and -179 degrees leave the ring in the same place.
  const float delta = Turn(startAngle_, AngleOf(q));

  RectTransform* ring = Ring(CircleNumber_);
  // A ring at exactly zero is locked: further drags pass it by until something else turns it, such
  // as RandomizeAngles.
  if (ring && ring->eulerAngles().z != 0.0f) {
    ring->SetEulerAngles(startEulerAngles_ + glm::vec3(0.0f, 0.0f, delta));
    const glm::vec3 now = ring->eulerAngles();
    if (InSnapZone(now.z)) {
      ring->SetEulerAngles({now.x, now.y, 0.0f});
      PuzzlePiece::RaiseRight(&ring->gameObject());
      // The flag is set by a dragged frame outside the zone and cleared here, so the puzzle's call
      // comes once per arrival, while RaiseRight above doesn't depend on it.
      if (NeedMagnetSignal_) {
        if (CircularPuzzle* puzzle = circularPuzzle_.get()) puzzle->PlayCorrectMovement();
        NeedMagnetSignal_ = false;
      }
    } else {
      NeedMagnetSignal_ = true;
    }
  }

  // With no rings, or with one missing, the board never counts as solved. The check runs on every
  // frame of a drag, even one that holds no ring, so ActivityEnded can be called repeatedly until
  // the finger lifts.
  bool allUpright = ringCount_ > 0;
  for (int32_t i = 0; i < ringCount_; ++i)
    if (const RectTransform* r = Ring(i); !r || r->eulerAngles().z != 0.0f) allUpright = false;
  if (allUpright)
    if (CircularPuzzle* puzzle = circularPuzzle_.get()) puzzle->ActivityEnded();
}

}  // namespace picturn
