#pragma once
#include "engine/base/Color.h"
#include "engine/core/Component.h"

namespace picturn {

// A turning coloured square, drawn straight with the renderer: the demo
// scene's way of showing that frames, time and drawing work.
class DemoSquare : public Component {
  PICTURN_TYPE(DemoSquare, Component)

 public:
  Color color = Color::White();
  float size = 100;      // pixels
  float spinSpeed = 45;  // degrees per second, counter-clockwise
  int turnsStarted = 0;  // counts Spin calls, for scripts to check

  void Spin(float degrees);
  void Update() override;
  void Render(RenderContext& context) override;
};

}  // namespace picturn
