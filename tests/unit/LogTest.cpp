/*
 * Checks that a log keeps its captured lines in separate lists by level, prints tagged lines to
 * standard output or standard error, and shares nothing with another log. Each test builds its own
 * Log objects, so no lines carry over from one test to the next. Printed text is taken from the
 * two streams by GoogleTest, while kept lines are read back from the log itself.
 */
#include "engine/services/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <string>

namespace picturn {
namespace {

using ::testing::ElementsAre;

TEST(LogTest, CapturesDebugAndErrorLinesApart) {
  Log log;
  log.SetConsole(false);
  log.SetCapture(true);
  log.Debug("es");
  log.Errorf("BANNER FAILED {}", "no fill");
  log.Debugf("{} + {} + {}", 1, 2, 3);
  log.Warningf("no sound card ({})", "none");
  EXPECT_THAT(log.DebugLines(), ElementsAre("es", "1 + 2 + 3"));
  EXPECT_THAT(log.ErrorLines(), ElementsAre("BANNER FAILED no fill"));
  EXPECT_THAT(log.WarningLines(), ElementsAre("no sound card (none)"));

  log.ClearCaptured();
  EXPECT_TRUE(log.DebugLines().empty());
  EXPECT_TRUE(log.ErrorLines().empty());
  EXPECT_TRUE(log.WarningLines().empty());

  log.SetCapture(false);
  log.Debug("not kept");
  EXPECT_TRUE(log.DebugLines().empty());
}

TEST(LogTest, PrintsDebugToStdoutAndErrorToStderrWithTheirTags) {
  Log log;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  log.Debug("LOAD BANNER");
  log.Warning("audio: no sound card");
  // Unlike Errorf, Error does not format: the braces must come out as written, with no argument
  // looked for.
  log.Error("VIDEOREWARD ERROR {} braces are text");
  log.SetConsole(false);
  log.Debug("silent");
  log.Error("silent");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[debug] LOAD BANNER\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[warning] audio: no sound card\n[error] VIDEOREWARD ERROR {} braces are text\n");
}

TEST(LogTest, InstancesAreIndependentAndOutsideTheGlobalRegistry) {
  Log first;
  Log second;
  for (Log* log : {&first, &second}) {
    log->SetConsole(false);
    log->SetCapture(true);
  }
  first.Debug("one");
  second.Error("two");
  EXPECT_THAT(first.DebugLines(), ElementsAre("one"));
  EXPECT_TRUE(first.ErrorLines().empty());
  EXPECT_TRUE(second.DebugLines().empty());
  EXPECT_THAT(second.ErrorLines(), ElementsAre("two"));
  // spdlog::get gives null for a name that was not registered.
  EXPECT_EQ(spdlog::get("debug"), nullptr);
  EXPECT_EQ(spdlog::get("error"), nullptr);
}

}  // namespace
}  // namespace picturn
