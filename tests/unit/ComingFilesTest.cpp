// Files said to be on their way (a web page's content arriving after the
// first frame): an asset whose file is coming reads as absent without an
// error line, is not kept as absent, and loads once its file has arrived.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

namespace fs = std::filesystem;

WorldOptions InFolder(const fs::path& root) {
  WorldOptions o = test::TestOptions();
  o.assetsRoot = root;
  return o;
}

class ComingFiles : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "videos"); }
  void Write(const std::string& name) { std::ofstream(root_ / name) << "a note"; }

  fs::path root_ = fs::absolute(test::TempDir("coming-files"));
  test::TestWorld world_{InFolder(root_)};
  Resources& resources_ = world_->resources();
  Log& log_ = world_->log();
};

TEST_F(ComingFiles, AComingFileReadsAsAbsentWithoutAnErrorUntilItArrives) {
  resources_.ExpectFile(root_ / "videos/3.txt");
  EXPECT_TRUE(resources_.Coming(TextAsset::Kind(), "videos/3"));
  EXPECT_FALSE(resources_.Coming(TextAsset::Kind(), "videos/4"));
  EXPECT_EQ(resources_.filesComing(), 1u);
  EXPECT_EQ(resources_.Load<TextAsset>("videos/3"), nullptr);
  EXPECT_FALSE(resources_.Check(TextAsset::Kind(), "videos/3"));
  EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines().front();

  // Written while still said to be coming (a package writes its files one
  // by one): not taken until it is said to have arrived.
  Write("videos/3.txt");
  EXPECT_EQ(resources_.Load<TextAsset>("videos/3"), nullptr);
  resources_.FileArrived(root_ / "videos/3.txt");
  EXPECT_FALSE(resources_.Coming(TextAsset::Kind(), "videos/3"));
  EXPECT_EQ(resources_.filesComing(), 0u);
  const auto note = resources_.Load<TextAsset>("videos/3");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, "a note");
  EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines().front();
}

TEST_F(ComingFiles, AFileThatArrivesMissingIsReportedAsAnyMissingFile) {
  // A package that fails releases its files: they are then looked for, and
  // one that is not there is said so once.
  resources_.ExpectFile(root_ / "videos/5.txt");
  EXPECT_EQ(resources_.Load<TextAsset>("videos/5"), nullptr);
  resources_.FileArrived(root_ / "videos/5.txt");
  EXPECT_EQ(resources_.Load<TextAsset>("videos/5"), nullptr);
  EXPECT_EQ(resources_.Load<TextAsset>("videos/5"), nullptr);
  ASSERT_EQ(log_.ErrorLines().size(), 1u);
  EXPECT_NE(log_.ErrorLines()[0].find("videos/5"), std::string::npos) << log_.ErrorLines()[0];
}

TEST_F(ComingFiles, OnlyFilesOfTheResourceFolderAreTakenAndNamesMayBeRelativeOrAbsolute) {
  // The page names every file of its packages, the fonts beside the
  // resource folder too: those are none of the resources' business.
  resources_.ExpectFile(root_.parent_path() / "fonts/Sans.ttf");
  resources_.ExpectFile("/elsewhere/videos/1.txt");
  resources_.ExpectFile(root_ / "videos/../../escape.txt");
  EXPECT_EQ(resources_.filesComing(), 0u);
  // Relative to the working folder, as the resource folder itself may be.
  const fs::path relative = fs::relative(root_ / "videos/7.txt");
  resources_.ExpectFile(relative);
  EXPECT_TRUE(resources_.Coming(TextAsset::Kind(), "videos/7"));
  resources_.FileArrived(root_ / "videos/7.txt");
  EXPECT_FALSE(resources_.Coming(TextAsset::Kind(), "videos/7"));
  // An extension another kind of asset has is not this kind's file.
  resources_.ExpectFile(root_ / "videos/8.webm");
  EXPECT_FALSE(resources_.Coming(TextAsset::Kind(), "videos/8"));
}

}  // namespace
}  // namespace picturn
