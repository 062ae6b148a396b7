// The main menu on a small World with a fresh preferences file: the stored
// language, the language buttons, the welcome and the section prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/media/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/localisation/TranslationManager.h"
#include "game/menu/Intro.h"
#include "support/Clips.h"
#include "support/RunGame.h"
#include "support/SoundChannels.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// Builds a small menu scene from JSON and checks which language the Intro component stores, which
// button and mark it activates, and which voice clip lands on which sound channel. Menu writes its
// tone files and any stored preferences to a temporary directory first, because the world it then
// creates is pointed at both. The tests step frames, since the stored language and the welcome are
// settled in the first one, then call Intro's methods directly and compare object states,
// preferences and channels. The last test builds a world of its own, as it needs label texts and
// translation files.
class Menu {
 public:
  explicit Menu(const std::string& storedPrefs = "") : dir_(TempDir("intro")) {
    for (const char* name : {"welcome_es", "welcome_en", "circle_es", "circle_en", "square_es", "square_en"})
      WriteToneWav(dir_ + "/" + name + ".wav", 1.0);
    prefsFile_ = dir_ + "/prefs.json";
    // With an empty argument no file is written, which makes a first run. The temporary stream
    // closes at the end of the statement, so the text is on disk before the world below is
    // created.
    if (!storedPrefs.empty()) std::ofstream(prefsFile_) << storedPrefs;
    WorldOptions o = TestOptions();
    o.assetsRoot = dir_;
    o.prefsFile = prefsFile_;
    tw_ = std::make_unique<TestWorld>(o);
    // Neither button is marked inactive here, so a button found inactive was switched off by
    // Intro. The marks start as Spanish on and English off. Two puzzle names differ only in case,
    // for the test of the exact name.
    tw_->Load(R"({"objects": [)" + SoundChannelsJson() + R"(,
      {"name": "Menu", "components": [{"type": "Intro", "button_es": "Menu/Spanish", "button_en": "Menu/English",
        "audioWelcome_es": "welcome_es", "audioWelcome_en": "welcome_en",
        "puzzleCircle_es": "circle_es", "puzzleCircle_en": "circle_en",
        "puzzleSquare_es": "square_es", "puzzleSquare_en": "square_en", "soundManager": "Sound",
        "chosen_es": "Corner/Spanish/Chosen", "chosen_en": "Corner/English/Chosen"}],
       "children": [{"name": "Spanish"}, {"name": "English"}]},
      {"name": "Corner", "active": false, "children": [
        {"name": "Spanish", "children": [{"name": "Chosen"}]},
        {"name": "English", "children": [{"name": "Chosen", "active": false}]}]},
      {"name": "CircularPuzzle", "active": false},
      {"name": "circularPuzzle", "active": false},
      {"name": "SquarePuzzle", "active": false}]})");
    // The scene owns the component; this pointer is good only while tw_ lives and the Menu object
    // stays in it.
    intro_ = (*tw_)->Find("Menu")->GetComponent<Intro>();
  }

  World& world() { return tw_->world(); }
  Intro& intro() { return *intro_; }
  void Frames(int n) { tw_->Frames(n); }
  GameObject* Find(const char* path) { return world().Find(path); }
  // Opens the file afresh on each call, so it shows what was really saved and not the preferences
  // held in memory.
  std::string StoredFile() {
    std::ifstream in(prefsFile_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // One entry for each of the five channels, in order: the clip's path, with a star while it
  // sounds, or a dash where nothing has been played. A clip that has ended keeps its name and
  // loses the star.
  std::string Channels() { return ChannelState(world()); }

 private:
  std::string dir_;
  std::string prefsFile_;
  std::unique_ptr<TestWorld> tw_;
  Intro* intro_ = nullptr;
};

TEST(Intro, FirstRunStoresSpanishShowsItsButtonAndGreetsInSpanish) {
  Menu m;
  // Loading the scene stores nothing yet; the default is written during the first frame.
  EXPECT_EQ(m.world().prefs().GetString("language"), "");
  m.Frames(1);
  EXPECT_EQ(m.world().prefs().GetString("language"), "es");
  EXPECT_NE(m.StoredFile().find("\"es\""), std::string::npos);  // on disk, for the next run
  const auto& debug = m.world().log().DebugLines();
  EXPECT_NE(std::find(debug.begin(), debug.end(), "es"), debug.end());
  EXPECT_TRUE(m.Find("Menu/Spanish")->activeSelf());
  EXPECT_FALSE(m.Find("Menu/English")->activeSelf());
  EXPECT_EQ(m.Channels(), "welcome_es* - - - -");
  EXPECT_EQ(m.intro().actualWelcomeAudio()->path(), "welcome_es");
}

// Voices load when first played: the other language and the prompts of
// puzzles not yet opened are never decoded.
TEST(Intro, LoadsOnlyTheVoicesItPlays) {
  Menu m;
  const Intro& i = m.intro();
  for (const auto* voice : {&i.audioWelcome_es, &i.audioWelcome_en, &i.puzzleCircle_es, &i.puzzleCircle_en,
                            &i.puzzleSquare_es, &i.puzzleSquare_en})
    EXPECT_FALSE(voice->loaded()) << voice->path() << " before the first frame";
  m.Frames(1);
  // The welcome is still sounding here. Opening a section stops it, so the prompt takes the first
  // channel and not the second.
  m.intro().OpenSection(m.Find("CircularPuzzle"));
  EXPECT_TRUE(i.audioWelcome_es.loaded());
  EXPECT_TRUE(i.puzzleCircle_es.loaded());
  for (const auto* voice : {&i.audioWelcome_en, &i.puzzleCircle_en, &i.puzzleSquare_es, &i.puzzleSquare_en})
    EXPECT_FALSE(voice->loaded()) << voice->path();
  EXPECT_EQ(m.Channels(), "circle_es* - - - -");
}

TEST(Intro, StoredEnglishShowsTheEnglishButtonAndWritesNothing) {
  Menu m(R"({"language": "en"})");
  m.Frames(1);
  EXPECT_FALSE(m.Find("Menu/Spanish")->activeSelf());
  EXPECT_TRUE(m.Find("Menu/English")->activeSelf());
  EXPECT_EQ(m.Channels(), "welcome_en* - - - -");
  // The text is compared whole, so even a save of the same language in another layout would fail.
  EXPECT_EQ(m.StoredFile(), R"({"language": "en"})");
}

TEST(Intro, SwitchingLanguageLeavesTheWelcomeAndTheNextPromptIsInTheNewLanguage) {
  Menu m;
  m.Frames(1);
  m.intro().ChangeLanguageToEnglish();
  EXPECT_EQ(m.world().prefs().GetString("language"), "en");
  EXPECT_TRUE(m.Find("Menu/English")->activeSelf());
  EXPECT_FALSE(m.Find("Menu/Spanish")->activeSelf());
  // A few frames pass so that a welcome stopped or replaced late, on a later update, would be
  // noticed too.
  m.Frames(6);
  EXPECT_EQ(m.Channels(), "welcome_es* - - - -");  // the Spanish welcome goes on
  m.intro().OpenSection(m.Find("SquarePuzzle"));
  EXPECT_EQ(m.Channels(), "square_en* - - - -");  // stopped, and its channel is the lowest idle one
  EXPECT_TRUE(m.Find("SquarePuzzle")->activeSelf());
  m.intro().ChangeLanguageToSpanish();
  EXPECT_EQ(m.world().prefs().GetString("language"), "es");
  EXPECT_TRUE(m.Find("Menu/Spanish")->activeSelf());
  EXPECT_FALSE(m.Find("Menu/English")->activeSelf());
}

// The grown-ups' corner marks the language chosen, hidden or shown, from
// the first frame on and after every switch.
TEST(Intro, TheCornerMarksTheLanguageChosen) {
  // Joins the marks that are on, so both on would read "esen" and none an empty string; a match
  // proves one on and the other off. It reads activeSelf because the corner itself is inactive.
  const auto marks = [](Menu& m) {
    return std::string(m.Find("Corner/Spanish/Chosen")->activeSelf() ? "es" : "") +
           (m.Find("Corner/English/Chosen")->activeSelf() ? "en" : "");
  };
  Menu english(R"({"language": "en"})");
  english.Frames(1);
  EXPECT_EQ(marks(english), "en");

  Menu m;
  m.Frames(1);
  EXPECT_EQ(marks(m), "es");
  m.intro().ChangeLanguageToEnglish();
  EXPECT_EQ(marks(m), "en");
  // Choosing the language already chosen must leave its mark on, not toggle it.
  m.intro().ChangeLanguageToEnglish();
  EXPECT_EQ(marks(m), "en");
  m.intro().ChangeLanguageToSpanish();
  EXPECT_EQ(marks(m), "es");
}

TEST(Intro, OnlyTheExactNameCircularPuzzleGetsTheRingPrompt) {
  Menu m;
  m.Frames(1);
  m.intro().OpenSection(m.Find("CircularPuzzle"));
  EXPECT_EQ(m.Channels(), "circle_es* - - - -");
  m.intro().OpenSection(m.Find("circularPuzzle"));  // differs only in case
  // Any other spelling falls to the square prompt. The ring prompt is not stopped by it, unlike
  // the welcome, so the new one goes to the second channel.
  EXPECT_EQ(m.Channels(), "circle_es* square_es* - - -");
  EXPECT_TRUE(m.Find("circularPuzzle")->activeSelf());
}

TEST(Intro, OpeningAfterTheWelcomeEndedPlaysThePromptOnTheFirstIdleChannel) {
  Menu m;
  m.Frames(1);
  // At 60 frames a second, 70 frames are about 1.17 s, just past the end of the clip.
  m.Frames(70);  // the one-second welcome has ended
  EXPECT_EQ(m.Channels(), "welcome_es - - - -");
  m.intro().OpenSection(m.Find("CircularPuzzle"));
  EXPECT_EQ(m.Channels(), "circle_es* - - - -");
}

TEST(Intro, OpeningTwiceRestartsThePromptInsteadOfDoublingIt) {
  Menu m;
  m.Frames(1);
  m.intro().OpenSection(m.Find("SquarePuzzle"));
  // 36 frames are 0.6 s, so the prompt is still sounding when the section is opened again. The
  // first start would end at 1.0 s and the restarted one at 1.6 s; the check at 1.2 s falls
  // between them.
  m.Frames(36);
  m.intro().OpenSection(m.Find("SquarePuzzle"));
  EXPECT_EQ(m.Channels(), "square_es* - - - -");
  m.Frames(36);  // 1.2 s after the first start: only a restarted prompt still sounds
  EXPECT_EQ(m.Channels(), "square_es* - - - -");
}

// For an unknown code the two choices fall back differently: the button to English, the voice to
// Spanish, for the prompts as well as the welcome.
TEST(Intro, AStoredCodeFromOutsideTheGameShowsTheEnglishButtonAndSpeaksSpanish) {
  Menu m(R"({"language": "fr"})");
  m.Frames(1);
  EXPECT_TRUE(m.Find("Menu/English")->activeSelf());
  EXPECT_FALSE(m.Find("Menu/Spanish")->activeSelf());
  EXPECT_EQ(m.Channels(), "welcome_es* - - - -");
  m.intro().OpenSection(m.Find("CircularPuzzle"));
  EXPECT_EQ(m.Channels(), "circle_es* - - - -");
}

TEST(Intro, ALanguageSwitchRetranslatesTheLabelsShowingAndSpeaksTheLanguagesName) {
  const std::string dir = TempDir("intro_labels");
  // Just the two clips this test plays are written.
  for (const char* name : {"welcome_es", "language_en"}) WriteToneWav(dir + "/" + name + ".wav", 1.0);
  std::ofstream(dir + "/es.txt") << "play=Jugar\n";
  std::ofstream(dir + "/en.txt") << "play=Play\n";
  WorldOptions o = TestOptions();
  o.assetsRoot = dir;
  TestWorld tw(o);
  // Only the English name is given: switching to Spanish is silent.
  tw.Load(R"({"objects": [)" + SoundChannelsJson() + R"(,
    {"name": "Table", "components": [{"type": "TranslationManager", "file_es": "es", "file_en": "en"}]},
    {"name": "Menu", "components": [{"type": "Intro", "audioWelcome_es": "welcome_es",
      "audioLanguage_en": "language_en", "soundManager": "Sound"}],
     "children": [{"name": "Label", "components": [{"type": "Text"}, {"type": "Translation", "key": "play"}]},
                  {"name": "Hidden", "active": false,
                   "components": [{"type": "Text"}, {"type": "Translation", "key": "play"}]}]}]})");
  tw.Frames(1);
  Intro& intro = *tw->Find("Menu")->GetComponent<Intro>();
  // Finds the label anew on each call and reads its current text, so the same helper serves before
  // and after a switch.
  const auto text = [&](const char* path) { return tw->Find(path)->GetComponent<Text>()->text(); };
  EXPECT_EQ(text("Menu/Label"), "Jugar");

  // No frame is stepped after a switch in this test, so the labels must change within the call
  // itself.
  intro.ChangeLanguageToEnglish();
  EXPECT_EQ(text("Menu/Label"), "Play");
  EXPECT_EQ(text("Menu/Hidden"), "");  // an inactive label still waits for its activation
  // The name of the language does not stop the welcome, so it sounds beside it on the second
  // channel.
  EXPECT_EQ(ChannelState(tw.world()), "welcome_es* language_en* - - -");

  intro.ChangeLanguageToSpanish();
  EXPECT_EQ(text("Menu/Label"), "Jugar");
  // Unchanged: the switch back starts no clip and stops none, and the English name goes on.
  EXPECT_EQ(ChannelState(tw.world()), "welcome_es* language_en* - - -");
}

}  // namespace
}  // namespace picturn::test
