// The texture-offset tween (a raw image's picture scrolling inside it) and
// the sprite-frame tween (a flip-book on a UI image).
#include <gtest/gtest.h>

#include "engine/tween/TweenEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "game/TweenKit.h"
#include "game/motion/UISpriteTween.h"
#include "game/motion/UIUVPositionTween.h"

namespace picturn::test {
namespace {

// Steps two tweens through exact frames of 1/8 s and checks what the image shows, which events
// were raised and how many tweens the engine holds. Scroll and FlipBook each load one UI object
// from pieces of JSON, keep references to its tween and image, and record the run events from then
// on. The references point into the world owned by the kit, so the kit is declared first and has
// to outlive them. Most tests let one frame pass before they call the tween.
struct Scroll {
  // The settings follow a comma inside the component's braces, so they must hold at least one
  // field. The rectangle starts at 0.3, 0.2, away from the FromXY of the tests, so coming to rest
  // there is visible.
  explicit Scroll(const std::string& settings)
      : kit(UiObject("Clouds", R"({"type": "RawImage", "uvRect": {"x": 0.3, "y": 0.2, "width": 0.5, "height": 1}},
                                   {"type": "UIUVPositionTween", )" +
                                   settings + "}")),
        tween(kit.Get<UIUVPositionTween>("Clouds")),
        image(kit.Get<RawImage>("Clouds")) {
    kit.RecordRuns(tween);
  }
  float X() const { return image.uvRect().x; }
  TweenKit kit;
  UIUVPositionTween& tween;
  RawImage& image;
};

TEST(UIUVPositionTween, ALoopScrollsFromXYToXYForeverKeepingTheRectangleSize) {
  Scroll s(R"("AutoStart": true, "FromXY": [0, 0], "ToXY": [1, 0], "Duration": 2, "Loop": "Loop")");
  s.kit.Frames(1);
  EXPECT_EQ(s.X(), 0.0f);  // at rest on the first frame
  // Eight frames are 1 s, half of the 2 s run, hence 0.5.
  s.kit.Frames(8);
  EXPECT_FLOAT_EQ(s.X(), 0.5f);
  s.kit.Frames(8);  // one run done, the next begun
  EXPECT_FALSE(s.tween.IsPlaying());
  s.kit.Frames(4);
  EXPECT_FLOAT_EQ(s.X(), 0.25f);
  EXPECT_EQ(s.image.uvRect().width, 0.5f);
  EXPECT_EQ(s.image.uvRect().height, 1.0f);
  EXPECT_EQ(s.image.uvRect().y, 0.0f);
  // The second run is a quarter done, so its OnCompleted is not there yet.
  EXPECT_EQ(s.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStart"}));
}

TEST(UIUVPositionTween, ReverseOnlyAfterAPlayPauseHoldsAndShowingAgainRestsAtFromXY) {
  Scroll s(R"("FromXY": [0, 0], "ToXY": [1, 0.5], "Duration": 1)");
  s.kit.Frames(1);
  // Nothing has been played, so there is nothing to reverse: the call is refused, with no tween
  // and no event.
  s.tween.ReverseTween();
  EXPECT_EQ(s.kit.world().Get<TweenEngine>().tweenCount(), 0u);
  s.tween.PlayTween();
  s.kit.Frames(2);
  s.tween.Pause();
  s.kit.Frames(3);
  EXPECT_FLOAT_EQ(s.X(), 0.25f);
  EXPECT_FALSE(s.tween.IsPlaying());
  s.tween.Resume();
  // Two frames before the pause and six after it make the full 1 s; the three paused frames do not
  // count.
  s.kit.Frames(6);
  EXPECT_EQ(s.X(), 1.0f);
  s.tween.ReverseTween();
  s.kit.Frames(8);
  EXPECT_EQ(s.X(), 0.0f);
  EXPECT_EQ(s.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStartReverse", "OnCompletedReverse"}));
  s.tween.PlayTween();
  s.kit.Frames(4);
  // Halfway, x stands at 0.5 and y at 0.25; hiding and showing again puts both back to 0 without a
  // frame passing.
  s.kit.Find("Clouds")->SetActive(false);
  s.kit.Find("Clouds")->SetActive(true);
  EXPECT_EQ(s.X(), 0.0f);
  EXPECT_EQ(s.image.uvRect().y, 0.0f);
}

// Four frames cut from one picture, as a scene lists them.
const char* kFourFrames = R"("ImageSpriteList": [
    {"texture": "menu/background", "rect": [0, 0, 64, 64]},
    {"texture": "menu/background", "rect": [64, 0, 64, 64]},
    {"texture": "menu/background", "rect": [128, 0, 64, 64]},
    {"texture": "menu/background", "rect": [192, 0, 64, 64]}])";

struct FlipBook {
  explicit FlipBook(const std::string& settings, const char* sprites = kFourFrames)
      : kit(UiObject(
            "Book", std::string(R"({"type": "Image"}, {"type": "UISpriteTween", )") + sprites + ", " + settings + "}")),
        tween(kit.Get<UISpriteTween>("Book")),
        image(kit.Get<Image>("Book")) {
    kit.RecordRuns(tween);
  }
  // The frame shown: its position in the list, or -1.
  int Shown() const {
    // The first match wins, so the sprites in the list must differ for the position to mean
    // anything.
    for (size_t i = 0; i < tween.ImageSpriteList.size(); ++i)
      if (image.sprite == tween.ImageSpriteList[i]) return int(i);
    return -1;
  }
  // Advances the world and notes a picture only when it differs from the one before, so 0, 0, 0,
  // 1, 1 gives {0, 1}. How long each stayed is lost.
  std::vector<int> FramesSeen(int frames) {
    std::vector<int> seen;
    for (int i = 0; i < frames; ++i) {
      kit.Frames(1);
      if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
    }
    return seen;
  }
  TweenKit kit;
  UISpriteTween& tween;
  Image& image;
};

TEST(UISpriteTween, ForwardShowsEveryFrameInOrderAndReverseGoesBack) {
  FlipBook b(R"("Duration": 2)");
  b.kit.Frames(1);
  EXPECT_EQ(b.Shown(), 0);
  b.tween.PlayTween();
  // The run takes 16 frames; the four beyond it show that the last picture stays.
  EXPECT_EQ(b.FramesSeen(20), (std::vector<int>{0, 1, 2, 3}));  // ends on the last frame
  b.tween.PlayTween();                                          // refused: no reverse in between
  EXPECT_EQ(b.kit.world().Get<TweenEngine>().tweenCount(), 0u);
  b.tween.ToggleTween();
  EXPECT_EQ(b.FramesSeen(20), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(b.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStartReverse", "OnCompletedReverse"}));
}

TEST(UISpriteTween, EveryFrameGetsAnEqualShareOfTheRun) {
  FlipBook b(R"("Duration": 2)");
  b.kit.Frames(1);
  b.tween.PlayTween();
  int counts[4] = {};
  for (int i = 0; i < 16; ++i) {
    b.kit.Frames(1);
    // Shown() is used as an index, so each frame must show a sprite from the list: -1 would fall
    // outside the array.
    ++counts[b.Shown()];
  }
  // 16 frames of 1/8 s over 2 s: frame 0 is left after the first step.
  EXPECT_EQ(counts[0], 3);
  // Each sprite has 0.5 s, or 4 steps: steps 1 to 3 show 0, 4 to 7 show 1, 8 to 11 show 2, and 12
  // to 16 show 3, the last sprite also holding the end point.
  EXPECT_EQ(counts[1], 4);
  EXPECT_EQ(counts[2], 4);
  EXPECT_EQ(counts[3], 5);
}

TEST(UISpriteTween, OneSpriteStillTakesTheWholeRunAndRaisesItsEvents) {
  FlipBook b(R"("Duration": 1)", R"("ImageSpriteList": [{"texture": "menu/background", "rect": [0, 0, 32, 32]}])");
  b.kit.Frames(1);
  b.tween.PlayTween();
  EXPECT_EQ(b.FramesSeen(7), (std::vector<int>{0}));
  EXPECT_EQ(b.kit.TakeEvents(), Events{"OnStart"});
  b.kit.Frames(1);
  EXPECT_EQ(b.kit.TakeEvents(), Events{"OnCompleted"});
}

TEST(UISpriteTween, ALoopRunsTheFramesAgainAndAgain) {
  FlipBook b(R"("Duration": 1, "Loop": "Loop", "AutoStart": true)");
  // One starting frame and two runs of eight make 17. The third OnStart has been raised by then,
  // but the picture is still 3, so no third 0 appears.
  EXPECT_EQ(b.FramesSeen(17), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(b.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStart", "OnCompleted", "OnStart"}));
}

TEST(UISpriteTween, HiddenItShowsFrameZeroAndAutoStartPlaysAgain) {
  FlipBook b(R"("Duration": 1, "AutoStart": true)");
  b.kit.Frames(6);
  ASSERT_GT(b.Shown(), 0);
  b.kit.Find("Book")->SetActive(false);
  EXPECT_EQ(b.Shown(), 0);
  EXPECT_FALSE(b.tween.Played);
  EXPECT_FALSE(b.tween.AutoLaunched);
  b.kit.Find("Book")->SetActive(true);
  // The first run had five of its eight steps behind it, so it ends within these four frames,
  // while the second is still under way.
  b.kit.Frames(4);
  // The first run goes on to its end while the second has begun.
  EXPECT_EQ(b.kit.TakeEvents(), (Events{"OnStart", "OnStart", "OnCompleted"}));
}

TEST(UISpriteTween, AReverseDuringAForwardRunRunsBesideIt) {
  FlipBook b(R"("Duration": 1)");
  b.kit.Frames(1);
  b.tween.PlayTween();
  b.kit.Frames(3);
  b.tween.ReverseTween();
  EXPECT_EQ(b.kit.world().Get<TweenEngine>().TweenCount(*b.kit.Find("Book")), 2u);
  // The forward run has five steps left and the backward one eight, so the last picture set is the
  // backward run's.
  b.kit.Frames(20);
  EXPECT_EQ(b.Shown(), 0);  // the later, backward run ends last
}

}  // namespace
}  // namespace picturn::test
