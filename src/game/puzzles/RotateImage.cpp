#include "game/puzzles/RotateImage.h"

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
constexpr float kSnapDegrees = 10.0f;
}  // namespace

PICTURN_REGISTER(RotateImage)

void RotateImage::Describe(TypeBuilder<RotateImage>& t) {
  t.Field("InnerCircle", &RotateImage::InnerCircle)
      .Field("MidCircle", &RotateImage::MidCircle)
      .Field("OuterCircle", &RotateImage::OuterCircle)
      .Field("isDragging", &RotateImage::isDragging_)
      .Field("CircleNumber", &RotateImage::CircleNumber_)
      .Field("startAngle", &RotateImage::startAngle_)
      .Field("startEulerAngles", &RotateImage::startEulerAngles_)
      .Field("NeedMagnetSignal", &RotateImage::NeedMagnetSignal_)
      .Op("RandomizeAngles", &RotateImage::RandomizeAngles);
}

float RotateImage::Turn(float a, float b) {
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

RectTransform* RotateImage::Ring(int32_t number) const {
  switch (number) {
    case 0: return InnerCircle.get();
    case 1: return MidCircle.get();
    case 2: return OuterCircle.get();
    default: return nullptr;
  }
}

void RotateImage::RandomizeAngles() {
  // Outside the snap zone on both sides: a ring that started near upright
  // would look solved to the child, who would never drag it.
  for (int32_t i = 0; i < 3; ++i) {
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

float RotateImage::AngleOf(glm::vec2 local) { return std::atan2(local.y, local.x) * kDegreesPerRadian; }

void RotateImage::OnPointerDown(const PointerEventData& event) {
  LookUp();  // a press can come before the first frame's step
  const glm::vec2 p = ToLocal(event.position);
  const float width = rectTransform_ ? rectTransform_->rect().width : 0.0f;
  const float band = width * 0.5f * 0.33f;
  const float bands = band > 0 ? std::trunc(glm::length(p) / band) : 3.0f;
  CircleNumber_ = bands < 3.0f ? static_cast<int32_t>(bands) : 3;
  startAngle_ = AngleOf(p);
  if (RectTransform* ring = Ring(CircleNumber_)) startEulerAngles_ = ring->eulerAngles();
  isDragging_ = true;
}

void RotateImage::OnPointerUp(const PointerEventData&) { isDragging_ = false; }

void RotateImage::Update() {
  if (!isDragging_) return;
  const glm::vec2 q = ToLocal(world().Get<EventSystem>().pointerPosition());
  const float delta = Turn(startAngle_, AngleOf(q));

  RectTransform* ring = Ring(CircleNumber_);
  if (ring && ring->eulerAngles().z != 0.0f) {
    ring->SetEulerAngles(startEulerAngles_ + glm::vec3(0.0f, 0.0f, delta));
    const glm::vec3 now = ring->eulerAngles();
    if (InSnapZone(now.z)) {
      ring->SetEulerAngles({now.x, now.y, 0.0f});
      PuzzlePiece::RaiseRight(&ring->gameObject());
      if (NeedMagnetSignal_) {
        if (CircularPuzzle* puzzle = circularPuzzle_.get()) puzzle->PlayCorrectMovement();
        NeedMagnetSignal_ = false;
      }
    } else {
      NeedMagnetSignal_ = true;
    }
  }

  const auto upright = [](const Ref<RectTransform>& r) { return r && r->eulerAngles().z == 0.0f; };
  if (upright(InnerCircle) && upright(MidCircle) && upright(OuterCircle))
    if (CircularPuzzle* puzzle = circularPuzzle_.get()) puzzle->ActivityEnded();
}

}  // namespace picturn
