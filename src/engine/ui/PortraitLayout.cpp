/*
 * Switches an element's rectangle between a landscape and a portrait arrangement as its canvas
 * changes orientation. Awake records the rectangle as it stands, and each turn to portrait records
 * it again before Apply overwrites it, so the turn back has values to restore. The portrait values
 * are the registered fields and are only read here. An object without a RectTransform logs an
 * error and then ignores canvas changes.
 */
#include "engine/ui/PortraitLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

PICTURN_REGISTER(PortraitLayout)

void PortraitLayout::Describe(TypeBuilder<PortraitLayout>& t) {
  t.Field("portraitAnchorMin", &PortraitLayout::portraitAnchorMin)
      .Field("portraitAnchorMax", &PortraitLayout::portraitAnchorMax)
      .Field("portraitPivot", &PortraitLayout::portraitPivot)
      .Field("portraitAnchoredPosition", &PortraitLayout::portraitAnchoredPosition)
      .Field("portraitSizeDelta", &PortraitLayout::portraitSizeDelta)
      .Field("keepSize", &PortraitLayout::keepSize);
}

void PortraitLayout::Awake() {
  rect_ = dynamic_cast<RectTransform*>(&transform());
  if (!rect_) {
    world().log().Errorf("PortraitLayout on {}: the object needs a RectTransform to be arranged", gameObject().Path());
    return;
  }
  landscape_ = {rect_->anchorMin(), rect_->anchorMax(), rect_->pivot(), rect_->anchoredPosition(), rect_->sizeDelta()};
  // Created under a canvas that is already laid out (a portrait window from the start).
  if (const Canvas* canvas = RootCanvasOf(gameObject()); canvas && canvas->size().x > 0) OnCanvasShapeChanged(*canvas);
}

void PortraitLayout::OnCanvasShapeChanged(const Canvas& canvas) {
  // Stopping when the orientation is unchanged matters: a second portrait call would otherwise
  // store the portrait values as the landscape ones. A canvas that is landscape from the start
  // writes nothing.
  if (!rect_ || canvas.isPortrait() == portrait_) return;
  portrait_ = canvas.isPortrait();
  if (portrait_) {
    // What the element's owner changed since (a position, a size) is the landscape arrangement now.
    landscape_ = {rect_->anchorMin(), rect_->anchorMax(), rect_->pivot(), rect_->anchoredPosition(),
                  rect_->sizeDelta()};
    Apply({portraitAnchorMin, portraitAnchorMax, portraitPivot, portraitAnchoredPosition, portraitSizeDelta});
  } else {
    Apply(landscape_);
  }
}

void PortraitLayout::Apply(const Arrangement& a) {
  rect_->SetAnchorMin(a.anchorMin);
  rect_->SetAnchorMax(a.anchorMax);
  rect_->SetPivot(a.pivot);
  rect_->SetAnchoredPosition(a.anchoredPosition);
  // With keepSize the size delta is skipped in both directions, so a turn never undoes a size set
  // by code.
  if (!keepSize) rect_->SetSizeDelta(a.sizeDelta);
}

}  // namespace picturn
