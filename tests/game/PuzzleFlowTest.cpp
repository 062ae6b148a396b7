// What both puzzle screens share, run on each: the cycles of fifteen
// pictures, the media of a picture by language, the reward one second after
// a solved picture, the next picture, the help zoom, the music, and pictures
// that cannot be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "engine/media/AudioSource.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "game/PuzzleFixtures.h"
#include "game/motion/UIScaleTween.h"

namespace picturn::test {
namespace {

PuzzleOptions InLanguage(const std::string& language) {
  PuzzleOptions o;
  o.language = language;
  return o;
}

// One row of the parameter table. `first` is the lowest of the puzzle's fifteen picture numbers,
// and `make` builds a fresh world behind the PuzzleWorld base, so every test body below is written
// once and runs on both puzzles.
struct Kind {
  const char* name;
  int32_t first;
  std::function<std::unique_ptr<PuzzleWorld>(const PuzzleOptions&)> make;
};

class PuzzleFlow : public testing::TestWithParam<Kind> {
 protected:
  std::unique_ptr<PuzzleWorld> Make(const PuzzleOptions& o = {}) { return GetParam().make(o); }
  int32_t first() const { return GetParam().first; }
  // Fifteen numbers from first() on: 16 to 30 for Ring, 1 to 15 for Tile. A set, so that
  // comparisons ignore the order in which pictures were served.
  std::set<int32_t> Range() const {
    std::set<int32_t> r;
    for (int32_t n = first(); n < first() + 15; ++n) r.insert(n);
    return r;
  }
};

// The last lambda turns the row's name into the suffix of the test name, so names must be unique
// and hold nothing but letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Puzzles, PuzzleFlow,
    testing::Values(Kind{"Ring", 16, [](const PuzzleOptions& o) { return std::make_unique<RingPuzzle>(o); }},
                    Kind{"Tile", 1, [](const PuzzleOptions& o) { return std::make_unique<TilePuzzle>(o); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PuzzleFlow, OpeningServesTheFirstOfAShuffledCycleAndTheSixteenthPictureStartsTheNext) {
  auto p = Make();
  p->Open();
  PuzzleScreen& flow = p->flow();
  // Opening draws one number out of the fifteen for the board, which leaves 14. Putting it back
  // must give the whole range; a number drawn twice would leave the set short.
  EXPECT_EQ(flow.list.size(), 14u);
  std::set<int32_t> cycle(flow.list.begin(), flow.list.end());
  cycle.insert(flow.pictureNumber());
  EXPECT_EQ(cycle, Range());
  std::vector<int32_t> sorted = flow.list;
  std::sort(sorted.begin(), sorted.end());
  // This holds for the fixed default seed. A changed seed or shuffle could in principle give the
  // sorted order and fail here without any fault.
  EXPECT_NE(sorted, flow.list) << "the cycle is shuffled";

  // Each number once per cycle, over two cycles and the start of a third.
  std::vector<int32_t> served = {flow.pictureNumber()};
  // Open served the first picture and thirty presses serve thirty more. At i == 15 the sixteenth
  // picture finds the list used up: fifteen numbers are dealt again and one is taken at once, so
  // 14 remain.
  for (int i = 1; i < 31; ++i) {
    flow.PressNextImage();
    if (i % 3 == 0) p->Frames(4);  // now and then with the next picture prepared ahead
    served.push_back(flow.pictureNumber());
    if (i == 15) {
      EXPECT_EQ(flow.list.size(), 14u) << "the sixteenth picture began a new cycle";
    }
  }
  // The slices are served[0..14] and served[15..29]. The last entry, index 30, opens the third
  // cycle and can only be checked for lying in the range.
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(std::set<int32_t>(served.begin() + 15 * c, served.begin() + 15 * (c + 1)), Range()) << "cycle " << c;
  EXPECT_TRUE(Range().count(served.back()));
  EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();
}

TEST_P(PuzzleFlow, TheSameSeedShowsTheSamePicturesAndTheSameBoard) {
  auto a = Make(), b = Make();
  a->Open();
  b->Open();
  EXPECT_EQ(a->flow().list, b->flow().list);
  EXPECT_EQ(a->flow().pictureNumber(), b->flow().pictureNumber());
  // The first two worlds share the default seed; this one differs in the seed alone, so a
  // different list shows that the order really comes from it.
  auto c = Make([] {
    PuzzleOptions o;
    o.seed = 777;
    return o;
  }());
  c->Open();
  EXPECT_NE(a->flow().list, c->flow().list);
}

TEST_P(PuzzleFlow, AShuffleOfNoneOrOneNumberLeavesTheListAsItIs) {
  auto p = Make();
  std::vector<int32_t> none, one = {7};
  // Comparing addresses shows that ListShuffle works in place and returns the very list it was
  // given, not a copy. The screen need not be open for it.
  EXPECT_EQ(&p->flow().ListShuffle(none), &none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(p->flow().ListShuffle(one), std::vector<int32_t>{7});
}

TEST_P(PuzzleFlow, MediaComeByPictureNumberAndTheLanguageChosenOnTheMenuCountsFromTheNextPicture) {
  for (const char* stored : {"en", "es", ""}) {
    auto p = Make(InLanguage(stored));
    p->Open();
    p->Frames(3);  // the reward's media, one a frame
    PuzzleScreen& flow = p->flow();
    const std::string n = std::to_string(flow.pictureNumber());
    const std::string language = *stored ? stored : "es";
    EXPECT_EQ(flow.voiceVideo->path(), "videos_voices_" + language + "/" + n);
    EXPECT_EQ(flow.audioVideo->path(), "audios/" + n);
    EXPECT_EQ(flow.videoPlayer->clip->path(), "videos/" + n);
    EXPECT_EQ(flow.picture()->path(), "puzzles/" + n);
    const Image* solution = flow.solution->GetComponent<Image>();
    EXPECT_EQ(solution->sprite->texture(), flow.picture());
    EXPECT_EQ(static_cast<RectTransform&>(flow.solution->transform()).rect().width, 1024.0f);
  }

  auto p = Make(InLanguage("en"));
  p->Open();
  p->Frames(8);  // the next picture is prepared ahead, in English
  p->world().prefs().SetString("language", "es");
  p->flow().PressNextImage();
  p->Frames(1);  // its voice again, in Spanish
  ASSERT_NE(p->flow().voiceVideo, nullptr);
  EXPECT_EQ(p->flow().voiceVideo->path(), "videos_voices_es/" + std::to_string(p->flow().pictureNumber()));
}

TEST_P(PuzzleFlow, ASolvedPictureSoundsAtOnceAndShowsItsVideoWithItsSoundsOneSecondLater) {
  auto p = Make();
  p->Open();
  p->Frames(2);
  // Taken before the solve, because the sounds are looked up by the number of the solved picture
  // and PressNextImage changes pictureNumber().
  const std::string n = std::to_string(p->flow().pictureNumber());
  EXPECT_FALSE(p->MusicOn());
  p->Solve();
  EXPECT_EQ(p->Playing("sfx/finish"), 1);
  EXPECT_TRUE(p->flow().videoPlayer->isPlaying()) << "the video starts unseen";
  EXPECT_FALSE(p->VideoShown());
  // The waits stay clear of the one-second mark on both sides: 0.9 s is just before it, and 0.9 +
  // 0.15 = 1.05 s just after. Time moves in whole frames, so a check at exactly 1 s would be
  // fragile.
  p->Seconds(0.9);
  EXPECT_FALSE(p->VideoShown());
  EXPECT_EQ(p->Playing("audios/" + n), 0);
  p->Seconds(0.15);
  EXPECT_TRUE(p->VideoShown());
  EXPECT_EQ(p->Playing("audios/" + n), 1);
  EXPECT_EQ(p->Playing("videos_voices_es/" + n), 1);

  // The next picture hides and stops the reward.
  p->flow().PressNextImage();
  EXPECT_FALSE(p->VideoShown());
  EXPECT_FALSE(p->flow().videoPlayer->isPlaying());
  EXPECT_NE(std::to_string(p->flow().pictureNumber()), n);
  // Open drew one number and the press another: 15 - 2 = 13.
  EXPECT_EQ(p->flow().list.size(), 13u);
}

// The video is started with the finish sound, unseen, but waits at its
// first picture for its surface: the child sees the burst it opens with.
TEST_P(PuzzleFlow, TheRewardVideoShowsFromItsFirstPictureWhenItsSurfaceShows) {
  auto p = Make();
  p->Open();
  p->Frames(3);
  p->Solve();
  const VideoPlayer& video = *p->flow().videoPlayer;
  EXPECT_TRUE(video.isPlaying());
  int waited = 0;
  for (; waited < 70 && !p->VideoShown(); ++waited) {
    EXPECT_LE(video.frame(), 0) << "frame " << waited << " of the second unseen";
    EXPECT_EQ(video.time(), 0.0);
    p->Frames(1);
  }
  ASSERT_TRUE(p->VideoShown());
  EXPECT_EQ(video.frame(), 0) << "the first picture on screen";
  EXPECT_EQ(video.time(), 0.0);
  p->Seconds(0.5);
  EXPECT_NEAR(video.time(), 0.5, 1.0 / 60.0 + 1e-6) << "then it plays on in step with time";
  EXPECT_GT(video.frame(), 0);
}

// The reward's spoken line plays as a voice, and its jingle, started with
// it, sounds under it from the start.
TEST_P(PuzzleFlow, TheRewardsJingleSoundsUnderItsSpokenLine) {
  auto p = Make();
  p->Open();
  p->Frames(2);
  const std::string n = std::to_string(p->flow().pictureNumber());
  p->Solve();
  p->Seconds(1.05);
  ASSERT_TRUE(p->VideoShown());
  const AudioSource* line = nullptr;
  const AudioSource* jingle = nullptr;
  for (int i = 1; i <= 5; ++i) {
    const AudioSource* a = p->Find("Sound/Channel" + std::to_string(i))->GetComponent<AudioSource>();
    if (!a->isPlaying() || !a->clip) continue;
    if (a->clip->path() == "videos_voices_es/" + n) line = a;
    if (a->clip->path() == "audios/" + n) jingle = a;
  }
  ASSERT_TRUE(line && jingle);
  EXPECT_TRUE(line->voice);
  EXPECT_FALSE(jingle->voice);
  EXPECT_FLOAT_EQ(line->heardVolume(), line->volume);
  EXPECT_LE(jingle->heardVolume(), jingle->volume * 0.25f) << "at least 12 dB down";
}

TEST_P(PuzzleFlow, WithoutTheVideoModuleTheRewardGoesOnAsIfItsVideoHadEnded) {
  PuzzleOptions o;
  // A path that leads nowhere makes loading the module fail, while the sounds and the timing of
  // the reward have to stay as in the test above.
  o.videoModule = "/nonexistent/picturn-video.so";
  auto p = Make(o);
  p->Open();
  p->Frames(2);
  const std::string n = std::to_string(p->flow().pictureNumber());
  p->Solve();
  EXPECT_EQ(p->Playing("sfx/finish"), 1);
  EXPECT_FALSE(p->flow().videoPlayer->isPlaying());
  p->Seconds(1.05);
  EXPECT_TRUE(p->VideoShown());
  EXPECT_EQ(p->Playing("audios/" + n), 1);
  EXPECT_EQ(p->Playing("videos_voices_es/" + n), 1);
  p->flow().PressNextImage();
  p->Frames(2);
  EXPECT_NE(std::to_string(p->flow().pictureNumber()), n);
  const auto& errors = p->world().log().ErrorLines();
  // Two pictures were set up and one reward ran, yet the failure is logged a single time. ASSERT
  // rather than EXPECT, since the next line reads errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("video module"), std::string::npos) << errors[0];
}

TEST_P(PuzzleFlow, ARewardStillDueIsWithdrawnWhenTheNextPictureComesOrTheScreenIsLeft) {
  for (const bool leave : {false, true}) {
    auto p = Make();
    p->Open();
    const std::string n = std::to_string(p->flow().pictureNumber());
    p->Solve();
    // Half a second in, the reward is still due. The further second below brings the time to 1.5
    // s, past the moment it would have come, so a reward that was not withdrawn would show up.
    p->Seconds(0.5);
    if (leave) p->Leave();
    else p->flow().PressNextImage();
    p->Seconds(1.0);
    EXPECT_FALSE(p->VideoShown()) << (leave ? "left" : "next");
    EXPECT_EQ(p->Playing("audios/" + n), 0) << (leave ? "left" : "next");
    EXPECT_EQ(p->Playing("videos_voices_es/" + n), 0) << (leave ? "left" : "next");
    // Leaving brings the music back; going on to the next picture keeps the screen open and
    // therefore silent.
    EXPECT_EQ(p->MusicOn(), leave);
  }
}

TEST_P(PuzzleFlow, TheRewardsSoundsStopWithItWhenTheScreenIsLeftOrTheNextPictureComes) {
  // Back to the menu (or on to the next picture) while the reward plays: its
  // video sound and spoken line must not go on over what comes next.
  for (const bool leave : {true, false}) {
    auto p = Make();
    p->Open();
    const std::string n = std::to_string(p->flow().pictureNumber());
    p->Solve();
    p->Seconds(1.2);
    // Proves the reward was really sounding. Without this the zero counts below would also pass if
    // it had never begun.
    ASSERT_EQ(p->Playing("audios/" + n), 1);
    if (leave) p->Leave();
    else p->flow().PressNextImage();
    p->Frames(1);
    EXPECT_EQ(p->Playing("audios/" + n), 0) << (leave ? "left" : "next");
    EXPECT_EQ(p->Playing("videos_voices_es/" + n), 0) << (leave ? "left" : "next");
  }
}

TEST_P(PuzzleFlow, TheMusicIsSilentWhileTheScreenIsOpenAndReopeningStartsAFreshCycle) {
  auto p = Make();
  EXPECT_TRUE(p->MusicOn());
  p->Open();
  EXPECT_FALSE(p->MusicOn());
  for (int i = 0; i < 5; ++i) p->flow().PressNextImage();
  // 14 after opening, less five presses, is 9. Reopening below must drop these nine and deal a
  // full cycle, not carry on with them.
  EXPECT_EQ(p->flow().list.size(), 9u);
  p->Leave();
  p->Frames(1);
  EXPECT_TRUE(p->MusicOn());
  p->Open();
  EXPECT_FALSE(p->MusicOn());
  EXPECT_EQ(p->flow().list.size(), 14u);
}

TEST_P(PuzzleFlow, HelpZoomsTheSolutionPictureWhileHeldAndAReleaseAloneDoesNothing) {
  auto p = Make();
  p->Open();
  p->Frames(1);
  Transform& solution = p->flow().solution->transform();
  // No press came before, so this release must not start a shrink; the scale stays at its resting
  // 0.25.
  p->flow().ReleaseHelp();
  p->Seconds(0.6);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.25f);
  p->flow().PressHelp();
  p->Seconds(0.6);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.5f);
  p->flow().PressHelp();  // still held: nothing more
  p->flow().ReleaseHelp();
  // Caught in the middle of the shrink, between 0.5 and 0.25. The two waits add up to 0.6 s, the
  // time that was also enough for the growth.
  p->Seconds(0.25);
  EXPECT_LT(solution.localScale().x, 0.5f);
  EXPECT_GT(solution.localScale().x, 0.25f);
  p->Seconds(0.35);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.25f);
}

// A small child taps where a grown-up would hold: a tap on help shows the
// whole picture for about two seconds.
TEST_P(PuzzleFlow, ATapOnHelpKeepsTheSolutionPictureZoomedForAboutTwoSeconds) {
  auto p = Make();
  p->Open();
  p->Frames(1);
  const Transform& solution = p->flow().solution->transform();
  const auto tap = [&] {
    p->flow().PressHelp();
    p->Frames(2);
    p->flow().ReleaseHelp();
  };
  tap();
  p->Seconds(1.5);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.5f) << "still zoomed after the tap";
  tap();  // a second press while zoomed does nothing
  p->Seconds(0.55);
  EXPECT_LT(solution.localScale().x, 0.5f) << "two seconds after the first tap it zooms out";
  EXPECT_GT(solution.localScale().x, 0.25f);
  p->Seconds(0.5);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.25f);

  // A finger that comes back and holds keeps it zoomed past the tap's time.
  tap();
  p->Seconds(1.0);
  p->flow().PressHelp();
  p->Seconds(2.0);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.5f) << "held";
  p->flow().ReleaseHelp();
  p->Seconds(0.6);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.25f) << "let go after the tap's time: out at once";

  // Left in the middle of a tap's zoom, the screen opens at rest and a tap
  // there counts afresh.
  tap();
  p->Leave();
  p->Frames(1);
  p->Open();
  p->Seconds(0.6);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.25f);
  tap();
  p->Seconds(1.5);
  EXPECT_FLOAT_EQ(solution.localScale().x, 0.5f);
}

TEST_P(PuzzleFlow, APictureThatCannotBeLoadedIsLoggedOnceAndTheNextOneIsServed) {
  PuzzleOptions o;
  // The bad pictures are 18 and 21 for Ring, 3 and 6 for Tile: one file is absent, the other is
  // there but cannot be decoded.
  o.pictures = {{first() + 2, PictureFile::Missing}, {first() + 5, PictureFile::Garbage}};
  auto p = Make(o);
  p->Open();
  std::set<int32_t> served;
  // Thirteen pictures can be served in a cycle, so forty of them need more than three cycles. A
  // bad number is passed over within the same press, which is why a picture must be there on every
  // round.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(p->flow().picture()) << "picture " << i;
    served.insert(p->flow().pictureNumber());
    p->flow().PressNextImage();
    if (i % 4 == 0) p->Frames(4);
  }
  std::set<int32_t> loadable = Range();
  loadable.erase(first() + 2);
  loadable.erase(first() + 5);
  EXPECT_EQ(served, loadable);
  for (int32_t bad : {first() + 2, first() + 5}) {
    // The quotes belong to the search text: the closing one keeps a number from also matching a
    // longer one that begins with the same digits.
    const std::string path = "\"puzzles/" + std::to_string(bad) + "\"";
    EXPECT_EQ(p->ErrorsMentioning("the picture " + path + " cannot be loaded; the next picture is served"), 1);
    EXPECT_EQ(p->ErrorsMentioning(path), 2) << "the game's line and the loader's, once each in two cycles";
  }
}

// Pictures still on their way (a web page's arrive after the first frame)
// are passed over, keeping their places in the cycle; a screen opened before
// any has come waits, without an error, and sets up the first that comes.
TEST_P(PuzzleFlow, PicturesOnTheirWayArePassedOverKeepingTheirPlacesUntilTheyCome) {
  auto p = Make();
  Resources& resources = p->world().resources();
  const auto file = [](Resources& r, int32_t n) { return r.root() / ("puzzles/" + std::to_string(n) + ".png"); };
  const std::set<int32_t> here = {first() + 3, first() + 7};
  for (int32_t n : Range())
    if (!here.count(n)) resources.ExpectFile(file(resources, n));
  p->Open();
  std::set<int32_t> served = {p->flow().pictureNumber()};
  p->flow().PressNextImage();
  served.insert(p->flow().pictureNumber());
  EXPECT_EQ(served, here);
  EXPECT_EQ(p->flow().list.size(), 13u) << "the others wait in the cycle";

  for (int32_t n : Range()) resources.FileArrived(file(resources, n));
  for (int i = 2; i < 15; ++i) {
    p->flow().PressNextImage();
    served.insert(p->flow().pictureNumber());
  }
  EXPECT_EQ(served, Range()) << "one cycle, every picture once";
  EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();

  auto q = Make();
  Resources& later = q->world().resources();
  for (int32_t n : Range()) later.ExpectFile(file(later, n));
  q->Open();
  q->Frames(3);
  EXPECT_EQ(q->flow().pictureNumber(), 0) << "nothing to show yet";
  later.FileArrived(file(later, first() + 9));
  q->Frames(2);
  EXPECT_EQ(q->flow().pictureNumber(), first() + 9);
  EXPECT_TRUE(q->flow().picture());
  EXPECT_TRUE(q->Errors().empty()) << q->Errors().front();
}

TEST_P(PuzzleFlow, WithNoPictureAtAllTheScreenStaysEmptyAndSaysSoOnce) {
  auto p = Make([] {
    PuzzleOptions o;
    o.allPictures = PictureFile::Missing;
    return o;
  }());
  p->Open();
  p->Frames(3);
  p->flow().PressNextImage();
  p->flow().PressNextImage();
  // 0 lies outside both ranges and means that no picture is set. Opening and two presses all fail,
  // but the message is logged once.
  EXPECT_EQ(p->flow().pictureNumber(), 0);
  EXPECT_EQ(p->ErrorsMentioning("can be loaded; the board stays empty"), 1);
  p->Leave();
  EXPECT_TRUE(p->MusicOn());
}

TEST_P(PuzzleFlow, AnAbsentSpokenLineOrVideoLeavesTheRewardSilentButItStillShows) {
  auto p = Make(InLanguage("fr"));  // no spoken lines in that language
  p->Open();
  EXPECT_EQ(p->flow().voiceVideo, nullptr);
  p->Solve();
  p->Seconds(1.05);
  EXPECT_TRUE(p->VideoShown());
  // Only the spoken line is missing here; the sound of the picture still plays.
  EXPECT_EQ(p->Playing("audios/" + std::to_string(p->flow().pictureNumber())), 1);
}

// The opening shows the picture at once; the reward's video, sound and voice
// follow one a frame, and only then is the next picture prepared, one step a
// frame too.
TEST_P(PuzzleFlow, TheNextPictureIsPreparedAheadOneStepAFrameAndTheSetUpTakesIt) {
  auto p = Make();
  p->Open();
  EXPECT_EQ(p->flow().prepared(), nullptr);
  EXPECT_EQ(p->flow().audioVideo, nullptr) << "the opening does not wait for the reward's media";
  p->Frames(2);
  EXPECT_EQ(p->flow().audioVideo, nullptr);
  p->Frames(1);
  EXPECT_NE(p->flow().audioVideo, nullptr) << "video, sound and voice in three frames";
  EXPECT_NE(p->flow().voiceVideo, nullptr);
  EXPECT_EQ(p->flow().prepared(), nullptr);
  p->Frames(1);
  ASSERT_NE(p->flow().prepared(), nullptr);
  EXPECT_EQ(p->flow().prepared()->number, p->flow().list.front());
  // The picture is decoded off the frame, in its own time.
  for (int i = 0; i < 300 && !p->flow().prepared()->boardPrepared; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p->Frames(1);
  }
  const PictureMedia* next = p->flow().prepared();
  EXPECT_TRUE(next->picture && next->video && next->sound && next->voice && next->boardPrepared);
  const std::shared_ptr<Texture> picture = next->picture;
  const std::shared_ptr<AudioClip> sound = next->sound;
  p->flow().PressNextImage();
  EXPECT_EQ(p->flow().picture(), picture) << "the set-up takes what was prepared";
  EXPECT_EQ(p->flow().audioVideo, sound);
  EXPECT_EQ(p->flow().list.size(), 13u);
}

// Nothing draws a closed screen: the renderer lets go of its picture and
// tiles, and tiles cut ahead for a next picture go (the next opening picks
// its pictures afresh). Opened again, it builds a board of its own.
TEST_P(PuzzleFlow, AClosedScreenLetsGoOfWhatOnlyItsBoardsDrawingNeeds) {
  auto p = Make();
  p->Open();
  for (int i = 0; i < 300 && !(p->flow().prepared() && p->flow().prepared()->boardPrepared); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p->Frames(1);
  }
  ASSERT_TRUE(p->flow().prepared() && p->flow().prepared()->boardPrepared);
  auto* square = dynamic_cast<SquarePuzzle*>(&p->flow());
  if (square) {
    EXPECT_EQ(square->tileTexturesPrepared(), 9);
  }
  // Drawn, as a frame would.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(r);
  const std::shared_ptr<Texture> picture = p->flow().picture();
  ASSERT_TRUE(picture && picture->GetSdlTexture(r));
  const std::vector<std::shared_ptr<Texture>> tiles =
      square ? square->listTexture : std::vector<std::shared_ptr<Texture>>{};
  for (const std::shared_ptr<Texture>& tile : tiles) ASSERT_TRUE(tile->GetSdlTexture(r));

  p->Leave();
  p->Frames(1);
  EXPECT_FALSE(picture->heldByRenderer());
  for (const std::shared_ptr<Texture>& tile : tiles) EXPECT_FALSE(tile->heldByRenderer());
  if (square) {
    EXPECT_EQ(square->tileTexturesPrepared(), 0);
  }

  p->Open();
  ASSERT_TRUE(p->flow().picture());
  EXPECT_TRUE(p->flow().picture()->GetSdlTexture(r)) << "the new board draws";
  if (square) {
    EXPECT_EQ(square->listTexture.size(), 9u);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace picturn::test
