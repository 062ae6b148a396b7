#pragma once
// Turns the frame's raw input into UI events. Mouse and touch feed one
// primary pointer: the first finger down owns it and further fingers are
// ignored until it lifts, so a palm on the screen presses one thing, not
// three. The one exception: a finger that has not moved and rests on no
// control, or went down within about a centimetre of the screen's edge, gives
// the pointer up to a new finger that presses a control, so a hand holding the
// tablet, or a thumb on the edge of a phone's board, does not block the
// child's taps. A finger that gives way lets go of its control there and then
// (a release without a click), and its own lift does nothing. Escape and the
// phone's back key click the topmost shown button marked `backKey`, and do
// nothing where no screen has one (the menu). A press goes to the topmost raycast target under the pointer (tested
// against each element's rotated rectangle, last drawn first) and bubbles up
// to the nearest handler; the release goes back to that handler, and a
// release over the same handler is a click. So is a release within the
// rectangle the pressed element had at the press: a control that squashes,
// breathes or wiggles under the finger keeps the tap it was given.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

namespace picturn {

class Graphic;

// Something drawn over the whole game, outside the scene (a full-screen ad),
// that takes every touch while it shows: nothing under it is pressed.
class PointerGrab {
 public:
  enum class Phase { Down, Move, Up };
  virtual ~PointerGrab() = default;
  virtual bool TakesPointer() const = 0;
  // A press at this point goes to the grab, with its moves and its release,
  // even while the grab does not take every touch (a banner at the edge).
  virtual bool TakesPressAt(glm::vec2 /*screen*/) const { return false; }
  // The primary pointer, in screen pixels from the top-left.
  virtual void OnGrabbedPointer(Phase phase, glm::vec2 screen) = 0;
  // Escape or a phone's back key, which the game under it does not get.
  virtual void OnGrabbedBack() {}
};

class EventSystem final : public WorldService {
 public:
  explicit EventSystem(World& world) : world_(world) {}

  // Frame step: lays out the canvases, then delivers this frame's input.
  void Process();

  // The primary pointer's last position in screen pixels, and whether it is down.
  glm::vec2 pointerPosition() const { return position_; }
  bool pointerDown() const { return down_; }
  // How many times the primary pointer has gone down: a press let go within
  // the same frame counts too, though pointerDown() never shows it.
  uint32_t pressCount() const { return presses_; }

  // The topmost raycast target under a screen point, or null.
  Graphic* Raycast(glm::vec2 screen) const;

  // The element that receives typed text.
  void SetSelected(Component* element);
  Component* selected() const { return selected_.get(); }

  // While the grab takes the pointer, every input event of the frame goes to
  // it (the back key as such, other keys and text are dropped), and a press
  // under way is let go without a click. Null removes it.
  void SetPointerGrab(PointerGrab* grab) { grab_ = grab; }
  PointerGrab* pointerGrab() const { return grab_; }

 private:
  void Press(glm::vec2 at);
  void Release(glm::vec2 at);
  void Move(glm::vec2 at);
  Component* HandlerAbove(Graphic* hit) const;
  bool YieldsTo(glm::vec2 at) const;
  bool NearEdge(glm::vec2 at) const;
  bool InPressedRect(glm::vec2 at) const;
  void PressBackKey();
  glm::vec2 FromWindow(int x, int y) const;
  void CancelPress();
  void Grabbed(const SDL_Event& e, glm::vec2 size);
  bool GrabbedPress(const SDL_Event& e, glm::vec2 size);

  World& world_;
  bool down_ = false;
  uint32_t presses_ = 0;
  bool fromFinger_ = false;
  bool moved_ = false;  // the pointer that is down has moved past the slop
  // How far, in screen pixels, a resting finger may wander and still count as resting.
  static constexpr float kRestingSlop = 12.0f;
  // How far in from the screen's edge a still finger may have gone down and
  // still give way: about a centimetre, where a thumb holding a phone rests.
  static constexpr float kEdgeInches = 1.0f / 2.54f;
  // The density taken where the display tells none: a phone's 160 screen
  // units (points, a browser's pixels) to the inch.
  static constexpr float kAssumedUnitsPerInch = 160.0f;
  bool nearEdge_ = false;  // the finger that is down went down near the screen's edge
  SDL_TouchID touch_ = 0;
  SDL_FingerID finger_ = 0;
  glm::vec2 position_{0.0f};
  glm::vec2 pressPosition_{0.0f};
  Ref<Component> pressed_;
  // The pressed element's corners on screen at the press (pixels), if any.
  std::array<glm::vec2, 4> pressedRect_{};
  bool hasPressedRect_ = false;
  Ref<Component> selected_;
  PointerGrab* grab_ = nullptr;
  // A press the grab took at its point, until its release.
  bool grabbedPress_ = false;
  bool grabbedFinger_ = false;
  SDL_TouchID grabbedTouch_ = 0;
  SDL_FingerID grabbedFingerId_ = 0;
};

}  // namespace picturn
