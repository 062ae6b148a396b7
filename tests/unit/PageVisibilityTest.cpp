// A browser page hidden and shown again: the game holds where it is and goes
// on from the same place, however long it was away.
#include <gtest/gtest.h>

#include "app/Frame.h"
#include "app/PageVisibility.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "engine/tween/TweenArgs.h"
#include "engine/tween/TweenEngine.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// A browser's clock: real time goes on whether or not a frame is drawn.
class PageClock final : public Backend {
 public:
  double now = 0;
  double NextFrameSeconds() override {
    const double seconds = now - last_;
    last_ = now;
    return seconds;
  }
  bool PumpEvents(World& world) override {
    world.Get<Input>().Clear();
    return true;
  }
  SDL_Renderer* renderer() const override { return nullptr; }
  void Present() override {}

 private:
  double last_ = 0;
};

class PageVisibilityTest : public ::testing::Test {
 protected:
  PageVisibilityTest() {
    test::WriteWav(dir / "sfx/half.wav", 0.5);
    std::string error;
    EXPECT_TRUE(test::WriteTestVideo(dir / "videos/grey.webm", 64, 64, 8, 10, error)) << error;
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    w = std::make_unique<test::TestWorld>(o);

    spinner = (*w)->CreateGameObject("Spinner");
    (*w)->Get<TweenEngine>().RotateTo(*spinner, Hash("z", 90.0f, "time", 1.0f, "easetype", "linear"));
    sound = (*w)->CreateGameObject("Sound")->AddComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = (*w)->resources().Load<AudioClip>("sfx/half");
    video = (*w)->CreateGameObject("Video")->AddComponent<VideoPlayer>();
    video->playOnAwake = false;
    video->targetTexture = std::make_shared<RenderTexture>(32, 32);
    video->clip = (*w)->resources().Load<VideoClip>("videos/grey");
    (*w)->Get<VideoSupport>().Wait();
    sound->Play();
    video->Play();
    Frames(1);  // the turn starts
  }

  // Frames drawn by the browser, 1/60 s apart.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock.now += 1.0 / 60.0;
      (*w)->Get<VideoSupport>().Wait();
      RunFrame(game(), clock);
    }
  }
  World& game() { return w->world(); }
  float angle() { return spinner->transform().localEulerAngles().z; }

  test::TempDir dir;
  std::unique_ptr<test::TestWorld> w;
  PageClock clock;
  GameObject* spinner = nullptr;
  AudioSource* sound = nullptr;
  VideoPlayer* video = nullptr;
};

TEST_F(PageVisibilityTest, HiddenHoldsTimeSoundAndVideoAndShownGoesOnFromThere) {
  Frames(15);  // a quarter of a second
  const float angleBefore = angle();
  const double clockBefore = (*w)->time().unscaledTime();
  const double videoBefore = video->time();
  const int videoFrameBefore = video->frame();
  EXPECT_NEAR(angleBefore, 22.5f, 1.0f);
  EXPECT_GT(videoFrameBefore, 0);

  PageHidden(game());
  // Some browsers still draw a hidden page now and then; most draw nothing.
  Frames(30);
  clock.now += 600;  // ten minutes away
  EXPECT_FLOAT_EQ(angle(), angleBefore);
  EXPECT_EQ((*w)->time().unscaledTime(), clockBefore);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_EQ(video->frame(), videoFrameBefore);
  EXPECT_EQ(video->time(), videoBefore);

  PageShown(game(), clock);
  Frames(1);
  EXPECT_NEAR((*w)->time().unscaledTime() - clockBefore, 1.0 / 60.0, 1e-6) << "the time away counts for nothing";
  EXPECT_NEAR(angle() - angleBefore, 1.5f, 0.01f);
  EXPECT_NEAR(video->time() - videoBefore, 1.0 / 60.0, 1e-6);
  EXPECT_TRUE(sound->isPlaying()) << "the sound goes on for the time it had left";
  Frames(12);
  EXPECT_TRUE(sound->isPlaying());
  Frames(2);
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_NEAR(angle(), 45.0f, 0.01f) << "half the turn's second in 30 frames";
}

TEST_F(PageVisibilityTest, TheFirstShownChangesNothingAndRepeatedCallsAreHarmless) {
  PageShown(game(), clock);  // a page shown from the start
  Frames(15);
  const float angleBefore = angle();
  PageHidden(game());
  PageHidden(game());
  clock.now += 5;
  PageShown(game(), clock);
  PageShown(game(), clock);
  Frames(15);
  EXPECT_NEAR(angle(), 2 * angleBefore, 0.01f);
  EXPECT_FALSE((*w)->applicationPaused());
}

}  // namespace
}  // namespace picturn
