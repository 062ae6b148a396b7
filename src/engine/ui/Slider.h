#pragma once
// A bar from a minimum to a maximum, left to right: the value is clamped to
// the range (and rounded with wholeNumbers) on every set; the fill covers
// the bar up to the value and the handle sits at it. Pressing or dragging on
// the bar sets the value under the pointer.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace picturn {

class RectTransform;

class Slider : public Selectable {
  PICTURN_TYPE(Slider, Selectable)

 public:
  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);
  float value() const { return value_; }
  void SetValue(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event onValueChanged;

  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;

 protected:
  void Start() override { UpdateVisuals(); }
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void SetFromPointer(glm::vec2 screen);
  void UpdateVisuals();
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

}  // namespace picturn
