// The tween gallery scene, headless, checked by script at fixed times.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Screenshots go beside the game's binary, where a developer can look at them.
std::string ShotsDir() {
  const auto dir = std::filesystem::path(PICTURN_BINARY).parent_path() / "screenshots";
  std::filesystem::create_directories(dir);
  return dir.string();
}

TEST(TweenGallery, EveryComponentShowsItsValueAtFixedTimes) {
  std::string script = Read(std::string(PICTURN_SOURCE_DIR) + "/tests/scenes/tween_gallery.script");
  for (size_t at; (at = script.find("${SHOTS}")) != std::string::npos;) script.replace(at, 8, ShotsDir());
  const GameRun run =
      RunScript(script, {"--scene", std::string(PICTURN_SOURCE_DIR) + "/assets/scenes/tweens.scene.json"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << "the scene logged errors:\n" << run.err;
  EXPECT_TRUE(std::filesystem::exists(ShotsDir() + "/tweens_0.5s.png"));
  EXPECT_TRUE(std::filesystem::exists(ShotsDir() + "/tweens_2s.png"));
}

}  // namespace
}  // namespace picturn::test
