// Asset fields that load on first use: a scene load checks the file is there
// and decodes nothing; the first get() loads it from the resource cache.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace picturn {

// A component as a puzzle declares its media: one asset and a list of them.
class LazyMedia : public Component {
  PICTURN_TYPE(LazyMedia, Component)
 public:
  AssetRef<TextAsset> note;
  std::vector<AssetRef<TextAsset>> pages;
};
PICTURN_REGISTER(LazyMedia)
void LazyMedia::Describe(TypeBuilder<LazyMedia>& t) {
  t.Field("note", &LazyMedia::note).Field("pages", &LazyMedia::pages);
}

namespace {

TEST(AssetRef, LoadsOnFirstUseAsTheSameObjectAndDumpsItsPathBefore) {
  test::TestWorld w;
  w.Load(R"({"objects": [{"name": "Puzzle", "components": [
      {"type": "LazyMedia", "note": "text/en", "pages": ["text/es", "text/en", null]}]}]})");
  auto* media = w->Find("Puzzle")->GetComponent<LazyMedia>();
  ASSERT_NE(media, nullptr);
  ASSERT_EQ(media->pages.size(), 3u);
  // Named, not loaded: nothing decoded at scene load.
  EXPECT_TRUE(media->note);
  EXPECT_FALSE(media->note.loaded());
  EXPECT_FALSE(media->pages[0].loaded());
  EXPECT_FALSE(media->pages[2]);
  const auto dump = DumpObject(w.world(), *w->Find("Puzzle"));
  EXPECT_EQ(dump["components"][0]["note"], "text/en");
  EXPECT_EQ(dump["components"][0]["pages"][2], nullptr);

  // A copy of the object holds the same unloaded reference.
  GameObject* copy = w->Instantiate(*w->Find("Puzzle"));
  auto* copied = copy->GetComponent<LazyMedia>();
  EXPECT_EQ(copied->note.path(), "text/en");
  EXPECT_FALSE(copied->note.loaded());

  // First use loads it; every reference to the path is the one cached object.
  ASSERT_NE(media->note.get(), nullptr);
  EXPECT_FALSE(media->note->text.empty());
  EXPECT_TRUE(media->note.loaded());
  EXPECT_EQ(media->note.get(), media->pages[1].get());
  EXPECT_EQ(media->note.get(), copied->note.get());
  EXPECT_EQ(media->note.get(), w->resources().Load<TextAsset>("text/en"));
  EXPECT_FALSE(media->pages[0].loaded()) << "the other page waits for its own first use";
  EXPECT_TRUE(w->log().ErrorLines().empty());
}

// A missing file is found out when the scene loads, as for a plain asset
// field: one line naming it, the field empty, the scene loaded.
TEST(AssetRef, AMissingOrEscapingPathIsLoggedAtSceneLoadAndLeftEmpty) {
  for (const char* path : {"text/none", "../outside"}) {
    SCOPED_TRACE(path);
    test::TestWorld w;
    w.Load(std::string(R"({"objects": [{"name": "Puzzle", "components": [{"type": "LazyMedia", "note": ")") + path +
           R"("}]}]})");
    auto* media = w->Find("Puzzle")->GetComponent<LazyMedia>();
    EXPECT_FALSE(media->note);
    EXPECT_EQ(media->note.get(), nullptr);
    ASSERT_EQ(w->log().ErrorLines().size(), 1u);
    EXPECT_NE(w->log().ErrorLines()[0].find(path), std::string::npos) << w->log().ErrorLines()[0];
  }
}

}  // namespace
}  // namespace picturn
