#pragma once
// A rectangle with float edges: an element's rectangle in its own units, a
// raw image's texture rectangle, an element's box on screen.
#include <glm/vec2.hpp>

#include "engine/reflect/FieldTraits.h"

namespace picturn {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the corner with the smallest coordinates

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const UiRect&, const UiRect&) = default;

  static void DescribeRecord(RecordBuilder<UiRect>& r) {
    r.Field("x", &UiRect::x).Field("y", &UiRect::y).Field("width", &UiRect::width).Field("height", &UiRect::height);
  }
};

}  // namespace picturn
