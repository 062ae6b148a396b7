#pragma once
// Turns the frame's raw input into UI events. Mouse and touch feed one
// primary pointer: the first finger down owns it and further fingers are
// ignored until it lifts, so a palm on the screen presses one thing, not
// three. The one exception: a finger that rests on no control and has not
// moved gives the pointer up to a new finger that presses a control, so a hand
// holding the tablet's edge does not block the child's taps. Escape and the
// phone's back key click the topmost shown button marked `backKey`, and do
// nothing where no screen has one (the menu). A press goes to the topmost raycast target under the pointer (tested
// against each element's rotated rectangle, last drawn first) and bubbles up
// to the nearest handler; the release goes back to that handler, and a
// release over the same handler is a click.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/base/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/PointerEvents.h"

namespace picturn {

class Graphic;

class EventSystem final : public WorldService {
 public:
  explicit EventSystem(World& world) : world_(world) {}

  // Frame step: lays out the canvases, then delivers this frame's input.
  void Process();

  // The primary pointer's last position in screen pixels, and whether it is down.
  glm::vec2 pointerPosition() const { return position_; }
  bool pointerDown() const { return down_; }

  // The topmost raycast target under a screen point, or null.
  Graphic* Raycast(glm::vec2 screen) const;

  // The element that receives typed text.
  void SetSelected(Component* element);
  Component* selected() const { return selected_.get(); }

 private:
  void Press(glm::vec2 at);
  void Release(glm::vec2 at);
  void Move(glm::vec2 at);
  Component* HandlerAbove(Graphic* hit) const;
  bool YieldsTo(glm::vec2 at) const;
  void PressBackKey();
  glm::vec2 FromWindow(int x, int y) const;

  World& world_;
  bool down_ = false;
  bool fromFinger_ = false;
  bool moved_ = false;  // the pointer that is down has moved past the slop
  // How far, in screen pixels, a resting finger may wander and still count as resting.
  static constexpr float kRestingSlop = 12.0f;
  SDL_TouchID touch_ = 0;
  SDL_FingerID finger_ = 0;
  glm::vec2 position_{0.0f};
  glm::vec2 pressPosition_{0.0f};
  Ref<Component> pressed_;
  Ref<Component> selected_;
};

}  // namespace picturn
