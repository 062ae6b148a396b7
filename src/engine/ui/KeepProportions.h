#pragma once
// Keeps an element at one shape (proportion, width over height) in the middle
// of its parent whatever the parent's shape: with cover it covers the
// whole parent and the overflow is cut by the screen's edges (a background
// picture on a screen of another shape), otherwise it fits inside. Sized when
// created and each time its canvas changes shape.
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace picturn {

class KeepProportions : public Component, public CanvasShapeListener {
  PICTURN_TYPE(KeepProportions, Component)

 public:
  float proportion = 16.0f / 9.0f;
  bool cover = true;

  void OnCanvasShapeChanged(const Canvas& canvas) override;

 protected:
  void Awake() override;

 private:
  void Fit();
};

}  // namespace picturn
