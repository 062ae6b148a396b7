/*
 * Sizes an element to a fixed width-to-height ratio against its parent's rectangle, either
 * covering the parent or fitting inside it. The fit is made on waking and again whenever the
 * canvas above reports a new shape, and it overwrites the element's anchors, pivot, position and
 * size.
 */
#include "platform/ui/AspectRatioFitter.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/RectTransform.h"

namespace picturn {

PICTURN_REGISTER(AspectRatioFitter)

void AspectRatioFitter::Describe(TypeBuilder<AspectRatioFitter>& t) {
  t.Field("aspectRatio", &AspectRatioFitter::aspectRatio).Field("envelopeParent", &AspectRatioFitter::envelopeParent);
}

void AspectRatioFitter::Awake() {
  if (!dynamic_cast<RectTransform*>(&transform())) {
    world().log().Errorf("AspectRatioFitter on {}: the object needs a RectTransform to be sized", gameObject().Path());
    return;
  }
  // Written as a negation so that NaN is caught too; corrected before Fit, which returns silently
  // on such a ratio.
  if (!(aspectRatio > 0)) {
    world().log().Errorf("AspectRatioFitter on {}: an aspect ratio of {} is kept at 16:9", gameObject().Path(),
                         aspectRatio);
    aspectRatio = 16.0f / 9.0f;
  }
  Fit();
}

void AspectRatioFitter::OnCanvasShapeChanged(const Canvas&) { Fit(); }

void AspectRatioFitter::Fit() {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  const GameObject* parent = gameObject().parent();
  const auto* parentRect = parent ? dynamic_cast<const RectTransform*>(&parent->transform()) : nullptr;
  if (!rt || !parentRect || !(aspectRatio > 0)) return;
  const UiRect p = parentRect->rect();
  // For a 1000 x 1000 parent and a ratio of 2, the comparison is true: enveloping takes width from
  // height, 2000 x 1000, and fitting takes height from width, 1000 x 500.
  if (!(p.width > 0 && p.height > 0)) return;
  // Width from height, or height from width, whichever covers (or fits).
  const bool widthFromHeight = envelopeParent == (p.width / p.height < aspectRatio);
  const glm::vec2 size =
      widthFromHeight ? glm::vec2(p.height * aspectRatio, p.height) : glm::vec2(p.width, p.width / aspectRatio);
  rt->SetAnchorMin(glm::vec2(0.5f));
  rt->SetAnchorMax(glm::vec2(0.5f));
  rt->SetPivot(glm::vec2(0.5f));
  rt->SetAnchoredPosition(glm::vec2(0.0f));
  rt->SetSizeDelta(size);
}

}  // namespace picturn
