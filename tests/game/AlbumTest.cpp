// The album screen on a small World: the stickers it shows for what the
// preferences hold, its two pages, a solved picture's reward played again, an
// outline's wiggle, and the album kept across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Sprite.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/Album.h"
#include "game/puzzles/StickerBook.h"
#include "support/RunGame.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

namespace fs = std::filesystem;

// The album as the game's scene builds it, on a 1280 x 720 canvas drawn one to one.
std::string AlbumScene() {
  // The album object starts inactive, so a test can store preferences and look at the world before
  // anything opens; Open() activates it. The player sits on the same object as the album with
  // playOnAwake off, so opening alone plays no video. The Video child covers the stickers only
  // during a reward, and its own button is wired to Album.EndReplay, which the test of an early
  // end relies on.
  return R"({"objects": [)" + SoundChannelsJson() + R"(,
    {"name": "Canvas", "transform": {"type": "RectTransform", "sizeDelta": [1280, 720]},
     "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
     "children": [{"name": "Album", "active": false,
       "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "Album", "stickerToInstantiate": "Canvas/Album/Stickers/Sticker",
                       "previousPage": "Canvas/Album/Previous", "nextPage": "Canvas/Album/Next",
                       "book": "Canvas/Album/Book", "bookTall": "Canvas/Album/BookTall",
                       "bookPicture": "menu/album_page", "bookTallPicture": "menu/album_page_tall",
                       "videoPlayer": "Canvas/Album", "rawImageVideo": "Canvas/Album/Video",
                       "soundManager": "Sound", "voiceOpen_es": "menu/album_es", "voiceOpen_en": "menu/album_en"},
                      {"type": "VideoPlayer", "targetTexture": "video/album_reward", "playOnAwake": false}],
       "children": [
         {"name": "Book", "transform": {"type": "RectTransform", "sizeDelta": [1100, 680]},
          "components": [{"type": "Image", "raycastTarget": false}]},
         {"name": "BookTall", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [680, 1100]},
          "components": [{"type": "Image", "raycastTarget": false}]},
         {"name": "Stickers", "transform": {"type": "RectTransform", "sizeDelta": [1000, 600]},
          "children": [{"name": "Sticker", "active": false, "transform": {"type": "RectTransform"},
            "components": [{"type": "Image"}, {"type": "Button"},
                           {"type": "UIShakeTween", "rotation": {"isActive": true, "Ammount": [0, 0, 12],
                                                                 "Duration": 0.5}}]}]},
         {"name": "Previous", "transform": {"type": "RectTransform", "sizeDelta": [100, 100]},
          "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "Next", "transform": {"type": "RectTransform", "sizeDelta": [100, 100]},
          "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "Video", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [600, 600]},
          "components": [{"type": "RawImage", "texture": "video/album_reward"},
                         {"type": "Button", "onClick": [{"target": "Canvas/Album", "op": "Album.EndReplay"}]}]}]}]}]})";
}

// Builds a world around AlbumScene() and gives the tests short ways to open the album, tap
// stickers and read what is shown or heard. Objects are looked up by path at each call, so no
// pointer is kept here that a scene change could leave dangling.
class AlbumWorld {
 public:
  // `album` and `language` are stored before the game starts (null: nothing).
  explicit AlbumWorld(const char* album = nullptr, const char* language = nullptr, const fs::path& prefsFile = {},
                      const fs::path& videoModule = {}) {
    WorldOptions w = TestOptions();
    // Both paths must be in the options before the world is made from them; the preferences file
    // is what lets two worlds in turn share one album.
    w.prefsFile = prefsFile;
    w.videoModule = videoModule;
    tw_ = std::make_unique<TestWorld>(w);
    // Stored before the scene loads, so the album finds the values in place when it opens. Null
    // leaves the key absent, which is a different case from an empty string.
    if (album) tw_->world().prefs().SetString("album", album);
    if (language) tw_->world().prefs().SetString("language", language);
    tw_->Load(AlbumScene());
    tw_->Frames(1);
  }
  World& world() { return tw_->world(); }
  GameObject* Find(const std::string& path) { return world().Find(path); }
  Album& album() { return *Find("Canvas/Album")->GetComponent<Album>(); }
  void Open() {
    Find("Canvas/Album")->SetActive(true);
    Frames(1);
  }
  void Frames(int n) { tw_->Frames(n); }
  // Turns seconds into frames at 60 a second, rounding to the nearest: 0.6 gives 36 frames and 2.5
  // gives 150. The added half keeps a product just below a whole number from losing a frame in the
  // cast.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Clicks the button component directly, with no pointer position or hit test, so what lies over
  // the sticker does not stop the call. The frame after it lets the effects of the click show.
  void Tap(int32_t n) {
    album().Sticker(n)->GetComponent<Button>()->Click();
    Frames(1);
  }
  // The drawing a sticker shows: its resource path, or "" for none.
  std::string Drawing(int32_t n) {
    // A missing sprite and a sprite without a texture both read as "", so the tests can ask for
    // "no drawing" in one way.
    const Image* image = album().Sticker(n)->GetComponent<Image>();
    return image->sprite && image->sprite->texture() ? image->sprite->texture()->path() : "";
  }
  // Counts the channels, not just whether one plays: an expected 1 also fails when the same clip
  // was started twice at once.
  int Playing(const std::string& clip) {
    int k = 0;
    for (int i = 1; i <= 5; ++i) {
      const AudioSource* a = Find("Sound/Channel" + std::to_string(i))->GetComponent<AudioSource>();
      k += a->isPlaying() && a->clip && a->clip->path() == clip ? 1 : 0;
    }
    return k;
  }
  // Reads the object's own flag, not its state in the hierarchy. With the album hidden it would
  // still be true if the video had not been switched off itself.
  bool VideoShown() { return Find("Canvas/Album/Video")->activeSelf(); }

 private:
  std::unique_ptr<TestWorld> tw_;
};

// Numbers of the stickers in colour on the page now shown; those of the other page are inactive
// and passed over. It also checks as it goes: an active sticker that shows neither its coloured
// picture nor its outline fails the calling test.
std::set<int32_t> InColour(AlbumWorld& a) {
  std::set<int32_t> colour;
  for (int32_t n = 1; n <= 30; ++n) {
    if (!a.album().Sticker(n)->activeSelf()) continue;
    const std::string drawing = a.Drawing(n);
    if (drawing == Album::StickerPath(n)) colour.insert(n);
    else EXPECT_EQ(drawing, Album::OutlinePath(n)) << "sticker " << n;
  }
  return colour;
}

TEST(Album, ShowsInColourThePicturesTheStoredAlbumHoldsAndTheRestAsOutlines) {
  struct Case {
    const char* stored;  // null: no "album" key
    std::set<int32_t> firstPage, secondPage;
    size_t warnings;
  };
  // The fourth row mixes good and bad entries: 30 and 2 are kept, the repeated 2 counts once, and
  // x, the empty entry, 99, -3 and "7 " with its trailing space are dropped. All of that is
  // expected to give one warning, not one per entry, while an empty album gives none.
  const Case cases[] = {
      {nullptr, {}, {}, 0},
      {"", {}, {}, 0},
      {"1,5,15,16,30", {1, 5, 15}, {16, 30}, 0},
      {"30,2,2,x,,99,-3,7 ", {2}, {30}, 1},
      {"garbage", {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(no key)");
    AlbumWorld a(c.stored);
    a.Open();
    EXPECT_EQ(InColour(a), c.firstPage);
    a.album().NextPage();
    EXPECT_EQ(InColour(a), c.secondPage);
    // Counted after both pages were shown, so turning the page must not repeat the warning.
    EXPECT_EQ(a.world().log().WarningLines().size(), c.warnings);
    EXPECT_TRUE(a.world().log().ErrorLines().empty());
  }
}

TEST(Album, EachPageShowsFifteenStickersAndTheButtonToTheOther) {
  AlbumWorld a;
  const Image* book = a.Find("Canvas/Album/Book")->GetComponent<Image>();
  EXPECT_FALSE(book->sprite) << "the book's picture is not loaded before the album opens";
  a.Open();
  ASSERT_TRUE(book->sprite);
  EXPECT_EQ(book->sprite->texture()->path(), "menu/album_page");
  EXPECT_FALSE(a.Find("Canvas/Album/BookTall")->GetComponent<Image>()->sprite) << "nor the tall one on a wide screen";
  // Uses the state in the hierarchy, so a sticker counts only if the album around it is active
  // too. The set is ordered, which makes its first element the lowest number shown: 1 on the first
  // page, 16 on the second.
  auto shown = [&] {
    std::set<int32_t> on;
    for (int32_t n = 1; n <= 30; ++n)
      if (a.album().Sticker(n)->activeInHierarchy()) on.insert(n);
    return on;
  };
  EXPECT_EQ(shown().size(), 15u);
  EXPECT_EQ(*shown().begin(), 1);
  EXPECT_FALSE(a.Find("Canvas/Album/Previous")->activeSelf());
  EXPECT_TRUE(a.Find("Canvas/Album/Next")->activeSelf());
  a.album().NextPage();
  a.album().NextPage();  // there is no third page
  EXPECT_EQ(a.album().page, 1);
  EXPECT_EQ(shown().size(), 15u);
  EXPECT_EQ(*shown().begin(), 16);
  EXPECT_TRUE(a.Find("Canvas/Album/Previous")->activeSelf());
  EXPECT_FALSE(a.Find("Canvas/Album/Next")->activeSelf());
  EXPECT_EQ(a.Drawing(1), "") << "the page not seen keeps no drawings";

  // Five across, three down, none over another, all inside their area.
  std::set<std::pair<float, float>> places;
  for (int32_t n = 16; n <= 30; ++n) {
    // The cast is unchecked; it holds because the sticker the scene supplies as a template has a
    // RectTransform.
    const auto& rect = static_cast<RectTransform&>(a.album().Sticker(n)->transform());
    places.insert({rect.anchoredPosition().x, rect.anchoredPosition().y});
    // The sticker area is 1000 x 600, so a sticker's distance from the centre plus half its own
    // size may reach 500 across and 300 down.
    EXPECT_LE(std::abs(rect.anchoredPosition().x) + rect.rect().width / 2, 500.0f);
    EXPECT_LE(std::abs(rect.anchoredPosition().y) + rect.rect().height / 2, 300.0f);
    EXPECT_EQ(rect.rect().width, 172.0f);
  }
  // Positions went into a set, so two stickers on the same spot would leave fewer than fifteen.
  EXPECT_EQ(places.size(), 15u);
  // Back to the first page before closing: sticker 1 then has a drawing to lose, and the empty
  // drawing checked below comes from closing and not from its page being out of sight.
  a.album().PreviousPage();
  EXPECT_EQ(*shown().begin(), 1);
  a.Find("Canvas/Album")->SetActive(false);
  EXPECT_FALSE(book->sprite) << "closed, the album keeps no pictures";
  EXPECT_EQ(a.Drawing(1), "");
}

TEST(Album, OpensWithItsSpokenLineInTheLanguageChosen) {
  for (const char* language : {"es", "en"}) {
    AlbumWorld a(nullptr, language);
    a.Open();
    EXPECT_EQ(a.Playing(std::string("menu/album_") + language), 1) << language;
  }
}

TEST(Album, ATapOnASolvedStickerPlaysItsRewardAgainAndTheBookShowsAfter) {
  AlbumWorld a("3,20", "en");
  a.Open();
  a.Tap(3);
  a.Frames(2);  // shown with the video's first picture
  EXPECT_TRUE(a.VideoShown());
  EXPECT_EQ(a.album().replaying, 3);
  const VideoPlayer* player = a.Find("Canvas/Album")->GetComponent<VideoPlayer>();
  ASSERT_TRUE(player->clip);
  EXPECT_EQ(player->clip->path(), "videos/3");
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(a.Playing("audios/3"), 1);
  EXPECT_EQ(a.Playing("videos_voices_en/3"), 1);
  EXPECT_EQ(a.Playing("menu/album_en"), 0) << "the album's line gives way to the picture's";
  a.Tap(20);  // under the video: nothing starts over it
  EXPECT_EQ(a.album().replaying, 3);

  // Two seconds in, the reward must still be running and the video past frame 30, so it is really
  // advancing and not held on its first picture.
  a.Seconds(2);
  EXPECT_TRUE(a.VideoShown());
  EXPECT_GT(player->frame(), 30);
  // Together with the wait above this makes 4.5 seconds, past the end of the video, so the album
  // must have closed the replay without a tap.
  a.Seconds(2.5);  // the video is 3.5 s long
  EXPECT_FALSE(a.VideoShown());
  EXPECT_EQ(a.album().replaying, 0);
  EXPECT_TRUE(a.Find("Canvas/Album")->activeSelf());
  EXPECT_TRUE(a.world().log().ErrorLines().empty());

  // Again, ended early by a tap on the video: its sounds end with it.
  a.album().NextPage();
  a.Tap(20);
  a.Frames(2);
  EXPECT_EQ(a.Playing("videos_voices_en/20"), 1);
  // Goes through the onClick the scene wires to Album.EndReplay, so the binding is tested along
  // with the operation.
  a.Find("Canvas/Album/Video")->GetComponent<Button>()->Click();
  a.Frames(1);
  EXPECT_FALSE(a.VideoShown());
  EXPECT_EQ(a.Playing("audios/20"), 0);
  EXPECT_EQ(a.Playing("videos_voices_en/20"), 0);
}

TEST(Album, WithoutItsVideoARewardStillSoundsAndLastsAsLong) {
  // The module path names no library, so the reward has to run without a decoder. No language is
  // stored either, and the Spanish voice is expected below.
  AlbumWorld a("8", nullptr, {}, "/nonexistent/picturn-video.so");
  a.Open();
  a.Tap(8);
  a.Seconds(0.6);
  EXPECT_TRUE(a.VideoShown());
  EXPECT_EQ(a.Playing("audios/8"), 1);
  EXPECT_EQ(a.Playing("videos_voices_es/8"), 1);
  // The waits bracket the length of the missing video: still replaying after about 2.6 seconds,
  // over after about 4.1, with 3.5 between them.
  a.Seconds(2);
  EXPECT_EQ(a.album().replaying, 8);
  a.Seconds(1.5);
  EXPECT_EQ(a.album().replaying, 0);
  EXPECT_FALSE(a.VideoShown());
}

TEST(Album, LeavingDuringARewardStopsItsVideoAndSounds) {
  AlbumWorld a("4");
  a.Open();
  a.Tap(4);
  a.Seconds(0.5);
  // Hides the album half a second into the reward. The video object must be switched off itself
  // and both sounds stopped, or they would carry over into the next opening.
  a.Find("Canvas/Album")->SetActive(false);
  a.Frames(1);
  EXPECT_FALSE(a.VideoShown());
  EXPECT_EQ(a.Playing("audios/4"), 0);
  EXPECT_EQ(a.Playing("videos_voices_es/4"), 0);
  // Opening again must start from a clean state: a replay number left over would show here.
  a.Open();
  EXPECT_EQ(a.album().replaying, 0);
  EXPECT_FALSE(a.VideoShown());
}

TEST(Album, ATapOnAnOutlineOnlyWigglesIt) {
  AlbumWorld a("1");
  a.Open();
  GameObject* outline = a.album().Sticker(2);
  a.Tap(2);
  // With the frame inside Tap this is 6 frames, well within the shake's half second (30 frames),
  // so the angle must be off zero.
  a.Frames(5);
  EXPECT_NE(outline->transform().eulerAngles().z, 0.0f);
  EXPECT_FALSE(a.VideoShown());
  EXPECT_EQ(a.album().replaying, 0);
  a.Tap(2);  // a tap during the wiggle adds none
  // Longer than a whole shake even when counted from the second tap, so the outline must be back
  // at exactly zero, with no turn left over.
  a.Seconds(0.6);
  EXPECT_EQ(outline->transform().eulerAngles().z, 0.0f);
  EXPECT_EQ(a.Drawing(2), Album::OutlinePath(2));
  EXPECT_EQ(a.Playing("audios/2"), 0);
}

TEST(Album, IsKeptAcrossARestart) {
  // The first world is destroyed at the end of the inner scope, before the second reads the same
  // file. The stickers are added through StickerBook without opening the album.
  const fs::path file = fs::path(TempDir("album-restart")) / "prefs.json";
  {
    AlbumWorld a(nullptr, nullptr, file);
    StickerBook::Add(a.world(), 12);
    StickerBook::Add(a.world(), 27);
  }
  AlbumWorld again(nullptr, nullptr, file);
  again.Open();
  EXPECT_EQ(again.album().stickers, (std::vector<int32_t>{12, 27}));
  // The list holds both numbers, but 27 belongs to the second page, so only 12 is seen in colour
  // on the page the album opens with.
  EXPECT_EQ(InColour(again), (std::set<int32_t>{12}));
}

TEST(Album, APreferencesFileWithoutAnAlbumIsReadAndLeftAsItIs) {
  const fs::path file = fs::path(TempDir("album-old-prefs")) / "prefs.json";
  const std::string before = "{\n  \"language\": \"en\"\n}\n";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the world reads it.
  std::ofstream(file) << before;
  {
    AlbumWorld a(nullptr, nullptr, file);
    a.Open();
    a.album().NextPage();
    a.Tap(17);
    a.Frames(10);
    EXPECT_TRUE(InColour(a).empty());
    // The English line shows that the language was taken from the file, and that turning the page
    // and tapping an outline did not cut it off.
    EXPECT_EQ(a.Playing("menu/album_en"), 1);
    EXPECT_TRUE(a.world().log().WarningLines().empty());
  }
  // Compared after the world is gone, so neither using the album nor shutting down may rewrite the
  // file, not even its spacing.
  EXPECT_EQ(ReadFile(file.string()), before);
}

}  // namespace
}  // namespace picturn::test
