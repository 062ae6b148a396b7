/*
 * Places a UI element inside its parent's rectangle from anchors, pivot, size delta and anchored
 * position, and converts between its local space and the screen. The anchored position is the real
 * placement; the plain local position is derived from it by SyncLocalPosition, and outside writes
 * to it are folded back in OnTransformChanged. Rectangles are computed on demand and cached, so
 * whatever changes a size must run RelayoutTree, which refreshes the whole branch below.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace picturn {

PICTURN_REGISTER(RectTransform)

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .Property("screenRect", &RectTransform::screenRect, &RectTransform::SetScreenRect)
      .Op("SetAnchoredPosition", &RectTransform::SetAnchoredPosition)
      .Op("SetSizeDelta", &RectTransform::SetSizeDelta);
}

// World space has its origin at the screen's centre with y up, screen space at the top-left with y
// down. On a 1280 x 720 screen, world (100, 50) is pixel (740, 310).
glm::vec2 WorldToScreen(const glm::vec3& world, glm::vec2 screenSize) {
  return {screenSize.x * 0.5f + world.x, screenSize.y * 0.5f - world.y};
}

glm::vec3 ScreenToWorld(glm::vec2 screen, glm::vec2 screenSize) {
  return {screen.x - screenSize.x * 0.5f, screenSize.y * 0.5f - screen.y, 0.0f};
}

namespace {
// Falls back to the Screen's size while there is no canvas above or the canvas has no width yet.
glm::vec2 ScreenSizeFor(const RectTransform& element) {
  if (const Canvas* c = element.gameObject().GetComponentInParent<Canvas>(); c && c->pixelSize().x > 0)
    return c->pixelSize();
  World& w = element.world();
  const Screen& s = w.Get<Screen>();
  return {float(s.width), float(s.height)};
}
}  // namespace

// The cast of the parent is cached, a null result included, until OnParentChanged clears it.
UiRect RectTransform::parentRect() const {
  if (!rectParentKnown_) {
    rectParent_ = dynamic_cast<const RectTransform*>(parentTransform());
    rectParentKnown_ = true;
  }
  if (rectParent_) return rectParent_->rect();
  return {};  // a root element, or one under a plain transform, is placed round the origin
}

// The rectangle is relative to the element's own pivot, which is its local origin. With a 400-wide
// parent, anchors 0 and 1, a size delta of -20 and pivot 0.5, the width is 380 and x is -190.
UiRect RectTransform::rect() const {
  if (!rectKnown_) {
    const UiRect pr = parentRect();
    const glm::vec2 size = (anchorMax_ - anchorMin_) * pr.size() + sizeDelta_;
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    rectKnown_ = true;
  }
  return rect_;
}

// Only marks caches stale and moves nothing. The descent may stop at a child with a plain
// transform, because elements under one do not depend on any rectangle above it.
void RectTransform::ForgetRects() {
  rectKnown_ = false;
  GameObject& g = gameObject();
  for (size_t i = 0; i < g.childCount(); ++i)
    if (auto* c = dynamic_cast<RectTransform*>(&g.child(i)->transform())) c->ForgetRects();
}

void RectTransform::OnParentChanged() {
  rectParentKnown_ = false;
  ForgetRects();
}

// The point in the parent's space from which the anchored position is measured: the pivot's
// fraction of the way between the anchors. In a parent spanning -200 to 200 with anchors 0 and 1,
// pivot 0.25 gives -100.
glm::vec2 RectTransform::AnchorReference() const {
  const UiRect pr = parentRect();
  const glm::vec2 lo = pr.min() + anchorMin_ * pr.size();
  const glm::vec2 hi = pr.min() + anchorMax_ * pr.size();
  return lo + (hi - lo) * pivot_;
}

// Takes x and y from the layout and only z from the local position.
glm::mat4 RectTransform::LocalMatrix() const {
  const glm::vec2 at = AnchorReference() + anchoredPosition_;
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(at, localPosition().z));
  m *= glm::mat4_cast(localRotation());
  return glm::scale(m, localScale());
}

// The flag keeps this write from coming back through OnTransformChanged as a move by someone else.
// The position and parent recorded here are what that method compares against later.
void RectTransform::SyncLocalPosition() {
  syncing_ = true;
  const glm::vec2 at = AnchorReference() + anchoredPosition_;
  lastSynced_ = at;
  syncedParent_ = parentTransform();
  SetLocalPosition({at, localPosition().z});
  syncing_ = false;
}

void RectTransform::OnTransformChanged() {
  if (syncing_) return;
  // A write of the plain local position moves the element by as much. A turn
  // or a new scale leaves the layout as it stands; a new parent places the
  // element again in its rectangle (changes of the parent's rectangle come
  // through RelayoutTree).
  const glm::vec2 now(localPosition());
  // Under the same parent the difference is a move: synced at x = 10 and written as 15, the
  // anchored x grows by 5.
  if (parentTransform() == syncedParent_) {
    if (now == lastSynced_) return;
    // The local position as written stands; the anchored position follows it.
    anchoredPosition_ += now - lastSynced_;
    lastSynced_ = now;
    return;
  }
  if (now != lastSynced_) anchoredPosition_ += now - lastSynced_;
  SyncLocalPosition();
}

void RectTransform::Awake() { SyncLocalPosition(); }

Transform::Pose RectTransform::SavePose() const {
  Pose p = Transform::SavePose();
  p.anchoredPosition = anchoredPosition_;
  return p;
}

void RectTransform::RestorePose(const Pose& pose, uint8_t parts) {
  if (!(parts & kPosePosition)) return Transform::RestorePose(pose, parts);
  // The anchored position is the element's real place; the local position
  // follows from it, as it did when the pose was taken.
  syncing_ = true;
  // Guarded so that the restored local position is not added to the anchored position as a move.
  Transform::RestorePose(pose, parts);
  syncing_ = false;
  anchoredPosition_ = pose.anchoredPosition;
  SyncLocalPosition();
  MarkDirty();
}

// Works from the parent down: this rectangle must be stale before the children are visited, since
// each child's placement reads it afresh.
void RectTransform::RelayoutTree() {
  rectKnown_ = false;  // the parent's rectangle or this one's own measures have changed
  SyncLocalPosition();
  MarkDirty();
  GameObject& g = gameObject();
  for (size_t i = 0; i < g.childCount(); ++i)
    if (auto* c = dynamic_cast<RectTransform*>(&g.child(i)->transform())) c->RelayoutTree();
}

// A move alone leaves every rectangle below valid, as those are relative to their own pivots, so
// the children need no new layout.
void RectTransform::Changed(bool sizeChanged) {
  if (sizeChanged) RelayoutTree();
  else {
    SyncLocalPosition();
    MarkDirty();
  }
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  Changed(true);
}
void RectTransform::SetAnchorMax(const glm::vec2& v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  Changed(true);
}
void RectTransform::SetPivot(const glm::vec2& v) {
  if (v == pivot_) return;
  pivot_ = v;
  Changed(true);  // the children's anchors are measured from the new pivot
}
void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  Changed(false);
}
void RectTransform::SetSizeDelta(const glm::vec2& v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  Changed(true);
}
// The inverse of the size sum in rect(), using the parent's present size. Where the anchors are
// apart, the size will still follow later changes of the parent.
void RectTransform::SetSize(const glm::vec2& size) {
  SetSizeDelta(size - (anchorMax_ - anchorMin_) * parentRect().size());
}

// Order is lower-left, upper-left, upper-right, lower-right, before any turn of the element.
std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const UiRect r = rect();
  const glm::mat4& m = localToWorldMatrix();
  const glm::vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  std::array<glm::vec3, 4> out;
  for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(c[i], 0.0f, 1.0f));
  return out;
}

// The upright box round all four corners, so a turned element reports more than its own area.
glm::vec4 RectTransform::screenRect() const {
  const glm::vec2 size = ScreenSizeFor(*this);
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& w : GetWorldCorners()) {
    const glm::vec2 s = WorldToScreen(w, size);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& element, glm::vec2 screen,
                                                       glm::vec2& local) {
  const glm::vec3 w = ScreenToWorld(screen, ScreenSizeFor(element));
  // The screen is the plane z = 0 seen straight on: cast a ray along z into the element's plane.
  const glm::mat4 inv = glm::inverse(element.localToWorldMatrix());
  const glm::vec4 a = inv * glm::vec4(w, 1.0f);
  // A w of 0 makes this a direction, which the matrix's translation leaves alone.
  const glm::vec4 d = inv * glm::vec4(0, 0, 1, 0);
  // The element is seen edge-on, so the ray never crosses its plane; the point counts only if it
  // already lies in that plane.
  if (std::fabs(d.z) < 1e-12f) {
    if (std::fabs(a.z) > 1e-4f) return false;
    local = {a.x, a.y};
    return std::isfinite(local.x) && std::isfinite(local.y);
  }
  // Solves a.z + t * d.z = 0: a.z = 10 and d.z = 2 give t = -5. The finite test then turns away
  // results from a matrix with no inverse, such as one with zero scale.
  const float t = -a.z / d.z;
  local = {a.x + t * d.x, a.y + t * d.y};
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 local;
  return ScreenPointToLocalPointInRectangle(*this, screen, local) && rect().Contains(local);
}

}  // namespace picturn
