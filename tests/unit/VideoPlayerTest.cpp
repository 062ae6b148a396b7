/*
 * Plays a short generated clip through a video player in a test world, stepping time by hand and
 * checking which picture is current. The fixture writes the clip and wires it to a player and a
 * small render texture; the tests then call the player's controls, run frames with chosen time
 * steps, and compare frame(), time() and sometimes a pixel of the texture. A frame() of -1 means
 * there is no current picture. The fixture must wait for the clip's file to be looked at before a
 * test relies on its size or timing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Scene.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "engine/reflect/FieldTraits.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// Eight pictures at ten a second make a clip of 0.8 s. The step counts written into the tests rest
// on these two values, so changing either means working them out again.
constexpr int kFrames = 8;
constexpr int kFps = 10;

class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayerTest() {
    std::string error;
    made = test::WriteTestVideo(dir / "videos/grey.webm", 64, 64, kFrames, kFps, error);
    EXPECT_TRUE(made) << error;
    WorldOptions o = test::TestOptions();
    o.assetsRoot = dir.path();
    w = std::make_unique<test::TestWorld>(o);
    GameObject* g = (*w)->CreateGameObject("Video");
    player = g->AddComponent<VideoPlayer>();
    // Off, so that playback begins only where a test calls Play.
    player->playOnAwake = false;
    player->targetTexture = std::make_shared<RenderTexture>(32, 32);
    player->clip = (*w)->resources().Load<VideoClip>("videos/grey");
    (*w)->Get<VideoSupport>().Wait();  // its file is looked at off the frame
  }
  // Reads one byte of one pixel at the middle of the 32 by 32 texture, which is enough to tell a
  // picture of a single grey.
  int Shown() const { return int(player->targetTexture->GetPixel(16, 16) & 0xff); }
  void ExpectPicture(int i) const {
    EXPECT_NEAR(Shown(), test::LumaToRgb(test::TestVideoLuma(i)), 8) << "picture " << i;
  }
  // Declared before the world, so it is destroyed after it: the clip's directory outlives the
  // world that reads from it.
  test::TempDir dir;
  bool made = false;
  std::unique_ptr<test::TestWorld> w;
  VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, EveryPictureReachesTheTextureInStepWithTime) {
  ASSERT_TRUE(player->clip);
  EXPECT_EQ(player->clip->width(), 64);
  EXPECT_NEAR(player->clip->frameRate(), kFps, 1e-6);
  (*w)->time().SetTimeScale(0.5f);  // the video follows unscaled time
  player->Play();
  std::set<int> seen;
  for (int f = 0; f < 60 && player->isPlaying(); ++f) {
    w->Frames(1, 1.0 / 60.0);
    // The small addend keeps a time just under a boundary from counting as the picture before: 0.3
    // s stored a hair low still gives 3. The cap covers the step that ends the clip, where 0.8 s
    // would give 8 but picture 7 stays current.
    const int expected = std::min(kFrames - 1, int(std::floor(player->time() * kFps + 1e-6)));
    ASSERT_EQ(player->frame(), expected) << "at " << player->time() << " s";
    ExpectPicture(player->frame());
    seen.insert(player->frame());
  }
  EXPECT_EQ(seen.size(), size_t(kFrames));
  EXPECT_FALSE(player->isPlaying()) << "ends after its last picture";
  EXPECT_NEAR(player->time(), double(kFrames) / kFps, 1.0 / 60.0 + 1e-6);
}

TEST_F(VideoPlayerTest, StopRewindsPauseHoldsLoopWraps) {
  player->Play();
  w->Frames(1);
  w->Frames(30, 0.01);  // 0.3 s
  EXPECT_EQ(player->frame(), 3);
  player->Pause();
  w->Frames(20, 0.01);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 3);
  player->Play();
  w->Frames(10, 0.01);
  // The ten steps count in full, 0.3 s + 0.1 s = 0.4 s; resuming spends no frame at a standstill
  // as a fresh start does.
  EXPECT_EQ(player->frame(), 4) << "goes on from where it paused";

  player->Stop();
  EXPECT_EQ(player->frame(), -1);
  player->Play();
  w->Frames(1);
  EXPECT_EQ(player->frame(), 0);
  ExpectPicture(0);

  player->isLooping = true;
  w->Frames(85, 0.01);  // 0.85 s: past the end of the 0.8 s clip
  EXPECT_TRUE(player->isPlaying());
  // Wrapping carries the excess over: 0.85 s - 0.8 s leaves 0.05 s, inside picture 0.
  EXPECT_EQ(player->frame(), 0);
  ExpectPicture(0);
}

TEST_F(VideoPlayerTest, AHeldVideoWaitsAtItsFirstPictureAndGoesOnFromItWhenLetGo) {
  player->Play();
  player->Hold(true);
  w->Frames(50, 0.01);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  EXPECT_EQ(player->time(), 0.0);
  ExpectPicture(0);
  player->Hold(false);
  w->Frames(1, 0.01);
  EXPECT_EQ(player->time(), 0.0) << "the frame it is let go shows the first picture from its start";
  w->Frames(9, 0.01);
  EXPECT_EQ(player->frame(), 0) << "which lasts its whole tenth of a second";
  w->Frames(1, 0.01);
  EXPECT_EQ(player->frame(), 1);

  // Stop lets go: the next play runs at once.
  player->Hold(true);
  player->Stop();
  player->Play();
  w->Frames(21, 0.01);
  // The first of the 21 frames shows picture 0 at time zero and the other 20 add 0.2 s, which is
  // picture 2. A hold that outlived Stop would leave it at 0.
  EXPECT_EQ(player->frame(), 2);
}

TEST_F(VideoPlayerTest, ApplicationPauseHoldsTheVideo) {
  player->Play();
  w->Frames(21, 0.01);
  EXPECT_EQ(player->frame(), 2);
  (*w)->SetApplicationPaused(true);
  w->Frames(50, 0.01);
  EXPECT_EQ(player->frame(), 2);
  (*w)->SetApplicationPaused(false);
  w->Frames(10, 0.01);
  // Only the ten steps after the pause are added, 0.2 s + 0.1 s. Had the 0.5 s spent paused
  // counted, the clip would have reached its end.
  EXPECT_EQ(player->frame(), 3);
}

TEST_F(VideoPlayerTest, NoClipPlaysNothingQuietly) {
  player->clip.reset();
  player->Play();
  w->Frames(5);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), -1);
  EXPECT_TRUE((*w)->log().ErrorLines().empty());
}

TEST_F(VideoPlayerTest, PlayOnAwakeAndDeactivationAndDump) {
  GameObject* g = (*w)->CreateGameObject("Auto");
  // Inactive while it is set up, so the clip is already in place when activation starts playback.
  g->SetActive(false);
  auto* p = g->AddComponent<VideoPlayer>();
  p->clip = player->clip;
  g->SetActive(true);
  w->Frames(1);
  EXPECT_TRUE(p->isPlaying());
  Json d = DumpFields(w->world(), *p);
  EXPECT_EQ(d["clip"], "videos/grey");
  EXPECT_EQ(d["isPlaying"], true);
  EXPECT_EQ(d["frame"], 0);
  EXPECT_TRUE(d["targetTexture"].is_null());
  g->SetActive(false);
  EXPECT_FALSE(p->isPlaying());
  // Deactivation drops the picture at once, with no frame run in between.
  EXPECT_EQ(p->frame(), -1);
}

// A player on a closed screen shows nothing and spends nothing decoding.
TEST_F(VideoPlayerTest, AnInactiveObjectPlaysNothingAndDeactivationStops) {
  player->gameObject().SetActive(false);
  player->Play();
  w->Frames(5);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), -1);
  player->gameObject().SetActive(true);
  w->Frames(5);
  EXPECT_FALSE(player->isPlaying()) << "a play asked for while inactive is not kept";
  player->Play();
  w->Frames(1);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  player->gameObject().SetActive(false);
  EXPECT_FALSE(player->isPlaying());
  w->Frames(5);
  EXPECT_EQ(player->frame(), -1);
  EXPECT_TRUE((*w)->log().ErrorLines().empty());
}

}  // namespace
}  // namespace picturn
