// Links inside the resource folder: one that stays inside is followed, one
// that leads out of it is refused with one line, as a path with ".." is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/World.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

namespace fs = std::filesystem;

// Checks how symbolic links inside the resource folder are treated, by building a small tree on
// disk for each row of a table and asking a world rooted there for "text/note". The folders are
// made first, then the row plants its link, and the world is created last, so the link is in place
// before anything is looked up. A row that loads must give the inside text with no error line, and
// the others must give null, an empty location and a single error line.
struct LinkCase {
  const char* what;
  // Makes text/note.txt (or its folder) a link, in a root beside an outside folder.
  std::function<void(const fs::path& root, const fs::path& outside)> make;
  bool loads;
};

void Write(const fs::path& file, const char* text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

const LinkCase kLinks[] = {
    {"file linked to another inside",
     [](const fs::path& root, const fs::path&) {
       Write(root / "other" / "real.txt", "inside");
       fs::create_symlink("../other/real.txt", root / "text" / "note.txt");
     },
     true},
    {"file linked outside by an absolute path",
     [](const fs::path& root, const fs::path& outside) {
       fs::create_symlink(outside / "secret.txt", root / "text" / "note.txt");
     },
     false},
    {"file linked outside by a relative path",
     [](const fs::path& root, const fs::path&) {
       // A relative target is resolved from the folder that holds the link: from resources/text,
       // two steps up reach the common parent, so this lands on outside/secret.txt.
       fs::create_symlink("../../outside/secret.txt", root / "text" / "note.txt");
     },
     false},
    {"link to a link that leads outside",
     [](const fs::path& root, const fs::path& outside) {
       fs::create_symlink(outside / "secret.txt", root / "other" / "hop.txt");
       // This link's own target is inside the root, and only following hop.txt as well shows that
       // the chain ends outside.
       fs::create_symlink("../other/hop.txt", root / "text" / "note.txt");
     },
     false},
    {"folder linked outside",
     [](const fs::path& root, const fs::path& outside) {
       // remove() deletes a folder only when it is empty, as text still is here, and the name must
       // be free before the link can take it.
       fs::remove(root / "text");
       fs::copy_file(outside / "secret.txt", outside / "note.txt");
       fs::create_symlink(outside, root / "text");
     },
     false},
};

class ResourceLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(ResourceLinks, AreFollowedOnlyWhileTheyStayInsideTheFolder) {
  const fs::path dir = fs::absolute(test::TempDir("resource-links"));
  const fs::path root = dir / "resources", outside = dir / "outside";
  Write(outside / "secret.txt", "outside");
  fs::create_directories(root / "text");
  fs::create_directories(root / "other");
  GetParam().make(root, outside);
  WorldOptions o = test::TestOptions();
  o.assetsRoot = root;
  test::TestWorld w(o);

  const auto note = w->resources().Load<TextAsset>("text/note");
  if (GetParam().loads) {
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "inside");
    EXPECT_TRUE(w->log().ErrorLines().empty());
  } else {
    EXPECT_EQ(note, nullptr);
    EXPECT_TRUE(w->resources().Locate(TextAsset::Kind(), "text/note").empty());
    // Load and Locate have both met the refused link by now, yet one line in total is allowed.
    ASSERT_EQ(w->log().ErrorLines().size(), 1u);
    EXPECT_NE(w->log().ErrorLines()[0].find("asset \"text/note\" (text): "), std::string::npos);
    EXPECT_NE(w->log().ErrorLines()[0].find("note.txt leads outside the resource folder"), std::string::npos)
        << w->log().ErrorLines()[0];
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, ResourceLinks, testing::ValuesIn(kLinks), [](const auto& info) {
  std::string n = info.param.what;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
}  // namespace picturn
