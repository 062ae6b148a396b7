/*
 * Fits a canvas to the output's pixels: Layout derives a scale and a size in canvas units, then
 * writes both to the object's RectTransform. Render lays out again before it sets the clip, so a
 * changed output size or fitting mode takes effect there. LayoutCanvases does the same layout for
 * whole scenes without drawing. Canvases nested in another are left alone by Layout and set no
 * clip.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Render.h"
#include "engine/core/ScreenDraw.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

PICTURN_REGISTER(Canvas)

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Property("referenceResolution", &Canvas::referenceResolution, &Canvas::SetReferenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("letterbox", &Canvas::letterbox)
      .Field("expand", &Canvas::expand);
}

void Canvas::Awake() {
  // Only reported: Layout makes the same test and returns, leaving such a canvas without a layout.
  if (!dynamic_cast<RectTransform*>(&transform()))
    world().log().Errorf("Canvas on {}: the object needs a RectTransform to lay out its elements", gameObject().Path());
  // Laid out for the screen at once, so that the elements' scene positions
  // are already right when the components below are created.
  const Screen& screen = world().Get<Screen>();
  if (screen.width > 0 && screen.height > 0) Layout({float(screen.width), float(screen.height)});
}

void Canvas::SetReferenceResolution(const glm::vec2& r) {
  // Written as a negated test so that NaN is refused too; Layout divides by both numbers.
  if (!(r.x > 0 && r.y > 0)) {
    world().log().Errorf("Canvas on {}: a reference resolution of {} x {} is kept at {} x {}", gameObject().Path(), r.x,
                         r.y, referenceResolution_.x, referenceResolution_.y);
    return;
  }
  referenceResolution_ = r;
  if (pixels_.x > 0) Layout(pixels_);
}

bool Canvas::isRootCanvas() const {
  const GameObject* p = gameObject().parent();
  return !p || !p->GetComponentInParent<Canvas>();
}

void Canvas::Layout(glm::vec2 outputPixels) {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  // Returning before pixels_ is set keeps the last good output size for later layouts.
  if (!rt || !isRootCanvas() || outputPixels.x <= 0 || outputPixels.y <= 0) return;
  pixels_ = outputPixels;
  const glm::vec2 ratio = outputPixels / referenceResolution_;
  glm::vec2 size = referenceResolution_;
  // The smaller ratio fits the whole reference; size stays the reference, so bars take up the
  // rest.
  if (letterbox) {
    scale_ = std::min(ratio.x, ratio.y);
  } else if (expand) {
    // The reference turned to the output's orientation, then grown to its shape.
    glm::vec2 reference = referenceResolution_;
    // With a reference of 800 x 600 and an output of 600 x 1200, the reference becomes 600 x 800,
    // the ratios 1 and 1.5, the scale 1 and the size 600 x 1200.
    if ((outputPixels.y > outputPixels.x) != (reference.y > reference.x)) reference = {reference.y, reference.x};
    const glm::vec2 turned = outputPixels / reference;
    scale_ = std::min(turned.x, turned.y);
    size = outputPixels / scale_;
  } else {
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blends the ratios as powers of two: ratios 2 and 8 at a match of 0.5 give 4, not 5.
    scale_ = std::exp2(std::log2(ratio.x) * (1 - m) + std::log2(ratio.y) * m);
    size = outputPixels / scale_;
  }
  if (size != size_ || rt->anchorMin() != glm::vec2(0.5f) || rt->anchorMax() != glm::vec2(0.5f) ||
      rt->anchoredPosition() != glm::vec2(0.0f)) {
    rt->SetAnchorMin(glm::vec2(0.5f));
    rt->SetAnchorMax(glm::vec2(0.5f));
    rt->SetPivot(glm::vec2(0.5f));
    rt->SetAnchoredPosition(glm::vec2(0.0f));
    rt->SetSizeDelta(size);
    const bool reshaped = size != size_;
    // Stored before the listeners are told, so that the canvas they are handed already has its new
    // size.
    size_ = size;
    if (reshaped) TellShapeListeners();
  }
  // Checked apart from the size, since a letterboxed canvas can change scale while its size stays
  // the reference.
  if (rt->localScale() != glm::vec3(scale_, scale_, 1.0f)) rt->SetLocalScale({scale_, scale_, 1.0f});
}

namespace {
// Parents hear before their children, and nested canvases are walked through too, their listeners
// being given the outer canvas.
void TellTree(const GameObject& g, const Canvas& canvas) {
  for (size_t i = 0; i < g.componentCount(); ++i) {
    Component* c = g.component(i);
    if (auto* listener = dynamic_cast<CanvasShapeListener*>(c); listener && c->alive())
      listener->OnCanvasShapeChanged(canvas);
  }
  for (size_t i = 0; i < g.childCount(); ++i) TellTree(*g.child(i), canvas);
}
}  // namespace

void Canvas::TellShapeListeners() { TellTree(gameObject(), *this); }

// Each canvas met on the way up replaces the last, so the outermost wins; null when there is none.
Canvas* RootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const GameObject* g = &object; g; g = g->parent())
    if (Canvas* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

// In output pixels, centred: 800 x 600 shown on 1000 x 600 starts at x = 100, leaving a bar of 100
// on either side.
UiRect Canvas::viewport() const {
  const glm::vec2 shown = size_ * scale_;
  return {(pixels_.x - shown.x) * 0.5f, (pixels_.y - shown.y) * 0.5f, shown.x, shown.y};
}

void Canvas::Render(RenderContext& context) {
  Layout({float(context.width), float(context.height)});
  if (!context.renderer || !isRootCanvas()) return;
  // What falls outside the reference rectangle is cut, leaving the bars black.
  const UiRect v = viewport();
  const SDL_Rect clip{int(std::lround(v.x)), int(std::lround(v.y)), int(std::lround(v.width)),
                      int(std::lround(v.height))};
  // A clip that covers the whole output cuts nothing, so null is passed in its place.
  const bool full = clip.x <= 0 && clip.y <= 0 && clip.w >= context.width && clip.h >= context.height;
  ScreenClip(context.renderer, full ? nullptr : &clip);
}

namespace {
void LayoutTree(GameObject& g, glm::vec2 pixels) {
  if (Canvas* c = g.GetComponent<Canvas>()) {
    c->Layout(pixels);
    return;  // canvases inside it are plain elements
  }
  for (size_t i = 0; i < g.childCount(); ++i) LayoutTree(*g.child(i), pixels);
}
}  // namespace

void LayoutCanvases(World& world, glm::vec2 outputPixels) {
  for (size_t i = 0; i < world.rootCount(); ++i) LayoutTree(*world.root(i), outputPixels);
}

}  // namespace picturn
