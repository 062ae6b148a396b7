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
  EXPECT_EQ(preload.Load("puzzles/3"), picture);
}

TEST(TexturePreload, AMissingPictureIsNothingWithOneErrorLineAndAForgottenOneIsLetGo) {
  World world(test::TestOptions());
  TexturePreload& preload = world.Get<TexturePreload>();
  preload.Request("puzzles/999");
  EXPECT_EQ(preload.Load("puzzles/999"), nullptr);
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
  EXPECT_EQ(preload.Take(dir / "p/good.png"), nullptr) << "handed over once";
  const auto& errors = w->log().ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("p/bad"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace picturn
