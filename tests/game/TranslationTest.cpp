// The translation files, the one table and the translated labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/Text.h"
#include "game/localisation/Translation.h"
#include "game/localisation/TranslationFile.h"
#include "game/localisation/TranslationManager.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// Checks translated texts at three levels: lookups in raw file text, upper-casing that leaves
// markup alone, and labels fed by a table in a loaded scene. The first two are plain calls over
// rows of cases. For the labels, a scene is loaded and small texts are then swapped into its
// table; a label takes them up only on RefreshActiveLabels or on its own activation. The table is
// reached through TranslationManager::instance(), which loading a scene fills and which is null
// again once that world has ended, so each test builds its own world.
TEST(TranslationFile, ReadsKeysAndValuesAsTheGameWritesThem) {
  // Six lines, k0 to k5, put the second x on the tenth line: three lines, the six of filler, then
  // "x=tenth".
  std::string filler;
  for (int i = 0; i < 6; ++i) filler += "k" + std::to_string(i) + "=v\n";
  // Each key carries the length of the text so far, so no two are equal, and the wanted key comes
  // only after at least 1,048,576 bytes.
  std::string big;
  while (big.size() < (1u << 20)) big += "line_" + std::to_string(big.size()) + "=some text here\n";
  big += "last=found at the end";
  std::string breaks;
  while (breaks.size() < (1u << 20)) breaks += "<br>";

  struct Case {
    const char* what;
    std::string file;
    std::string key;
    // nullopt means that no line holds the key; an empty string means that the key was found with
    // nothing as its value.
    std::optional<std::string> value;
  };
  // A hex escape in a literal runs on while hex digits follow, so in a new row a raw byte must not
  // stand directly before a digit or a letter from a to f. In the last row each <br> is 4 bytes,
  // so 1,048,576 bytes give 262,144 line feeds.
  const Case cases[] = {
      {"the first of two equal keys wins", "a=1\nb=2\nx=third\n" + filler + "x=tenth\n", "x", "third"},
      {"keys match case", "title=Hello", "Title", std::nullopt},
      {"a space before '=' belongs to the key", "title = Hello", "title", std::nullopt},
      {"and a space after it to the value", "title = Hello", "title ", " Hello"},
      {"a=b=c keeps b", "a=b=c", "a", "b"},
      {"a==b is empty", "a==b", "a", ""},
      {"quotes are deleted anywhere", "\"a\"=say \"hi\"", "a", "say hi"},
      {"<br> twice", "t=one<br>two<br>three", "t", "one\ntwo\nthree"},
      {"size/ and color/ get their '=' back, also outside tags",
       "t=<size/56><color/#ff5a5f>Hi</color></size> size/ color/", "t",
       "<size=56><color=#ff5a5f>Hi</color></size> size= color="},
      {"CRLF ends a line once, leaving no CR", "a=1\r\nb=2\r\nc=3\r\n", "b", "2"},
      {"a lone CR ends a line too", "a=1\rb=2", "b", "2"},
      {"the last line needs no line end", "a=1\nb=2", "b", "2"},
      {"a missing key", "a=1\nb=2\n", "c", std::nullopt},
      {"an empty file", "", "a", std::nullopt},
      {"a line without '=' holds no value", "a\nb=2", "a", ""},
      {"a blank line matches no key", "\n\na=1", "a", "1"},
      {"bytes that are not UTF-8 become U+FFFD", "a=caf\xe9 \xff!\nb=ok", "a", "caf\xEF\xBF\xBD \xEF\xBF\xBD!"},
      {"a broken line does not hide the next", "\xc3\n\xff=x\nb=ok", "b", "ok"},
      {"a file of 1 MB", big, "last", "found at the end"},
      {"a line of 1 MB of <br>", "t=" + breaks, "t", std::string(breaks.size() / 4, '\n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindTranslation(c.file, c.key), c.value);
  }
}

TEST(TranslationFile, UpperCaseFollowsTheLanguageAndLeavesTheMarkupDrawable) {
  struct Case {
    const char* text;
    const char* locale;
    const char* upper;
  };
  // Only known tags keep their case: <unknown> is raised like plain text, and a '<' standing alone
  // does not shield the b after it.
  const Case cases[] = {
      {"canción", "es", "CANCIÓN"},
      {"pingüino", "es", "PINGÜINO"},
      {"Hola mundo", "es", "HOLA MUNDO"},
      {"<size=56><color=#ff5a5f>canción</color></size>\n<b>pingüino</b>", "es",
       "<size=56><color=#ff5a5f>CANCIÓN</color></size>\n<b>PINGÜINO</b>"},
      {"<color=red>a</color> < b <i>c</i>", "es", "<color=red>A</color> < B <i>C</i>"},
      {"<unknown>tag", "en", "<UNKNOWN>TAG"},
      {"", "es", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UpperCaseOutsideTags(c.text, c.locale), c.upper);
  }
  // Lines of a megabyte: every '<' but the last shares one '>', or none has any.
  const std::string opens(1 << 20, '<');
  // The last '<' and "b>" form a tag, so b stays small and only x is raised. A fresh search for
  // '>' from each of the 1,048,576 '<' would take about 2^39 steps.
  EXPECT_EQ(UpperCaseOutsideTags(opens + "b>x", "es"), opens + "b>X");
  EXPECT_EQ(UpperCaseOutsideTags(opens + "a", "es"), opens + "A");
}

// A table over two small files, and labels on it.
class Labels {
 public:
  Labels() {
    tw_.Load(R"({"objects": [
      {"name": "Table", "components": [{"type": "TranslationManager", "file_es": "es", "file_en": "en"}]},
      {"name": "Title", "components": [{"type": "Text"}, {"type": "Translation", "key": "title"}]},
      {"name": "Song", "components": [{"type": "Text"}, {"type": "Translation", "key": "song", "upperCase": true}]},
      {"name": "Hidden", "active": false,
       "components": [{"type": "Text"}, {"type": "Translation", "key": "title"}]},
      {"name": "Missing", "components": [{"type": "Text"}, {"type": "Translation", "key": "nowhere"}]}]})");
  }
  // Files set in code: the test does not depend on the game's own texts.
  void SetFiles() {
    // Swaps the assets on the live component. Labels already filled keep their text until a
    // refresh, so tests call RefreshActiveLabels after this.
    auto* table = tw_->Find("Table")->GetComponent<TranslationManager>();
    table->file_es = std::make_shared<TextAsset>("title=Hola\nsong=<b>canción</b> del pingüino\n");
    table->file_en = std::make_shared<TextAsset>("title=Hello\nsong=<b>song</b>\n");
  }
  // Neither pointer is checked, so the path must name an object with a Text. Inactive objects are
  // found as well, which the checks on Hidden rely on.
  std::string TextOf(const char* path) { return tw_->Find(path)->GetComponent<Text>()->text(); }
  World& world() { return tw_.world(); }

 private:
  TestWorld tw_;
};

TEST(TranslationManager, TheFirstTableKeepsTheSlotAndALaterOneRemovesOnlyItsComponent) {
  TestWorld tw;
  tw.Load(R"({"objects": [
    {"name": "First", "components": [{"type": "TranslationManager"}]},
    {"name": "Second", "components": [{"type": "Text"}, {"type": "TranslationManager"}]}]})");
  GameObject* first = tw->Find("First");
  GameObject* second = tw->Find("Second");
  EXPECT_EQ(TranslationManager::instance(), first->GetComponent<TranslationManager>());
  EXPECT_TRUE(first->keptAcrossLoads());
  ASSERT_NE(second, nullptr);
  // The losing component is already gone when Load returns, while its object and the Text beside
  // it stay.
  EXPECT_EQ(second->GetComponent<TranslationManager>(), nullptr);
  EXPECT_NE(second->GetComponent<Text>(), nullptr);
  EXPECT_FALSE(second->keptAcrossLoads());

  // A table made after a scene load still loses to the first, which survived.
  tw->UnloadScene();
  tw.Load(R"({"objects": [{"name": "Third", "components": [{"type": "TranslationManager"}]}]})");
  EXPECT_EQ(TranslationManager::instance(), first->GetComponent<TranslationManager>());
  EXPECT_EQ(tw->Find("Third")->GetComponent<TranslationManager>(), nullptr);
}

TEST(TranslationManager, ANewWorldStartsWithoutATable) {
  {
    // The inner block ends this world before the check below; the slot must not keep pointing at a
    // component that died with it.
    TestWorld tw;
    tw.Load(R"({"objects": [{"name": "T", "components": [{"type": "TranslationManager"}]}]})");
  }
  EXPECT_EQ(TranslationManager::instance(), nullptr);
}

TEST(Translation, LabelsFollowTheStoredLanguageAndRefreshWhenAsked) {
  Labels l;
  l.SetFiles();
  TranslationManager* table = TranslationManager::instance();
  // Nothing stored: Spanish.
  table->RefreshActiveLabels();
  EXPECT_EQ(l.TextOf("Title"), "Hola");
  EXPECT_EQ(l.TextOf("Song"), "<b>CANCIÓN</b> DEL PINGÜINO");
  EXPECT_EQ(l.TextOf("Hidden"), "");  // never activated

  l.world().prefs().SetString("language", "en");
  EXPECT_EQ(l.TextOf("Title"), "Hola");  // a label changes only when told
  table->RefreshActiveLabels();
  EXPECT_EQ(l.TextOf("Title"), "Hello");
  EXPECT_EQ(l.TextOf("Song"), "<b>SONG</b>");
  EXPECT_EQ(l.TextOf("Hidden"), "");  // inactive labels wait for their activation
  // Activation alone fetches the text, with no refresh, and in the language stored by now:
  // "Hello", not "Hola".
  l.world().Find("Hidden")->SetActive(true);
  EXPECT_EQ(l.TextOf("Hidden"), "Hello");
}

TEST(Translation, AMissingKeyShowsAnEmptyLabelAndIsLoggedOnce) {
  Labels l;
  l.SetFiles();
  for (int i = 0; i < 3; ++i) TranslationManager::instance()->RefreshActiveLabels();
  EXPECT_EQ(l.TextOf("Missing"), "");
  const auto& errors = l.world().log().ErrorLines();
  // Counts only lines with the key in quotes, so errors about other things, such as the scene's
  // absent files, do not disturb the result.
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("\"nowhere\"") != std::string::npos; }),
            1);
}

TEST(Translation, AStoredCodeWithoutAFileOrAnUnsetFileShowsEmptyLabels) {
  Labels l;  // the files of the scene name assets that do not exist
  EXPECT_EQ(l.TextOf("Title"), "");
  l.SetFiles();
  // There is no falling back to Spanish for a code without a file: that would show "Hola" here.
  l.world().prefs().SetString("language", "fr");
  TranslationManager::instance()->RefreshActiveLabels();
  EXPECT_EQ(l.TextOf("Title"), "");
}

TEST(Translation, TheGamesOwnFilesHoldEveryKeyInBothLanguages) {
  TestWorld tw;
  tw.Load(R"({"objects": [{"name": "T", "components": [
    {"type": "TranslationManager", "file_es": "text/es", "file_en": "text/en"}]}]})");
  TranslationManager* table = TranslationManager::instance();
  std::vector<std::string> keys;
  const std::string& file = table->file_es->text;
  for (size_t at = 0; at < file.size();) {
    // On a last line without a line end, find gives npos and min turns it into the file size, so
    // the loop stops. For "title=Hola\nsong=x", end is 10 and the next line starts at 11.
    const size_t end = std::min(file.find('\n', at), file.size());
    // The search for '=' does not stop at the line end, so each line of the Spanish file needs
    // one.
    keys.push_back(file.substr(at, file.find('=', at) - at));
    at = end + 1;
  }
  // Without this, an empty file would pass, as the loop below would check nothing.
  ASSERT_FALSE(keys.empty());
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    for (const char* code : {"es", "en"}) {
      // GetParameter follows the stored code at the time of the call, so no refresh is needed
      // between the languages.
      tw->prefs().SetString("language", code);
      EXPECT_NE(table->GetParameter(key), "") << code;
    }
  }
  EXPECT_TRUE(tw->log().ErrorLines().empty());
}

}  // namespace
}  // namespace picturn::test
