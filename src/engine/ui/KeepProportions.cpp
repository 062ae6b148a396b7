/*
 * Sizes an element from its parent's rectangle and its own proportion, then centres it there.
 * Awake checks the setup and does the first fit; later canvas changes run the same Fit, which
 * reads the parent's size afresh.
 */
#include "engine/ui/KeepProportions.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

PICTURN_REGISTER(KeepProportions)

void KeepProportions::Describe(TypeBuilder<KeepProportions>& t) {
  t.Field("proportion", &KeepProportions::proportion).Field("cover", &KeepProportions::cover);
}

void KeepProportions::Awake() {
  if (!dynamic_cast<RectTransform*>(&transform())) {
    world().log().Errorf("KeepProportions on {}: the object needs a RectTransform to be sized", gameObject().Path());
    return;
  }
  if (!(proportion > 0)) {
    world().log().Errorf("KeepProportions on {}: a proportion of {} (width over height) is kept at 16:9",
                         gameObject().Path(), proportion);
    proportion = 16.0f / 9.0f;
  }
  Fit();
}

void KeepProportions::OnCanvasShapeChanged(const Canvas&) { Fit(); }

void KeepProportions::Fit() {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  const GameObject* parent = gameObject().parent();
  const auto* parentRect = parent ? dynamic_cast<const RectTransform*>(&parent->transform()) : nullptr;
  // Checked again here because a canvas change can arrive even when Awake gave up for lack of a
  // RectTransform.
  if (!rt || !parentRect || !(proportion > 0)) return;
  const UiRect p = parentRect->rect();
  if (!(p.width > 0 && p.height > 0)) return;
  // Width from height, or height from width, whichever covers (or fits).
  const bool widthFromHeight = cover == (p.width / p.height < proportion);
  // With a 2000 by 1000 parent and a proportion of 1.5, covering gives 2000 by about 1333 and
  // fitting gives 1500 by 1000.
  const glm::vec2 size =
      widthFromHeight ? glm::vec2(p.height * proportion, p.height) : glm::vec2(p.width, p.width / proportion);
  // With both anchors on one point, the size delta is the element's whole size.
  rt->SetAnchorMin(glm::vec2(0.5f));
  rt->SetAnchorMax(glm::vec2(0.5f));
  rt->SetPivot(glm::vec2(0.5f));
  rt->SetAnchoredPosition(glm::vec2(0.0f));
  rt->SetSizeDelta(size);
}

}  // namespace picturn
