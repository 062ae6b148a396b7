// Scene files: what loads, what is refused (with file, JSON pointer and what
// was expected), and clones whose references stay inside the copy.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CoreTestTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// Loads scenes from JSON text into fresh test worlds and checks the objects, references and events
// that come out, or the errors when the text is refused. The refusals call LoadSceneFromText
// directly, so that its result can be inspected, and a table of broken scenes covers most of them.
// References are written as slash-separated paths that start at a root object, and they may name
// an object that comes later in the text. The remaining tests cover a good object beside a bad
// one, the nesting limit, and clones.
TEST(SceneFile, LoadsEveryFieldKind) {
  TestWorld tw;
  tw.Load(R"({"objects": [
    {"name": "Root", "transform": {"localPosition": [1, 2, 3], "localEulerAngles": [0, 0, -90]},
     "components": [{"type": "StepRecorder", "tag": "root", "mood": "Happy", "other": "Root/Kid",
                     "peer": "Root/Kid", "settings": {"speed": 2.5, "steps": [1, 2, 3]},
                     "onPing": [{"target": "Root/Kid", "op": "StepRecorder.Ping"},
                                {"target": "Root/Kid", "op": "Take", "arg": 4},
                                {"target": "Root/Kid", "op": "GameObject.SetActive", "arg": false}]}],
     "children": [{"name": "Kid", "components": [{"type": "StepRecorder", "tag": "kid", "mood": 0}]}]}]})");
  World& w = tw.world();
  StepRecorder* root = w.Find("Root")->GetComponent<StepRecorder>();
  StepRecorder* kid = w.Find("Root/Kid")->GetComponent<StepRecorder>();
  EXPECT_EQ(root->mood, Mood::Happy);
  // The same path "Root/Kid" gives two different things, depending on the field: the object itself
  // for other, and the StepRecorder on that object for peer.
  EXPECT_EQ(root->other.get(), &kid->gameObject());
  EXPECT_EQ(root->peer.get(), kid);
  EXPECT_FLOAT_EQ(root->settings.speed, 2.5f);
  EXPECT_EQ(root->settings.steps, (std::vector<int32_t>{1, 2, 3}));
  // The file says -90, and the angle is read back as -90 + 360 = 270.
  EXPECT_EQ(w.Find("Root")->transform().localEulerAngles().z, 270.0f);

  // Root's three listeners all target Kid: the first raises its ping count to 1, the second hands
  // it 4, and the third switches it off. An op may be written with its type in front or bare, as
  // "Take" is.
  root->Ping();
  EXPECT_EQ(kid->pings, 1);
  EXPECT_FLOAT_EQ(kid->lastValue, 4.0f);
  EXPECT_FALSE(kid->gameObject().activeSelf());

  // The dump goes the other way: enum values come out as names and references as paths. Root has
  // no parent, so its world angle equals its local one.
  const nlohmann::json dump = DumpObject(w, *w.Find("Root"));
  EXPECT_EQ(dump["components"][0]["mood"], "Happy");
  EXPECT_EQ(dump["components"][0]["other"], "Root/Kid");
  EXPECT_EQ(dump["components"][0]["onPing"][1]["op"], "Take");
  EXPECT_EQ(dump["transform"]["worldAngle"], 270.0);
}

struct BadScene {
  const char* what;
  const char* json;
  // Searched for as plain text anywhere in the message. The "not JSON" row repeats the file name
  // here, since text that cannot be parsed has no place to point to.
  const char* pointer;  // the place the message must name
  const char* message;  // and a piece of what it must say
};

class SceneErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneErrors, NameTheFileThePlaceAndWhatWasExpectedAndLoadNothing) {
  TestWorld tw;
  World& w = tw.world();
  // The last argument is only a label for the messages; the scene itself comes from the string in
  // memory.
  const SceneLoadResult r = LoadSceneFromText(w, GetParam().json, "broken.scene.json");
  ASSERT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  const std::string& e = r.errors.front();
  EXPECT_NE(e.find("broken.scene.json"), std::string::npos) << e;
  EXPECT_NE(e.find(GetParam().pointer), std::string::npos) << e;
  EXPECT_NE(e.find(GetParam().message), std::string::npos) << e;
  // This matters most for the row whose first object, "Ok", is valid: it must not stay behind when
  // the second one fails.
  EXPECT_EQ(w.rootCount(), 0u);
  EXPECT_TRUE(w.Get<Journal>().lines.empty()) << "no lifecycle step may run for a refused scene";
}

constexpr const char* kGood = R"({"name": "Ok", "components": [{"type": "StepRecorder", "tag": "fine"}]})";
// Adjacent string literals are joined at compile time, so the argument has to be a literal. A
// pointer such as kGood cannot be passed, and the test that uses it builds its text at run time.
#define SCENE(objects) "{\"objects\": [" objects "]}"

INSTANTIATE_TEST_SUITE_P(
    Table, SceneErrors,
    ::testing::Values(
        BadScene{"not JSON", "{\"objects\": [", "broken.scene.json", "not JSON"},
        BadScene{"no objects", "{\"things\": []}", "/", "\"objects\" array"},
        BadScene{"unknown type", SCENE(R"({"name": "A", "components": [{"type": "Nope"}]})"),
                 "/objects/0/components/0/type", "no component type named Nope"},
        BadScene{"unknown field", SCENE(R"({"name": "A", "components": [{"type": "StepRecorder", "colour": 1}]})"),
                 "/objects/0/components/0/colour", "has no field colour"},
        BadScene{"wrong kind", SCENE(R"({"name": "A", "components": [{"type": "StepRecorder", "tag": 3}]})"),
                 "/objects/0/components/0/tag", "expected a string, got a whole number"},
        BadScene{"not a whole number",
                 SCENE(R"({"name": "A", "components": [{"type": "StepRecorder", "pings": 1.5}]})"),
                 "/objects/0/components/0/pings", "expected a whole number"},
        BadScene{"bad enum", SCENE(R"({"name": "A", "components": [{"type": "StepRecorder", "mood": "Grumpy"}]})"),
                 "/objects/0/components/0/mood", "one of Calm Happy"},
        BadScene{"bad record field",
                 SCENE(R"({"name": "A", "components": [{"type": "StepRecorder", "settings": {"speed": "x"}}]})"),
                 "/objects/0/components/0/settings/speed", "expected a number"},
        BadScene{"path to nothing",
                 SCENE(R"({"name": "A", "components": [{"type": "StepRecorder", "other": "A/Nobody"}]})"),
                 "/objects/0/components/0/other", "no object at the path A/Nobody"},
        BadScene{"reference without the component",
                 SCENE(R"({"name": "A", "components": [{"type": "StepRecorder", "peer": "B"}]}, {"name": "B"})"),
                 "/objects/0/components/0/peer", "has no StepRecorder"},
        BadScene{
            "listener without operation",
            SCENE(
                R"({"name": "A", "components": [{"type": "StepRecorder", "onPing": [{"target": "A", "op": "Fly"}]}]})"),
            "/objects/0/components/0/onPing/0/op", "has the operation Fly"},
        BadScene{"vector of the wrong size", SCENE(R"({"name": "A", "transform": {"localPosition": [1, 2]}})"),
                 "/objects/0/transform/localPosition", "an array of 3 numbers"},
        BadScene{"object without name", SCENE(R"({"active": true})"), "/objects/0/name", "expected the object's name"},
        BadScene{"error deep in a later object",
                 SCENE(R"({"name": "Ok"}, {"name": "B", "children": [{"name": "C", "active": "yes"}]})"),
                 "/objects/1/children/0/active", "expected a bool, got a string"}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Test names may hold only letters, digits and underscores, so "not JSON" becomes not_JSON.
      // Rows must still differ after this, because names have to be unique within the suite.
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(SceneFile, AGoodObjectBesideABadOneIsNotLoadedEither) {
  TestWorld tw;
  // The good object comes first, so it has already been read when the unknown type is met.
  const std::string text =
      std::string("{\"objects\": [") + kGood + R"(, {"name": "Bad", "components": [{"type": "Nope"}]}]})";
  const SceneLoadResult r = LoadSceneFromText(tw.world(), text, "x.json");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(tw->Find("Ok"), nullptr);
}

// One object in each of `depth` levels, each the only child of the one above.
std::string Nested(int depth) {
  // The innermost object gets an empty children array. Nested(2), for example, gives {"objects":
  // [{"name": "n", "children": [{"name": "n", "children": []}]}]}.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST(SceneFile, ObjectsNestSixtyFourLevelsDeepAndNoDeeper) {
  TestWorld tw;
  World& w = tw.world();
  ASSERT_TRUE(LoadSceneFromText(w, Nested(64), "deep.scene.json"));
  std::string path = "n";
  // Starts at 1 because the path already names the root; 63 more steps make 64 names, which reach
  // the deepest object.
  for (int i = 1; i < 64; ++i) path += "/n";
  EXPECT_NE(w.Find(path), nullptr);

  // A second world is needed because the first now holds the deep scene, and the root count below
  // must be zero.
  TestWorld again;
  const SceneLoadResult r = LoadSceneFromText(again.world(), Nested(65), "deeper.scene.json");
  ASSERT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  // Only the start of the pointer is checked. The 65th object sits 64 "/children/0" steps below
  // /objects/0.
  EXPECT_NE(r.errors[0].find("deeper.scene.json: /objects/0/children/0/"), std::string::npos) << r.errors[0];
  EXPECT_NE(r.errors[0].find(": objects nest deeper than 64 levels"), std::string::npos) << r.errors[0];
  EXPECT_EQ(again->rootCount(), 0u);
}

TEST(Clone, ReferencesInsideTheCopyPointIntoTheCopyAndOthersStay) {
  TestWorld tw;
  tw.Load(R"({"objects": [
    {"name": "Outside", "components": [{"type": "StepRecorder", "tag": "outside"}]},
    {"name": "Board", "components": [{"type": "StepRecorder", "tag": "board", "other": "Board/Tile", "peer": "Board/Tile",
                                      "onPing": [{"target": "Board/Tile", "op": "Ping"}, {"target": "Outside", "op": "Ping"}]}],
     "children": [{"name": "Tile", "components": [{"type": "StepRecorder", "tag": "tile", "other": "Outside", "peer": "Board"}]}]}]})");
  World& w = tw.world();
  GameObject* board = w.Find("Board");
  GameObject* copy = w.Instantiate(*board);
  ASSERT_NE(copy, nullptr);
  // Looked up from the copy rather than by a path from the world's roots, so that the original's
  // Tile cannot be found by mistake.
  GameObject* tileCopy = copy->Find("Tile");
  ASSERT_NE(tileCopy, nullptr);
  StepRecorder* rc = copy->GetComponent<StepRecorder>();
  StepRecorder* tc = tileCopy->GetComponent<StepRecorder>();
  EXPECT_EQ(rc->tag, "board");
  EXPECT_EQ(rc->other.get(), tileCopy);
  EXPECT_EQ(rc->peer.get(), tc);
  EXPECT_EQ(tc->other.get(), w.Find("Outside"));  // outside the copy: unchanged
  EXPECT_EQ(tc->peer.get(), rc);                  // the copied parent, not the original

  // Listener targets must be redirected just as the fields are. The copied Board pings the copied
  // Tile and the shared Outside once each; had its listener kept the old target, the original Tile
  // would count 1 instead of 0.
  rc->Ping();
  EXPECT_EQ(tc->pings, 1);
  EXPECT_EQ(board->Find("Tile")->GetComponent<StepRecorder>()->pings, 0);
  EXPECT_EQ(w.Find("Outside")->GetComponent<StepRecorder>()->pings, 1);
}

}  // namespace
}  // namespace picturn::test
