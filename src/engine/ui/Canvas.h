#pragma once
// The root of a UI tree: scales a layout made for a reference resolution to
// the output. Letterboxed (the default), the whole reference rectangle is
// shown as large as the output allows, centred, with black bars where the
// output's shape differs. Otherwise the canvas takes the output's shape and
// its scale follows the width, the height or a mix of the two
// (matchWidthOrHeight 0 to 1), so that anchored elements follow the edges.
// With expand, the canvas grows from the reference rectangle, turned to the
// output's orientation, to the output's shape: the whole reference rectangle
// always fits, and a portrait output gets a portrait canvas. When the canvas
// changes shape, the layout components under it (CanvasShapeListener) are told.
// Sizes are in output pixels, so HiDPI screens draw sharp.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace picturn {

class Canvas;
class RectTransform;

// A component that arranges its element by the shape of its canvas: told once
// the canvas has taken a new size, for every component under it, shown or not,
// parents before children.
class CanvasShapeListener {
 public:
  virtual ~CanvasShapeListener() = default;
  virtual void OnCanvasShapeChanged(const Canvas& canvas) = 0;
};

class Canvas : public Component {
  PICTURN_TYPE(Canvas, Component)

 public:
  glm::vec2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const glm::vec2& r);
  float matchWidthOrHeight = 0.5f;
  bool letterbox = true;
  bool expand = false;  // used when letterbox is off; matchWidthOrHeight is then unused

  // Places the canvas for an output of this many pixels; the frame does it
  // before input and before drawing.
  void Layout(glm::vec2 outputPixels);
  float scaleFactor() const { return scale_; }
  glm::vec2 pixelSize() const { return pixels_; }
  // The canvas's own size in its units (the reference resolution when letterboxed).
  glm::vec2 size() const { return size_; }
  bool isPortrait() const { return size_.y > size_.x; }
  // The part of the output the canvas covers, in pixels from the top-left.
  UiRect viewport() const;
  // Whether this canvas lays itself out (a canvas inside another is a plain element).
  bool isRootCanvas() const;

  void Render(RenderContext& context) override;

 protected:
  void Awake() override;

 private:
  glm::vec2 referenceResolution_{1920.0f, 1080.0f};
  float scale_ = 1;
  glm::vec2 pixels_{0.0f};
  glm::vec2 size_{0.0f};
  void TellShapeListeners();
};

// The root canvas an element lies under, or null.
Canvas* RootCanvasOf(const class GameObject& object);

// Lays out every root canvas of the world for an output of this size.
void LayoutCanvases(class World& world, glm::vec2 outputPixels);

}  // namespace picturn
