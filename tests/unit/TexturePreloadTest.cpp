// Pictures decoded ahead, off the frame, and taken later through the
// resource cache: the same object Resources hands out, and the same failures.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/media/Texture.h"
#include "engine/media/TexturePreload.h"
#include "support/TestWorld.h"
#include "unit/media/MediaFixtures.h"

namespace picturn {
namespace {

// The cache and the preloader are held to one object. Load after Request puts the decoded picture
// where Resources looks, so the later comparison is of addresses, not of equal pixels.
TEST(TexturePreload, APictureDecodedAheadIsTheOneTheResourceFolderGivesFromThenOn) {
  World world(test::TestOptions());
  TexturePreload& preload = world.Get<TexturePreload>();
  preload.Request("puzzles/3");
  const std::shared_ptr<Texture> picture = preload.Load("puzzles/3");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 1024);
  EXPECT_EQ(picture->path(), "puzzles/3");
  EXPECT_EQ(world.resources().Load<Texture>("puzzles/3"), picture);
  EXPECT_FALSE(preload.Ready("puzzles/3")) << "taken";
  // One already cached wins over a second decoding.
  preload.Request("puzzles/3");
  // The second Request finds the picture in the cache already, so Load must hand back the first
  // object and not a fresh copy.
  EXPECT_EQ(preload.Load("puzzles/3"), picture);
}

TEST(TexturePreload, AMissingPictureIsNothingWithOneErrorLineAndAForgottenOneIsLetGo) {
  World world(test::TestOptions());
  TexturePreload& preload = world.Get<TexturePreload>();
  preload.Request("puzzles/999");
  EXPECT_EQ(preload.Load("puzzles/999"), nullptr);
  // The request and the Load that follows it both concern the missing file, yet the failure may be
  // logged just once between them.
  EXPECT_EQ(world.log().ErrorLines().size(), 1u);
  preload.Request("puzzles/4");
  preload.Forget("puzzles/4");
  EXPECT_FALSE(preload.Ready("puzzles/4"));
  // Without a request, Load is the resource folder's own.
  EXPECT_NE(preload.Load("puzzles/5"), nullptr);
}

TEST(TexturePreload, ASceneLoadingTakesThePicturesDecodedAheadAndBrokenOnesStillSayWhy) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "p");
  std::filesystem::copy_file(std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources/menu/panel.png",
                             dir / "p/good.png");
  // Bytes that are no PNG make the decoding itself fail, unlike the missing file of the test
  // before.
  test::WriteBytes(dir / "p/bad.png", test::Garbage(3000));
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  TexturePreload& preload = w->Get<TexturePreload>();
  preload.Request("p/good");
  preload.Request("p/bad");
  w.Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Image", "sprite": "p/good"}]},
      {"name": "B", "components": [{"type": "Image", "sprite": "p/bad"}]}]})");
  EXPECT_FALSE(preload.Ready("p/good")) << "taken by the scene";
  const auto good = w->resources().Load<Texture>("p/good");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->width(), 512);
  // Take goes by the file's full path with its extension, while Request and Load use the resource
  // name. The scene has already used up the decoded picture, so nothing is left under the path.
  EXPECT_EQ(preload.Take(dir / "p/good.png"), nullptr) << "handed over once";
  const auto& errors = w->log().ErrorLines();
  // One line for the broken picture and none for the good one.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("p/bad"), std::string::npos) << errors[0];
}

// A scene's picture still decoding when the scene takes it is handed over at
// once, sized from its header, and shows the file's pixels when first drawn;
// one whose data is broken past a good header still says why, once, and
// draws nothing. Whether the decoding is done by then or not, the same holds.
TEST(TexturePreload, APictureStillDecodingIsHandedOverSizedAndItsPixelsComeWhenNeeded) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "p");
  const std::filesystem::path source = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources/menu";
  std::filesystem::copy_file(source / "background.png", dir / "p/wide.png");
  std::vector<char> bytes = test::ReadBytes(source / "panel.png");
  bytes.resize(64);  // signature and header whole, the picture's data cut off
  const std::vector<char> garbage = test::Garbage(3000);
  bytes.insert(bytes.end(), garbage.begin(), garbage.end());
  test::WriteBytes(dir / "p/cut.png", bytes);
  WorldOptions o = test::TestOptions();
  o.assetsRoot = dir.path();
  test::TestWorld w(o);
  TexturePreload& preload = w->Get<TexturePreload>();
  preload.Request("p/wide");
  preload.Request("p/cut");
  w.Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Image", "sprite": "p/wide"}]},
      {"name": "B", "components": [{"type": "Image", "sprite": "p/cut"}]}]})");
  const auto wide = w->resources().Load<Texture>("p/wide");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->width(), 1920);
  EXPECT_EQ(wide->height(), 1080);
  std::string error;
  const auto direct = Texture::Decode(dir / "p/wide.png", error);
  ASSERT_NE(direct, nullptr) << error;
  for (const auto& [x, y] : {std::pair{0, 0}, {1919, 1079}, {960, 540}, {17, 1000}})
    EXPECT_EQ(wide->GetPixel(x, y), direct->GetPixel(x, y)) << x << ", " << y;
  const auto cut = w->resources().Load<Texture>("p/cut");
  if (cut) {  // handed over while it was still decoding
    EXPECT_EQ(cut->GetPixel(0, 0), 0u);
    EXPECT_EQ(cut->GetPixel(cut->width() - 1, cut->height() - 1), 0u);
  }
  const auto& errors = w->log().ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("p/cut"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace picturn
