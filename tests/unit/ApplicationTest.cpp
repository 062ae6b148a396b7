/*
 * Checks how Application opens links and names its platform. With a hook set, links go to the
 * hook; without one, Refusal decides, and a refused link ends as one error line. The tests silence
 * the console and capture the log wherever they count those lines.
 */
#include "engine/services/Application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace picturn {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ApplicationTest, HookReceivesTheUrlUnchangedOncePerCall) {
  Log log;
  log.SetConsole(false);
  log.SetCapture(true);
  Application app(log);
  std::vector<std::string> opened;
  app.SetOpenUrlHook([&](std::string_view url) { opened.emplace_back(url); });
  app.OpenURL("market://details?id=12345");
  app.OpenURL("https://example.org/a b?q=%20&x=ñ");
  // Refused when there is no hook, the empty link still reaches a hook: the hook sees links before
  // any check of their scheme.
  app.OpenURL("");
  EXPECT_THAT(opened, ElementsAre("market://details?id=12345", "https://example.org/a b?q=%20&x=ñ", ""));
  EXPECT_TRUE(log.ErrorLines().empty());
}

TEST(ApplicationTest, ThrowingHookIsLoggedAndContained) {
  Log log;
  log.SetConsole(false);
  log.SetCapture(true);
  Application app(log);
  app.SetOpenUrlHook([](std::string_view) { throw std::runtime_error("no browser"); });
  EXPECT_NO_THROW(app.OpenURL("https://example.org"));
  // The exception ends up as a single error line that carries its message, and the caller goes on.
  ASSERT_EQ(log.ErrorLines().size(), 1u);
  EXPECT_THAT(log.ErrorLines()[0], HasSubstr("no browser"));
}

// Without a hook each link goes to the system's handler, which may start a
// program: what is not a web page or a store listing never gets there.
TEST(ApplicationTest, OnlyWebPagesAndStoreListingsMayBeOpened) {
  // An empty refusal means the link may be opened. The capitals show that the scheme is compared
  // without regard to case.
  for (const char* url : {"https://example.org/privacy", "http://example.org", "HTTPS://EXAMPLE.ORG",
                          "market://details?id=12345", "itms-apps://apps.example/id1"})
    EXPECT_EQ(Application::Refusal(url), "") << url;

  struct Refused {
    const char* url;
    // Text the error line must contain. A newline in the link has to appear as \x0a, which keeps
    // the message on one line.
    const char* shown;
  };
  const Refused refused[] = {
      {"", "\"\""},
      {"file:///etc/passwd", "\"file:///etc/passwd\""},
      {"/usr/bin/xterm", "\"/usr/bin/xterm\""},
      {"--help", "\"--help\""},
      {"javascript://alert(1)", "javascript://"},
      {"smb://server/share", "smb://"},
      {"https:example.org", "https:example.org"},
      {"https://", "\"https://\""},
      {"https://example.org/\nsecond line", "\"https://example.org/\\x0asecond line\""},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.url);
    Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    // No hook is set here, so each link has to be stopped by the refusal itself.
    Application(log).OpenURL(r.url);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_THAT(log.ErrorLines()[0], HasSubstr("OpenURL refused "));
    EXPECT_THAT(log.ErrorLines()[0], HasSubstr(r.shown));
    EXPECT_THAT(log.ErrorLines()[0], HasSubstr("only http, https, market and itms-apps links are opened"));
  }
  // The message must stay short however long the link is: 100,007 characters in, fewer than 400
  // out.
  const std::string longest = Application::Refusal("file://" + std::string(100000, 'a'));
  EXPECT_LT(longest.size(), 400u);
}

TEST(ApplicationTest, NamesThePlatform) {
  Log log;
  const std::string platform = Application(log).Platform();
#if defined(__linux__) && !defined(__ANDROID__)
  EXPECT_EQ(platform, "Linux");
#else
  EXPECT_FALSE(platform.empty());
#endif
}

TEST(ApplicationTest, ASetPlatformIsReportedUntilCleared) {
  Log log;
  Application app(log);
  // Read before the override, since the built-in name depends on the system the test is built for.
  const std::string own = app.Platform();
  app.SetPlatform("iOS");
  EXPECT_EQ(app.Platform(), "iOS");
  app.SetPlatform("");
  EXPECT_EQ(app.Platform(), own);
}

}  // namespace
}  // namespace picturn
