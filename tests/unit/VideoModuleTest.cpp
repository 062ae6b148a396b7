// The video module opened late, and the game without it: one clear line in
// the log, clips that load unseen, players that end at once.
#include <gtest/gtest.h>

#include "platform/media/VideoClip.h"
#include "platform/media/VideoModule.h"
#include "platform/media/VideoPlayer.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// The width is the proof that the module was really used, since a clip loaded without one reads as
// width 0, as the next test shows. The module is asserted first so that a failure prints its file
// and problem.
TEST(VideoModule, TheGamesOwnOpensAndDecodesARewardVideo) {
  const VideoModule& module = VideoModule::Default();
  ASSERT_NE(module.api(), nullptr) << module.file() << ": " << module.problem();
  test::TestWorld w(test::TestOptions());
  const auto clip = w->resources().Load<VideoClip>("videos/1");
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->width(), 0);
  EXPECT_TRUE(w->log().ErrorLines().empty());
}

// Each way of failing gets a world of its own, so its error lines are counted from zero. Clips
// still load, with width 0, and Play leaves the player stopped at frame -1.
TEST(VideoModule, AMissingOrBrokenOneIsOneLineAndEveryVideoEndsAtOnce) {
  test::TempDir dir;
  // Seeded noise, the same bytes on every run, under a library's file name.
  test::WriteBytes(dir / "garbage.so", test::Garbage(4000));
  const struct {
    const char* name;
    std::filesystem::path file;
    const char* why;  // part of the line
  } cases[] = {
      {"missing", dir / "absent.so", "absent.so"},
      {"not a library", dir / "garbage.so", "garbage.so"},
      {"another version", PICTURN_OLD_VIDEO_MODULE, "another version of the game"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o = test::TestOptions();
    o.videoModule = c.file;
    test::TestWorld w(o);
    GameObject* g = w->CreateGameObject("Video");
    auto* player = g->AddComponent<VideoPlayer>();
    // Playback must begin only at the Play call below, once a clip is set.
    player->playOnAwake = false;
    player->targetTexture = std::make_shared<RenderTexture>(32, 32);
    // Two different clips show that the error is reported once for the world and not once for each
    // video.
    for (const char* video : {"videos/1", "videos/2"}) {
      player->clip = w->resources().Load<VideoClip>(video);
      ASSERT_TRUE(player->clip) << "a clip loads unseen, so that nothing else reports it";
      EXPECT_EQ(player->clip->width(), 0);
      player->Play();
      w.Frames(3);
      EXPECT_FALSE(player->isPlaying()) << video << " is over before it starts";
      EXPECT_EQ(player->frame(), -1);
    }
    const auto& errors = w->log().ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << "one line, however many videos";
    // The line must name the video module, carry the cause for this row and say that the game goes
    // on without video.
    EXPECT_NE(errors[0].find("video module"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("without video"), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace picturn
