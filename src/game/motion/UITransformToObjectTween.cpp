/*
 * Moves a UI element between the pose recorded in Awake and wherever Target is now. PlayTween and
 * ReverseTween, gated by Played and Ready, have Run start a value going from 0 to 1 or back under
 * a set of callback names. Describe ties those names to the events and to OnUpdateTween, which
 * works the pose out afresh from the recorded start, so no error builds up between updates.
 */
#include "game/motion/UITransformToObjectTween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

// The remembered rotation, in dumps as [x, y, z, w].
template <>
struct FieldTraits<glm::quat> {
  static std::string Kind() { return "an array of 4 numbers (x, y, z, w)"; }
  static void Load(glm::quat& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    glm::vec4 v;
    const size_t before = ctx.errors.size();
    FieldTraits<glm::vec4>::Load(v, j, ctx, ptr);
    // The array ends with w but the constructor takes it first: [0, 0, 0, 1] becomes quat(1, 0, 0,
    // 0), no rotation. A failed load leaves the old value alone.
    if (ctx.errors.size() == before) out = glm::quat(v.w, v.x, v.y, v.z);
  }
  static Json Dump(const glm::quat& q, DumpContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
  static void Copy(glm::quat& dst, const glm::quat& src, CloneContext&) { dst = src; }
};

PICTURN_REGISTER(UITransformToObjectTween)

void UITransformToObjectTween::Describe(TypeBuilder<UITransformToObjectTween>& t) {
  // Both directions share one update name, so it is registered once; their start and complete
  // names differ, so that each raises its own event.
  t.Field("Target", &UITransformToObjectTween::Target)
      .Field("OnReverseStart", &UITransformToObjectTween::OnReverseStart)
      .Field("OnReverseCompleted", &UITransformToObjectTween::OnReverseCompleted)
      .Field("rectTransform", &UITransformToObjectTween::rectTransform)
      .Field("OriginalPosition", &UITransformToObjectTween::OriginalPosition)
      .Field("OriginalRotation", &UITransformToObjectTween::OriginalRotation)
      .Field("Played", &UITransformToObjectTween::Played)
      .Op("PlayTween", &UITransformToObjectTween::PlayTween)
      .Op("ReverseTween", &UITransformToObjectTween::ReverseTween)
      .Op("ToggleTween", &UITransformToObjectTween::ToggleTween)
      .Op(kForward.start, [](UITransformToObjectTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UITransformToObjectTween& s) { s.OnReverseStart.Invoke(); })
      .Op(kForward.update, &UITransformToObjectTween::OnUpdateTween)
      .Op(kForward.complete, [](UITransformToObjectTween& s) { s.OnCompleted.Invoke(); })
      .Op(kReverse.complete, [](UITransformToObjectTween& s) { s.OnReverseCompleted.Invoke(); });
}

void UITransformToObjectTween::Awake() {
  // The starting pose, once in the component's life.
  rectTransform = Element<RectTransform>("RectTransform");
  // With no rectangle the pose fields keep their defaults; OnEnable then places nothing and Ready
  // refuses to play.
  if (!rectTransform) return;
  OriginalPosition = glm::vec2(rectTransform->position());
  OriginalRotation = rectTransform->rotation();
}

void UITransformToObjectTween::OnEnable() {
  AutoLaunched = Played = false;
  if (RectTransform* r = rectTransform.get()) {
    r->SetPosition({OriginalPosition, 0.0f});
    r->SetRotation(OriginalRotation);
  }
}

bool UITransformToObjectTween::Ready() {
  if (!rectTransform) {
    ReportMissing("RectTransform");
    return false;
  }
  if (!Target) {
    ReportMissing("Target");
    return false;
  }
  return true;
}

void UITransformToObjectTween::PlayTween() {
  // Played is tested first, so a repeated call returns without reporting a missing reference.
  if (Played || !Ready()) return;
  Run(true);
  // Set as the run starts, not when it completes, so ReverseTween is accepted from here on.
  Played = true;
}

void UITransformToObjectTween::ReverseTween() {
  if (!Played || !Ready()) return;
  Run(false);
  Played = false;
}

void UITransformToObjectTween::Run(bool forward) {
  StartValueTween(forward ? 0.0f : 1.0f, forward ? 1.0f : 0.0f, Timing(), forward ? kForward : kReverse);
}

void UITransformToObjectTween::OnUpdateTween(float value) {
  RectTransform* self = rectTransform.get();
  RectTransform* target = Target.get();
  if (!self || !target) return;
  // Both steps clamp: an ease that overshoots stops at the two poses.
  const float t = std::clamp(value, 0.0f, 1.0f);
  // From (100, 0) to a target at (300, 80), t = 0.25 gives (150, 20).
  const glm::vec2 p(target->position());
  self->SetPosition({OriginalPosition + (p - OriginalPosition) * t, 0.0f});
  // The shorter way round: of the target's two equal quaternions, the one
  // nearer the start (the other could meet it half-way at nothing).
  glm::quat r = target->rotation();
  if (glm::dot(OriginalRotation, r) < 0) r = -r;
  // Blending shortens a quaternion: halfway through a 90 degree turn its length is about 0.92, so
  // it is brought back to 1.
  self->SetRotation(glm::normalize(glm::lerp(OriginalRotation, r, t)));
}

}  // namespace picturn
