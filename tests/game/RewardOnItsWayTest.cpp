// A reward whose media are still on their way (a web page's rewards arrive
// after the first frame): the solved picture celebrates with the finish
// sound and confetti until they come, then shows its reward; with them
// there, the reward keeps its second; and a picture that is gone waits for
// nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/media/VideoPlayer.h"
#include "game/PuzzleFixtures.h"
#include "game/motion/Confetti.h"

namespace picturn::test {
namespace {

namespace fs = std::filesystem;

// One puzzle the suite runs against: the name becomes the suffix of the test's name, and make
// builds a fresh World of that puzzle, so each test body runs once for the ring and once for the
// tile puzzle.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<PuzzleWorld>()> make;
};

class RewardOnItsWay : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    // The new World is built before the assignment destroys the old one, so when a test calls
    // SetUp again the two exist side by side for a moment.
    p_ = GetParam().make();
    // SetUp may run more than once on one fixture, and without this the paths of the earlier run
    // would be listed twice.
    coming_.clear();
    // Every reward file of the resource folder is still to come, as in a
    // page whose rewards package has not arrived.
    const fs::path root = p_->world().resources().root();
    for (const char* folder : {"videos", "audios", "videos_voices_es", "videos_voices_en"})
      for (const auto& entry : fs::directory_iterator(root / folder)) coming_.push_back(entry.path());
    for (const fs::path& file : coming_) p_->world().resources().ExpectFile(file);
  }
  // Reports the same paths that SetUp declared as expected, all in one go and without running a
  // frame; a test has to run frames afterwards before it looks for the reward.
  void Arrive() {
    for (const fs::path& file : coming_) p_->world().resources().FileArrived(file);
  }
  std::string Number() { return std::to_string(p_->flow().pictureNumber()); }
  // Gives null both when the object is not there and when it is inactive, so a null result means
  // that no confetti is on the screen, whichever the cause.
  Confetti* confetti() {
    GameObject* g = p_->world().Find("Canvas/" + p_->screen().name() + "/Confetti");
    return g && g->activeInHierarchy() ? g->GetComponent<Confetti>() : nullptr;
  }
  bool Raining() { return confetti() && confetti()->raining(); }
  // Pieces can still be falling after the rain has stopped, which is why this count is checked
  // apart from Raining. Without an active confetti object it is 0.
  int Falling() { return confetti() ? confetti()->piecesFalling() : 0; }
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  void ExpectNoErrors() { EXPECT_TRUE(p_->Errors().empty()) << p_->Errors().front(); }

  std::unique_ptr<PuzzleWorld> p_;
  std::vector<fs::path> coming_;
};

INSTANTIATE_TEST_SUITE_P(Puzzles, RewardOnItsWay,
                         testing::Values(Kind{"Ring", [] { return std::make_unique<RingPuzzle>(); }},
                                         Kind{"Tile", [] { return std::make_unique<TilePuzzle>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RewardOnItsWay, ASolvedPictureCelebratesUntilItsRewardArrivesThenShowsIt) {
  PuzzleWorld& p = *p_;
  p.Open();
  p.Frames(5);
  const std::string n = Number();
  EXPECT_EQ(p.flow().audioVideo, nullptr);
  EXPECT_EQ(confetti(), nullptr) << "no celebration before the picture is solved";
  p.Solve();
  EXPECT_EQ(p.Playing("sfx/finish"), 1) << "the finish sound at once, as ever";
  EXPECT_FALSE(p.flow().videoPlayer->isPlaying());
  EXPECT_TRUE(Raining());
  // Two seconds is well past the one second after which a reward with its media there would show,
  // so what holds the video back here is its missing files.
  p.Seconds(2.0);
  EXPECT_FALSE(p.VideoShown()) << "nothing to show yet";
  EXPECT_TRUE(Raining()) << "the celebration goes on while the reward is on its way";
  EXPECT_GT(Falling(), 10);
  ExpectNoErrors();

  Arrive();
  // Stops at the first frame that shows the video, so that frame() can still be 0 below; running a
  // fixed ten frames would let the clip move on.
  for (int i = 0; i < 10 && !p.VideoShown(); ++i) p.Frames(1);
  ASSERT_TRUE(p.VideoShown()) << "the reward shows once its media are in";
  const VideoPlayer& video = *p.flow().videoPlayer;
  EXPECT_TRUE(video.isPlaying());
  EXPECT_EQ(video.frame(), 0) << "from its first picture";
  EXPECT_EQ(p.Playing("audios/" + n), 1);
  EXPECT_EQ(p.Playing("videos_voices_es/" + n), 1);
  EXPECT_FALSE(Raining());
  p.Seconds(5.0);
  EXPECT_EQ(Falling(), 0) << "the last pieces fall off the screen";
  ExpectNoErrors();
}

TEST_P(RewardOnItsWay, MediaThatArriveWithinTheSecondShowTheRewardAtItsSecond) {
  PuzzleWorld& p = *p_;
  p.Open();
  p.Frames(5);
  const std::string n = Number();
  p.Solve();
  p.Seconds(0.5);
  Arrive();
  // 0.5 + 0.4 = 0.9 s after the solve, just short of the reward's second; the 0.15 s further down
  // makes it 1.05 s, just past it.
  p.Seconds(0.4);
  EXPECT_FALSE(p.VideoShown());
  EXPECT_TRUE(p.flow().videoPlayer->isPlaying()) << "started unseen once its clip is in";
  p.Seconds(0.15);
  EXPECT_TRUE(p.VideoShown());
  EXPECT_EQ(p.Playing("audios/" + n), 1);
  EXPECT_EQ(p.Playing("videos_voices_es/" + n), 1);
  ExpectNoErrors();
}

TEST_P(RewardOnItsWay, APictureLeftWhileItWaitsShowsNoRewardWhenItsMediaCome) {
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "next");
    // Each way out needs a World whose media are still to come, and the first pass has already let
    // them arrive in its own.
    SetUp();
    PuzzleWorld& p = *p_;
    p.Open();
    p.Frames(5);
    // Taken before the picture changes, so the sound checks below ask for the old picture's files
    // and not those of the one that follows it.
    const std::string n = Number();
    p.Solve();
    p.Seconds(1.5);
    if (leave) p.Leave();
    else p.flow().PressNextImage();
    EXPECT_EQ(Falling(), 0) << "the celebration goes with its picture";
    Arrive();
    p.Seconds(1.5);
    EXPECT_FALSE(p.VideoShown());
    EXPECT_EQ(p.Playing("audios/" + n), 0);
    EXPECT_EQ(p.Playing("videos_voices_es/" + n), 0);
    // Leaving brings the music back, while going on to the next picture keeps it off.
    EXPECT_EQ(p.MusicOn(), leave);
    if (!leave) {
      // The new picture plays and is rewarded as ever.
      EXPECT_NE(p.flow().audioVideo, nullptr);
      p.Solve();
      p.Seconds(1.05);
      EXPECT_TRUE(p.VideoShown());
      EXPECT_FALSE(Raining());
    }
    ExpectNoErrors();
  }
}

TEST_P(RewardOnItsWay, OnceTheyArriveThisPicturesAndTheNextOnesRewardsAreLoadedAhead) {
  PuzzleWorld& p = *p_;
  p.Open();
  p.Frames(10);
  ASSERT_NE(p.flow().prepared(), nullptr);
  // The picture is decoded off the frame, in its own time.
  for (int i = 0; i < 300 && !p.flow().prepared()->boardPrepared; ++i) {
    // The decoding takes real time, which frames alone do not give it. The loop sleeps 5 ms and
    // then runs a frame, at most 300 times, so it gives up after about 1.5 s of sleeping.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p.Frames(1);
  }
  EXPECT_TRUE(p.flow().prepared()->boardPrepared) << "the next picture's board does not wait for its reward";
  EXPECT_EQ(p.flow().prepared()->video, nullptr);
  Arrive();
  p.Frames(8);
  EXPECT_NE(p.flow().audioVideo, nullptr);
  EXPECT_NE(p.flow().voiceVideo, nullptr);
  EXPECT_NE(p.flow().videoPlayer->clip, nullptr);
  // Asked for anew after the frames, and not kept from before the arrival, so the check looks at
  // what is prepared now.
  const PictureMedia* next = p.flow().prepared();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->video && next->sound && next->voice) << "the next picture's reward, ahead of its set-up";
  ExpectNoErrors();
}

TEST_P(RewardOnItsWay, WithItsMediaThereASolvedPictureHasNoConfetti) {
  PuzzleWorld& p = *p_;
  // The media arrive before the screen opens, so at the solve there is nothing left to wait for.
  Arrive();
  p.Open();
  p.Frames(5);
  p.Solve();
  p.Seconds(1.05);
  EXPECT_TRUE(p.VideoShown());
  EXPECT_EQ(confetti(), nullptr);
}

}  // namespace
}  // namespace picturn::test
