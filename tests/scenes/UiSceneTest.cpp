/*
 * Runs the game binary on the demo scene through the shell and passes when its script exits with
 * 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

int RunScript(const std::string& script) {
  const std::string cmd = std::string("\"") + PICTURN_BINARY + "\" --headless --seed 1 --scene \"" +
                          PICTURN_SOURCE_DIR + "/assets/scenes/demo.scene.json\" --script \"" + PICTURN_SOURCE_DIR +
                          "/tests/scenes/" + script + "\"";
  const int status = std::system(cmd.c_str());
  // std::system gives a wait status, not an exit code; anything but a normal exit becomes -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UiSceneTest, TappingTheDemoButtonTurnsTheSquareAndTheCoveredButtonStaysUntouched) {
  EXPECT_EQ(RunScript("ui_button.script"), 0);
}

}  // namespace
