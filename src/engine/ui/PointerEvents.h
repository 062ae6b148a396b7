#pragma once
// What the event system hands to the elements it reaches: pointer presses,
// releases, drags and clicks, and typed text for the selected element. A
// component takes part by deriving from the handler it needs beside Component.
#include <string_view>

#include <SDL.h>
#include <glm/vec2.hpp>

namespace picturn {

struct PointerEventData {
  glm::vec2 position{0.0f};       // screen pixels from the top-left
  glm::vec2 pressPosition{0.0f};  // where the press began
  int64_t pointerId = -1;         // -1 the mouse, else the finger
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*event*/) {}
  // Goes to the element that took the press, wherever the pointer is now.
  virtual void OnPointerUp(const PointerEventData& /*event*/) {}
  // Press and release on the same element.
  virtual void OnPointerClick(const PointerEventData& /*event*/) {}
  // The pointer moved while this element holds the press.
  virtual void OnDrag(const PointerEventData& /*event*/) {}
};

class TextInputHandler {
 public:
  virtual ~TextInputHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnTextInput(std::string_view /*utf8*/) {}
  virtual void OnKeyDown(SDL_Keycode /*key*/) {}
};

}  // namespace picturn
