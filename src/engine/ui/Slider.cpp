/*
 * Keeps a number within a range and shows it by moving the anchors of the fill and the handle.
 * Pointer positions become a fraction of the bar's width, then a value, and pass through the same
 * setter as values set by code, so clamping and the change event apply to both.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

PICTURN_REGISTER(Slider)

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
      .Property("value", &Slider::value, &Slider::SetValue)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue);
}

// The bounds are sorted first, so a minimum above the maximum still works. Rounding can leave the
// range, hence the second clamp: in 0.5 to 3.5, 3.5 rounds to 4 and comes back to 3.
float Slider::Clamp(float v) const {
  if (!std::isfinite(v)) v = v > 0 ? max_ : min_;  // NaN reads as the minimum
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return whole_ ? std::clamp(std::round(v), std::ceil(lo), std::floor(hi)) : v;
}

void Slider::SetValue(float v) {
  const float c = Clamp(v);
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  onValueChanged.Invoke();
}

void Slider::SetMinValue(float v) {
  if (!std::isfinite(v)) return;
  min_ = v;
  SetValue(value_);
  // SetValue returns early when the value stays the same, yet its fraction of the new range has
  // moved.
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v)) return;
  max_ = v;
  SetValue(value_);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  SetValue(value_);
}

// An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }
void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float n = std::clamp(normalizedValue(), 0.0f, 1.0f);
  if (RectTransform* fill = fillRect.get()) {
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({n, 1});
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->SetAnchorMin({n, 0});
    handle->SetAnchorMax({n, 1});
  }
}

void Slider::SetFromPointer(glm::vec2 screen) {
  const auto* rt = dynamic_cast<const RectTransform*>(&transform());
  glm::vec2 local;
  if (!rt || !IsInteractable() || !RectTransform::ScreenPointToLocalPointInRectangle(*rt, screen, local)) return;
  const UiRect r = rt->rect();
  // The local point is relative to the pivot, so the left edge is subtracted: with r.x -100 and
  // width 200, local.x 50 gives 0.75.
  if (r.width > 0) SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& event) {
  Selectable::OnPointerDown(event);
  SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) { SetFromPointer(event.position); }

}  // namespace picturn
