#pragma once
// Moves a UI element by its anchored position from wherever it stands when
// the run starts to To. No reverse: a run once started since the last
// activation refuses another unless forced.
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UIPositionToTween : public ValueTweenComponent<glm::vec2> {
  PICTURN_TYPE(UIPositionToTween, ValueTweenComponent<glm::vec2>)

 public:
  Ref<RectTransform> rectTransform;

  // From is where the element stood when the last run was asked for; a scene
  // cannot set it.
  void PlayTween(bool force = false);
  void SetTo();
  // What a designer's reset does: From and To both at the current position.
  void Reset();

  static constexpr TweenCallbacks kRun = {"UIPositionToTween_onstarttween", "UIPositionToTween_onupdatetween",
                                          "UIPositionToTween_oncompletedtween"};

 protected:
  void OnEnable() override { AutoLaunched = Played = false; }
  void Start() override;
  void AutoPlay() override { PlayTween(false); }

 private:
  glm::vec2 capturedFrom() const { return From; }
  void IgnoreFrom(glm::vec2) {}
  void OnUpdateTween(glm::vec2 position);
};

}  // namespace picturn
