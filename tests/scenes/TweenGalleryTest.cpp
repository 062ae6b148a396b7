// The tween gallery scene, headless, checked by script at fixed times.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

TEST(TweenGallery, EveryComponentShowsItsValueAtFixedTimes) {
  std::string script = ReadFile(std::string(PICTURN_SOURCE_DIR) + "/tests/scenes/tween_gallery.script");
  for (size_t at; (at = script.find("${SHOTS}")) != std::string::npos;) script.replace(at, 8, ScreenshotsDir());
  const GameRun run =
      RunScript(script, {"--scene", std::string(PICTURN_SOURCE_DIR) + "/assets/scenes/tweens.scene.json",
                         "--check-drawing", "1"});  // every tween's redraw checked against a whole frame
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << "the scene logged errors:\n" << run.err;
  EXPECT_TRUE(std::filesystem::exists(ScreenshotsDir() + "/tweens_0.5s.png"));
  EXPECT_TRUE(std::filesystem::exists(ScreenshotsDir() + "/tweens_2s.png"));
}

}  // namespace
}  // namespace picturn::test
