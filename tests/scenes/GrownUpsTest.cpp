// The grown-ups' corner of the real main scene, headless: the gate in front
// of it, the options screen behind it, and what it keeps for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/localisation/TranslationFile.h"
#include "game/menu/OptionsScreen.h"
#include "support/RunGame.h"

namespace picturn::test {
namespace {

using nlohmann::json;

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

void Replace(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at; (at = text.find(what)) != std::string::npos;) text.replace(at, what.size(), with);
}

// The path of every translated label of the scene file.
std::vector<std::string> LabelPaths() {
  std::vector<std::string> paths;
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                            const std::string& parent) {
    const std::string path =
        parent.empty() ? o["name"].get<std::string>() : parent + "/" + o["name"].get<std::string>();
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c["type"] == "Translation") paths.push_back(path);
    for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, path);
  };
  const auto scene =
      nlohmann::json::parse(ReadFile(std::string(PICTURN_SOURCE_DIR) + "/assets/scenes/main.scene.json"));
  for (const auto& root : scene["objects"]) walk(root, "");
  return paths;
}

std::string Script(const char* name, const std::string& answer = "") {
  std::string script = ReadFile(std::string(PICTURN_SOURCE_DIR) + "/tests/scenes/" + name);
  std::string dumps;
  for (const std::string& path : LabelPaths()) dumps += "dump " + path + "\n";
  Replace(script, "${SHOTS}", ScreenshotsDir());
  Replace(script, "${ANSWER}", answer);
  Replace(script, "${LABELS}", dumps);
  return script;
}

// The dumped objects, one JSON object a line of the run's output.
std::vector<json> Dumps(const std::string& out) {
  std::vector<json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(json::parse(line));
  return dumps;
}

const json* Component(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// The pad's taps that type the answer to the question shown, "a + b + c = ".
std::string TapsForAnswer(const std::string& question) {
  std::smatch m;
  const std::regex sum(R"(^([1-9]) \+ ([1-9]) \+ ([1-9]) = $)");
  if (!std::regex_match(question, m, sum)) {
    ADD_FAILURE() << "the question reads \"" << question << "\"";
    return {};
  }
  const std::string answer = std::to_string(std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]));
  std::string taps;
  for (char digit : answer) taps += std::string("tap Canvas/Gate/Panel/Pad/Key") + digit + "\n";
  return taps + "expect Canvas/Gate/Panel/Answer InputField.text == \"" + answer + "\"\n";
}

TEST(GrownUpsCorner, TheGateGuardsTheOptionsWhoseChoicesLastAndWhoseLabelsFollowTheLanguage) {
  const std::string dir = TempDir("grownups");
  const std::string prefs = dir + "/prefs.json";
  const std::vector<std::string> args = {"--prefs", prefs, "--seed", "7"};

  // A first run up to the second question reads it; the same seed asks it again.
  const GameRun ask = RunScript(Script("grown_ups.script"), args);
  ASSERT_EQ(ask.exitCode, 0) << ask.err;
  const std::vector<json> asked = Dumps(ask.out);
  ASSERT_EQ(asked.size(), 1u) << ask.out;
  const std::string question = (*Component(asked[0], "Text"))["text"];

  std::filesystem::remove(prefs);
  const GameRun run =
      RunScript(Script("grown_ups.script", TapsForAnswer(question)) + Script("grown_ups_options.script"), args);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  // Headless, the links open nothing and are logged: the page as given, the
  // store listing as its web page on a desktop.
  EXPECT_NE(run.out.find("OpenURL https://picturn.example/privacy"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("opening the listing's web page"), std::string::npos) << run.out;

  // After the switch to English every label showing reads its English text;
  // the hidden ones (the gate's, the Spanish button's) wait for their activation.
  const std::vector<json> dumps = Dumps(run.out);
  ASSERT_EQ(dumps.size(), 1 + LabelPaths().size());
  const std::string english = ReadFile(std::string(PICTURN_SOURCE_DIR) + "/assets/resources/text/en.txt");
  int checked = 0;
  for (size_t i = 1; i < dumps.size(); ++i) {
    const json& object = dumps[i];
    if (object["activeInHierarchy"] != true) continue;
    SCOPED_TRACE(object["path"].get<std::string>());
    const std::optional<std::string> text =
        FindTranslation(english, (*Component(object, "Translation"))["key"].get<std::string>());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ((*Component(object, "Text"))["text"], *text);
    ++checked;
  }
  EXPECT_GE(checked, 15);  // the menu's and the options screen's

  // The next run keeps the language and the silent music.
  const json stored = json::parse(ReadFile(prefs));
  EXPECT_EQ(stored["language"], "en");
  EXPECT_EQ(stored["music"], "off");
  EXPECT_EQ(stored["level_choice"], "6+");
  const GameRun again = RunScript(
      "frames 2\n"
      "expect Music AudioSource.isPlaying == true\n"
      "expect Music AudioSource.audible == false\n"
      "expect Sound/Channel1 AudioSource.clip == \"menu/welcome_en\"\n"
      "expect Sound/Channel1 AudioSource.audible == true\n"
      "expect Canvas/Menu/NameRing Text.text == \"Circles\"\n"
      "wait 1.5\ntap Canvas/Menu/ButtonTiles\nwait 1.5\n"
      "expect Canvas/SquarePuzzle/Tiles/Tile15 GameObject.activeSelf == true\n",
      {"--prefs", prefs});
  EXPECT_EQ(again.exitCode, 0) << again.out << again.err;

  for (const char* shot : {"gate_es.png", "options_es.png", "options_en.png", "menu_en_after_options.png"})
    EXPECT_TRUE(std::filesystem::exists(ScreenshotsDir() + "/" + shot)) << shot;
}

TEST(GrownUpsCorner, TheQuitButtonEndsTheGameOnASecondTapAsTheWindowsCloseButtonDoes) {
  const std::string dir = TempDir("quit");
  const std::string prefs = dir + "/prefs.json";
  // The corner is open (the gate's way there is played above); a choice,
  // then quit: the first tap only asks for a second.
  const std::string firstTap =
      "frames 2\n"
      "call Canvas/Options GameObject.SetActive true\n"
      "frames 1\n"
      "expect Canvas/Options/Quit GameObject.activeInHierarchy == true\n"
      "expect Canvas/Options/Quit/Label GameObject.activeSelf == true\n"
      "expect Canvas/Options/Quit/Again GameObject.activeSelf == false\n"
      "tap Canvas/Options/English\n"
      "tap Canvas/Options/Quit\n"
      "frames 3\n"
      "expect Canvas/Options/Quit/Label GameObject.activeSelf == false\n"
      "expect Canvas/Options/Quit/Again GameObject.activeSelf == true\n"
      "expect Canvas/Options/Quit/Again Text.text == \"Tap again\\nto quit\"\n";
  const std::string secondTap =
      "wait 2\n"
      "tap Canvas/Options/Quit\n"
      "frames 3\n"
      "expect Canvas/Menu GameObject.activeSelf == false\n";
  const GameRun run = RunScript(firstTap + "screenshot " + ScreenshotsDir() + "/options_quit_again.png\n" + secondTap,
                                {"--prefs", prefs});
  // The run ends at the tap's next frame, before the script's last line.
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("stopped here"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Quit: asked from the game"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  EXPECT_EQ(json::parse(ReadFile(prefs))["language"], "en");
}

// A tap on Quit that no second tap follows soon is forgotten, and so is
// one left behind on the way out of the corner.
TEST(GrownUpsCorner, AFirstTapOnQuitLapses) {
  const GameRun run = RunScript(
      "frames 2\n"
      "call Canvas/Options GameObject.SetActive true\n"
      "frames 1\n"
      "tap Canvas/Options/Quit\n"
      "expect Canvas/Options/Quit/Again GameObject.activeSelf == true\n"
      "wait 3.1\n"
      "expect Canvas/Options/Quit/Again GameObject.activeSelf == false\n"
      "expect Canvas/Options/Quit/Label GameObject.activeSelf == true\n"
      "tap Canvas/Options/Quit\n"
      "frames 3\n"
      "expect Canvas/Options/Quit/Again GameObject.activeSelf == true\n"
      "tap Canvas/Options/Back\n"
      "frames 2\n"
      "call Canvas/Options GameObject.SetActive true\n"
      "frames 1\n"
      "expect Canvas/Options/Quit/Again GameObject.activeSelf == false\n"
      "tap Canvas/Options/Quit\n"
      "frames 3\n"
      "expect Canvas/Options GameObject.activeSelf == true\n",
      {"--prefs", TempDir("quit_lapses") + "/prefs.json"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("Quit: asked from the game"), std::string::npos) << run.out;
}

// The store button opens the platform's own app store, and the listing's
// web page where there is none.
TEST(GrownUpsCorner, TheStoreButtonOpensThePlatformsOwnStore) {
  const std::pair<const char*, std::string> platforms[] = {{"iOS", OptionsScreen::IosStoreLink()},
                                                           {"Android", OptionsScreen::AndroidStoreLink()},
                                                           {"Linux", OptionsScreen::StoreWebPage()}};
  for (const auto& [platform, link] : platforms) {
    SCOPED_TRACE(platform);
    const GameRun run = RunScript(
        "frames 1\n"
        "call Canvas/Options GameObject.SetActive true\n"
        "frames 1\n"
        "tap Canvas/Options/Store\n"
        "frames 1\n",
        {"--platform", platform, "--prefs", TempDir("store") + "/prefs.json"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("OpenURL " + link + " (headless"), std::string::npos) << run.out;
    EXPECT_EQ(Occurrences(run.out, "OpenURL "), 1u) << run.out;
  }
}

// A link a scene binds to a button that is no web page or store listing is
// refused with one line, and the game plays on.
TEST(GrownUpsCorner, ALinkThatIsNoWebPageIsRefusedAndTheGamePlaysOn) {
  const GameRun run = RunScript(
      "frames 1\n"
      "call Canvas/Options GameObject.SetActive true\n"
      "call Canvas/Options OptionsScreen.OpenURL \"file:///etc/passwd\"\n"
      "frames 2\n",
      {"--prefs", TempDir("refused_link") + "/prefs.json"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(Occurrences(run.err, "OpenURL refused \"file:///etc/passwd\""), 1u) << run.err;
  EXPECT_EQ(run.out.find("headless: nothing opened"), std::string::npos) << run.out;
}

TEST(GrownUpsCorner, WhereTheGameCannotEndItselfTheQuitButtonIsHidden) {
  for (const char* platform : {"Emscripten", "iOS"}) {
    const GameRun run = RunScript(
        "frames 1\n"
        "call Canvas/Options GameObject.SetActive true\n"
        "frames 1\n"
        "expect Canvas/Options/Quit GameObject.activeSelf == false\n"
        "expect Canvas/Options/Back GameObject.activeInHierarchy == true\n"
        "call Canvas/Options OptionsScreen.QuitGame\n"
        "frames 2\n"
        "expect Canvas/Options GameObject.activeSelf == true\n",
        {"--platform", platform});
    EXPECT_EQ(run.exitCode, 0) << platform << "\n" << run.out << run.err;
    EXPECT_NE(run.err.find("the game does not end itself on"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace picturn::test
