// A tween component on an object that lacks what it animates: one error line
// naming the object and the missing element, no tween, no crash.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/tween/TweenEngine.h"
#include "game/TweenKit.h"

namespace picturn::test {
namespace {

// Runs tween components on objects that lack the part they animate and checks that each reports
// this once and starts nothing. Each row loads one object into a fresh world, lets two frames pass
// for the automatic start, then calls operations by name and lets two more pass. The rows with a
// RectTransform get past that requirement, so that the next missing element is the one reported.
// The single error line has to cover the start and the later calls together.
TEST(TweenBadSceneData, AMissingElementIsReportedOnceAndNothingRuns) {
  struct Case {
    const char* object;  // a whole object in scene-file form
    const char* error;   // what the one error line says
    const char* play;    // operations called after the first frame
  };
  const Case cases[] = {
      {R"({"name": "Panel", "components": [{"type": "UIAlphaTween", "AutoStart": true, "Duration": 1}]})",
       "UIAlphaTween on Panel: no CanvasGroup", "UIAlphaTween.PlayTween UIAlphaTween.ReverseTween"},
      {R"({"name": "Panel", "components": [{"type": "UIColorTween", "AutoStart": true, "Duration": 1}]})",
       "UIColorTween on Panel: no UI graphic", "UIColorTween.ToggleTween"},
      {R"({"name": "Panel", "components": [{"type": "UIRotationTween", "AutoStart": true, "Duration": 1}]})",
       "UIRotationTween on Panel: no RectTransform", "UIRotationTween.PlayTween UIRotationTween.SetFrom"},
      {R"({"name": "Panel", "components": [{"type": "UIScaleTween", "AutoStart": true, "Duration": 1}]})",
       "UIScaleTween on Panel: no RectTransform", "UIScaleTween.PlayTween UIScaleTween.ResetPositions"},
      {R"({"name": "Panel", "components": [{"type": "UIPositionTween", "AutoStart": true, "Duration": 1}]})",
       "UIPositionTween on Panel: no RectTransform", "UIPositionTween.ReverseTween UIPositionTween.Reset"},
      {R"({"name": "Panel", "components": [{"type": "UIPositionToTween", "AutoStart": true, "Duration": 1}]})",
       "UIPositionToTween on Panel: no RectTransform", "UIPositionToTween.PlayTween"},
      {R"({"name": "Panel", "transform": {"type": "RectTransform"},
           "components": [{"type": "UIUVPositionTween", "AutoStart": true, "Duration": 1}]})",
       "UIUVPositionTween on Panel: no RawImage", "UIUVPositionTween.ToggleTween UIUVPositionTween.ResetPositions"},
      {R"({"name": "Panel", "transform": {"type": "RectTransform"},
           "components": [{"type": "UISpriteTween", "AutoStart": true, "Duration": 1,
                           "ImageSpriteList": ["menu/button_ring"]}]})",
       "UISpriteTween on Panel: no Image", "UISpriteTween.ToggleTween"},
      {R"({"name": "Panel", "transform": {"type": "RectTransform"},
           "components": [{"type": "Image"}, {"type": "UISpriteTween", "AutoStart": true, "Duration": 1}]})",
       "UISpriteTween on Panel: no sprite in ImageSpriteList", "UISpriteTween.PlayTween"},
      {R"({"name": "Panel", "transform": {"type": "RectTransform"},
           "components": [{"type": "UISliderTween", "Duration": 1}]})",
       "UISliderTween on Panel: no Slider", "UISliderTween.Test"},
      {R"({"name": "Panel", "transform": {"type": "RectTransform"},
           "components": [{"type": "UISliderToTween", "Duration": 1}]})",
       "UISliderToTween on Panel: no Slider", "UISliderToTween.Test"},
      {R"({"name": "Panel", "transform": {"type": "RectTransform"},
           "components": [{"type": "UITransformToObjectTween", "AutoStart": true, "Duration": 1}]})",
       "UITransformToObjectTween on Panel: no Target", "UITransformToObjectTween.ToggleTween"},
  };
  for (const Case& c : cases) {
    // A new kit for each row gives it an empty error log and a tween engine of its own, so the
    // counts below belong to this row alone.
    TweenKit kit(c.object);
    kit.Frames(2);
    GameObject* panel = kit.Find("Panel");
    // Extraction splits the list at spaces, so a row can name several operations, called in the
    // order written.
    std::istringstream ops(c.play);
    for (std::string op; ops >> op;) {
      // "UIAlphaTween.PlayTween" has its dot at 12, which gives the component "UIAlphaTween" and
      // the operation "PlayTween".
      const size_t dot = op.find('.');
      DeliverCall(*panel, Name(op.substr(0, dot)), Name(op.substr(dot + 1)), {});
    }
    // Four frames of 1/8 s make 0.5 s, less than the Duration of 1 in the rows, so a tween started
    // at any point would still be running and be counted below.
    kit.Frames(2);
    const auto& errors = kit.world().log().ErrorLines();
    // Fatal on failure, because errors[0] is read next; it also ends the whole test, so the rows
    // after a failing one do not run.
    ASSERT_EQ(errors.size(), 1u) << c.error;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_EQ(kit.world().Get<TweenEngine>().tweenCount(), 0u) << c.error;
  }
}

}  // namespace
}  // namespace picturn::test
