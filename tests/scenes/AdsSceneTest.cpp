// The ad service in the real scenes: started by the main scene with nothing a
// child can reach wired to it, and played through on its test bench, also in
// a process fenced off from every network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/ads/LocalAdSdk.h"
#include "engine/core/Scene.h"
#include "game/ads/SAdsManager.h"
#include "support/NoSockets.h"
#include "support/RunGame.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// Every "op" of every listener in a scene file.
void CollectOps(const Json& j, std::vector<std::string>& out) {
  // An object's own op is added before those further down, and strings and numbers end the
  // descent. Results are appended to out, which is not cleared.
  if (j.is_object()) {
    if (j.contains("op") && j["op"].is_string()) out.push_back(j["op"].get<std::string>());
    for (const auto& [key, value] : j.items()) CollectOps(value, out);
  } else if (j.is_array()) {
    for (const Json& e : j) CollectOps(e, out);
  }
}

TEST(MainScene, StartsTheAdServiceForAChildAndWiresNoAdOperation) {
  const std::string file = std::string(PICTURN_SOURCE_DIR) + "/assets/scenes/main.scene.json";
  std::vector<std::string> ops;
  CollectOps(Json::parse(ReadFile(file)), ops);
  for (const std::string& op : ops) {
    // Cuts off the component name: `Some.Play` becomes `Play`. Without a dot, find gives npos, and
    // adding 1 wraps to 0, so the whole text is kept.
    const std::string bare = op.substr(op.find('.') + 1);
    // An op fails if it names SAdsManager itself, or if its bare name is one SAdsManager offers,
    // whatever component it is addressed to.
    EXPECT_FALSE(op.rfind("SAdsManager.", 0) == 0 || SAdsManager::StaticType().FindOp(Name(bare))) << op;
  }

  TestWorld tw;
  ASSERT_TRUE(LoadScene(tw.world(), file).ok);
  tw.Frames(120);
  // ElementsAre wants exactly these calls in this order. Consent and the age settings must
  // therefore come before Initialise, and one extra call, such as loading a banner, fails the
  // test.
  EXPECT_THAT(
      tw->Get<LocalAdSdk>().record(),
      ElementsAre("SetConsent false", R"(SetMetadata "do_not_sell" "True")", R"(SetMetadata "AdMob_TFCD" "true")",
                  R"(SetMetadata "AdMob_TFUA" "true")", R"(SetMetadata "AppLovin_AgeRestrictedUser" "true")",
                  R"(Initialise "picturn-local-test")", "ValidateIntegration"));
  EXPECT_EQ(tw->Get<LocalAdSdk>().state().banner, "none");
  EXPECT_EQ(tw->Get<LocalAdSdk>().state().fullScreen, "none");
}

// The bench script, with its screenshots going to shots.
GameRun PlayBench(const std::string& shots, const RunOptions& options) {
  std::string script = ReadFile(std::string(PICTURN_SOURCE_DIR) + "/tests/scenes/ads_bench.script");
  for (size_t at; (at = script.find("${SHOTS}")) != std::string::npos;) script.replace(at, 8, shots);
  // Every frame's redraw is checked against a whole one: the ads lie over the
  // whole screen, letterbox bars included.
  return RunScript(script, {"--scene", "scenes/ads.scene.json", "--check-drawing", "1"}, options);
}

// The debug lines of a run, in order.
std::vector<std::string> DebugLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  // Searching backward from position 0 can match only at the start of the line, and the 8
  // characters cut off are the prefix with its space.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[debug] ", 0) == 0) lines.push_back(line.substr(8));
  return lines;
}

// Both bench runs go through these checks, so a fenced run has to give the same output and the
// same record as an open one. A fatal failure in here returns from this helper only.
void CheckBenchRun(const GameRun& run) {
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The whole error output is compared, so the refusal arranged on the bench must be the only
  // error of the run.
  EXPECT_EQ(run.err, "[error] INTERSTITIAL FAILED no fill (set on the bench)\n");
  EXPECT_THAT(DebugLines(run.out), ElementsAre("LOAD BANNER", "LOAD AND SHOW BANNER IN POSITION Bottom", "BANNER HIDE",
                                               "BANNER SHOW", "ShowInterstitial", "VIDEO REWARDED", "VIDEO CLOSED"));
  // The last line is the dump of the stand-in: its record of every call.
  const std::string out = run.out.substr(0, run.out.size() - 1);
  // With the closing line end already cut, the last line end left stands just before the dump:
  // `a\n{}` gives `{}`.
  const Json dump = Json::parse(out.substr(out.rfind('\n') + 1));
  EXPECT_THAT(
      dump["components"][0]["record"].get<std::vector<std::string>>(),
      ElementsAre("SetConsent false", R"(SetMetadata "do_not_sell" "True")", R"(SetMetadata "AdMob_TFCD" "true")",
                  R"(SetMetadata "AdMob_TFUA" "true")", R"(SetMetadata "AppLovin_AgeRestrictedUser" "true")",
                  R"(Initialise "picturn-bench")", "ValidateIntegration", "LoadBanner Banner Top", "DestroyBanner",
                  "LoadBanner LargeBanner Bottom", "HideBanner", "DisplayBanner", "LoadInterstitial",
                  "LoadInterstitial", "IsInterstitialReady true", "ShowInterstitial", "IsRewardedVideoAvailable true",
                  "ShowRewardedVideo"));
}

TEST(AdsBench, BannersAnInterstitialAndARewardedVideoPlayedThrough) {
  const GameRun run = PlayBench(ScreenshotsDir(), {});
  CheckBenchRun(run);
  for (const char* shot : {"ads_banner_top", "ads_banner_bottom", "ads_interstitial", "ads_rewarded_video"})
    EXPECT_TRUE(std::filesystem::exists(ScreenshotsDir() + "/" + shot + ".png")) << shot;
}

TEST(AdsBench, PlaysThroughTheSameWithoutAnyNetwork) {
  RunOptions fenced;
  fenced.noSockets = true;
  const GameRun run = PlayBench(TempDir("ads-fenced"), fenced);
  CheckBenchRun(run);
}

TEST(AdsBench, TheFenceKillsAProcessThatMakesASocket) {
  struct Case {
    int family, type, protocol;
    bool allowed;
  };
  // Even local and routing sockets are forbidden; the one kind let through is the netlink socket
  // for the kernel's device events. A raw packet socket normally needs privileges, so that row
  // also shows that the kill comes before the ordinary refusal.
  const Case cases[] = {
      {AF_INET, SOCK_STREAM, 0, false},
      {AF_INET, SOCK_DGRAM, 0, false},
      {AF_INET6, SOCK_STREAM, 0, false},
      {AF_UNIX, SOCK_STREAM, 0, false},
      {AF_PACKET, SOCK_RAW, 0, false},
      {AF_NETLINK, SOCK_RAW, NETLINK_ROUTE, false},
      {AF_NETLINK, SOCK_RAW, NETLINK_KOBJECT_UEVENT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << " " << c.type << " " << c.protocol);
    // The fence goes up in a child process, because the kill would otherwise end the test program
    // itself.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child leaves by _exit, so it neither runs the test program's exit handlers nor writes
      // out its copied buffers. Status 2 means that the fence could not be put up.
      if (!ForbidSockets()) ::_exit(2);
      const int fd = ::socket(c.family, c.type, c.protocol);
      ::_exit(fd >= 0 ? 0 : 3);  // refused without the kill: not what the fence promises
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (c.allowed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      // The signal number has a meaning only if a signal ended the child, so that is settled
      // first. SIGSYS is the signal for a forbidden system call.
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), SIGSYS);
    }
  }
}

}  // namespace
}  // namespace picturn::test
