// The video module opened late and off the frame, and the game without it:
// one clear line in the log, clips that load unseen, players that end at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/media/RenderTexture.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// A named pipe standing in for a file that takes its time: whoever opens it
// to read gets its bytes only when the test gives them. Held open for
// writing, opening it to read does not wait (the resource folder opens it
// to see that it can be read); not held, opening it waits for Give.
class SlowFile {
 public:
  SlowFile(const std::filesystem::path& file, bool held) : file_(file), held_(held) {
    std::filesystem::create_directories(file.parent_path());
    made_ = mkfifo(file.c_str(), 0600) == 0;
    if (made_ && held) fd_ = open(file.c_str(), O_RDWR | O_NONBLOCK);
  }
  ~SlowFile() { Give({}); }
  bool made() const { return made_ && (fd_ >= 0 || !held_); }
  // Waits for the reader to open the file, writes the bytes and ends the
  // file. A reader that never comes is given up after a few seconds.
  void Give(const std::vector<char>& bytes) {
    if (!made_ || given_) return;
    given_ = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    if (held_) {
      // The reader's end shows among the process's open files beside ours.
      while (Openers() < 2 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      // Opening to write without waiting works once a reader waits in its open.
      while ((fd_ = open(file_.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd_ < 0) return;
    for (size_t at = 0; at < bytes.size() && std::chrono::steady_clock::now() < giveUp;) {
      const ssize_t n = write(fd_, bytes.data() + at, bytes.size() - at);
      if (n > 0) at += size_t(n);
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd_);
    fd_ = -1;
  }

 private:
  int Openers() const {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec))
      n += std::filesystem::read_symlink(e.path(), ec) == file_;
    return n;
  }
  std::filesystem::path file_;
  bool held_;
  bool made_ = false, given_ = false;
  int fd_ = -1;
};

TEST(VideoModule, TheGamesOwnOpensAndDecodesARewardVideo) {
  const VideoModule& module = VideoModule::Default();
  ASSERT_NE(module.api(), nullptr) << module.file() << ": " << module.problem();
  test::TestWorld w(test::TestOptions());
  const auto clip = w->resources().Load<VideoClip>("videos/1");
  ASSERT_TRUE(clip);
  w->Get<VideoSupport>().Wait();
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

TEST(VideoModule, WhileTheModuleOpensNoFrameWaitsAndAPlayerWaitsForItsClip) {
  test::TempDir dir;
  SlowFile module(dir / "slow.so", false);  // it turns out to be empty: no library
  ASSERT_TRUE(module.made());
  WorldOptions o = test::TestOptions();
  o.videoModule = dir / "slow.so";
  test::TestWorld w(o);
  w.waitForVideo = false;
  GameObject* g = w->CreateGameObject("Video");
  auto* player = g->AddComponent<VideoPlayer>();
  player->playOnAwake = false;
  player->targetTexture = std::make_shared<RenderTexture>(32, 32);
  player->clip = w->resources().Load<VideoClip>("videos/1");
  ASSERT_TRUE(player->clip);
  player->Play();
  w.Frames(30);
  EXPECT_TRUE(player->clip->checking()) << "the module is still opening, and the frames went on";
  EXPECT_TRUE(player->isPlaying()) << "started, it waits for its clip";
  EXPECT_EQ(player->frame(), -1);
  EXPECT_TRUE(w->log().ErrorLines().empty());

  module.Give({});
  w->Get<VideoSupport>().Wait();
  w.Frames(2);
  EXPECT_EQ(player->clip->state(), VideoClip::State::Unseen);
  EXPECT_FALSE(player->isPlaying()) << "without the module the video is over";
  const auto& errors = w->log().ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("slow.so"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("without video"), std::string::npos) << errors[0];
}

TEST(VideoModule, AClipStillBeingLookedAtPlaysFromItsFirstPictureOnceItIsThere) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(test::WriteTestVideo(dir / "grey.webm", 64, 64, 8, 10, error)) << error;
  test::TestWorld w;
  GameObject* g = w->CreateGameObject("Video");
  auto* player = g->AddComponent<VideoPlayer>();
  player->playOnAwake = false;
  player->targetTexture = std::make_shared<RenderTexture>(32, 32);
  // As the video support hands it out while the worker looks at its file.
  const auto clip = std::make_shared<VideoClip>(dir / "grey.webm");
  player->clip = clip;
  player->Play();
  w.Frames(20);
  EXPECT_TRUE(player->isPlaying()) << "started, it waits for its clip";
  EXPECT_EQ(clip->width(), 0) << "its facts come with the look";
  EXPECT_EQ(player->frame(), -1);
  EXPECT_EQ(player->time(), 0.0) << "its time starts with its first picture";

  // The look is done: the decoder that did it, its first picture decoded.
  std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(dir / "grey.webm", error);
  ASSERT_TRUE(decoder) << error;
  ASSERT_TRUE(decoder->Next(error)) << error;
  clip->Settle(VideoClip::State::Ready, std::move(decoder));
  EXPECT_EQ(clip->width(), 64);
  w.Frames(1);
  EXPECT_EQ(player->frame(), 0);
  EXPECT_EQ(clip->TakeDecoder(), nullptr) << "the player took the clip's decoder";
  w.Frames(30, 0.01);
  EXPECT_EQ(player->frame(), 3) << "in step with time from its first picture";
  EXPECT_TRUE(w->log().ErrorLines().empty()) << w->log().ErrorLines().front();
}

}  // namespace
}  // namespace picturn
