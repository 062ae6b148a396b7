// The game program as a whole: its command line, bad input, and the
// automation runner against the demo scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

// These tests play the small demo scene, not the game's own.
const std::string kDemo = std::string(PICTURN_SOURCE_DIR) + "/assets/scenes/demo.scene.json";

std::vector<std::string> WithDemo(std::vector<std::string> args) {
  if (std::find(args.begin(), args.end(), "--scene") == args.end()) args.insert(args.begin(), {"--scene", kDemo});
  return args;
}
GameRun Demo(std::vector<std::string> args) { return RunGame(WithDemo(std::move(args))); }
GameRun DemoScript(const std::string& script, std::vector<std::string> args = {}) {
  return RunScript(script, WithDemo(std::move(args)));
}

TEST(App, RunsHeadlessForAGivenNumberOfFrames) {
  const GameRun run = Demo({"--headless", "--frames", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(App, ScreenshotOfTheLastFrame) {
  const std::string dir = TempDir("shot");
  const GameRun run = Demo({"--headless", "--frames", "3", "--screenshot", dir + "/last.png"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_GT(std::filesystem::file_size(dir + "/last.png"), 100u);
}

TEST(App, DumpShowsReflectedFieldsAndTheWorldAngle) {
  const GameRun run = DemoScript("frames 2\ncall Squares/Small DemoSquare.Spin 45\ndump Squares/Small\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto dump = nlohmann::json::parse(run.out);
  EXPECT_EQ(dump["name"], "Small");
  EXPECT_EQ(dump["transform"]["worldAngle"], 90.0);
  EXPECT_EQ(dump["components"][0]["type"], "DemoSquare");
  EXPECT_EQ(dump["components"][0]["turnsStarted"], 1);
  EXPECT_EQ(dump["components"][0]["color"], "#FF5A5FFF");
}

TEST(App, AFailedExpectationExitsOneWithTheLineAndBothValues) {
  const GameRun run = DemoScript("frames 1\n\nexpect Squares/Small DemoSquare.size == 99\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(":3:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("99"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("140"), std::string::npos) << run.err;
}

TEST(App, SetThenExpectAndWaitInGameTime) {
  const GameRun run = DemoScript(
      "set Squares/Big DemoSquare.spinSpeed 90\n"
      "set Squares/Hidden GameObject.activeSelf true\n"
      "expect Squares/Hidden GameObject.activeInHierarchy == true\n"
      "wait 1\n"
      "expect Squares/Big Transform.worldAngle == 90\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

struct BadRun {
  const char* what;
  std::vector<std::string> args;
  const char* script;  // null: no script
  const char* message;
};

class BadInput : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadInput, ExitsTwoWithAClearMessage) {
  const BadRun& b = GetParam();
  const GameRun run = b.script ? DemoScript(b.script, b.args) : Demo(b.args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(
        BadRun{"missing assets", {"--headless", "--assets", "/nonexistent/assets"}, nullptr, "does not exist"},
        BadRun{"missing scene", {"--headless", "--scene", "/nonexistent.scene.json"}, nullptr, "does not exist"},
        BadRun{"bad window size", {"--headless", "--window", "big"}, nullptr, "WIDTHxHEIGHT"},
        BadRun{"unknown option", {"--headless", "--colour"}, nullptr, "colour"},
        BadRun{"unknown command", {}, "frames 1\njump Squares/Small\n", ":2: unknown command jump"},
        BadRun{"bad frame count", {}, "frames lots\n", ":1: usage: frames N"},
        BadRun{"path to nothing", {}, "dump Squares/Nobody\n", ":1: no object at the path Squares/Nobody"},
        BadRun{"unknown field", {}, "expect Squares/Small DemoSquare.colour == 1\n", "has no field colour"},
        BadRun{"wrong value kind", {}, "set Squares/Small DemoSquare.size \"big\"\n", "expected a number"},
        BadRun{"tap on nothing", {}, "tap Squares/Nobody\n", "Squares/Nobody"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(App, ABrokenSceneFileExitsTwoNamingThePlace) {
  const std::string dir = TempDir("badscene");
  std::ofstream(dir + "/bad.scene.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "DemoSquare", "size": "huge"}]}]})";
  const GameRun run = RunGame({"--headless", "--scene", dir + "/bad.scene.json"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("/objects/0/components/0/size: expected a number, got a string"), std::string::npos)
      << run.err;
}

// The run's own measure, from frames played by count and by script alike.
TEST(App, StatsSummariseTheRunAtExit) {
  const std::string dir = TempDir("stats");
  struct Case {
    GameRun run;
    int frames;
  };
  const Case cases[] = {
      {Demo({"--headless", "--frames", "30", "--stats", dir + "/count.json"}), 30},
      {DemoScript("frames 12\n", {"--headless", "--stats", dir + "/script.json"}), 12},
  };
  const char* const files[] = {"/count.json", "/script.json"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(files[i]);
    ASSERT_EQ(cases[i].run.exitCode, 0) << cases[i].run.err;
    std::ifstream in(dir + files[i]);
    const auto stats = nlohmann::json::parse(in);
    EXPECT_EQ(stats["frames"], cases[i].frames);
    for (const auto* figures : {&stats["frameMs"], &stats["stepsMs"]["update"], &stats["stepsMs"]["tweens"],
                                &stats["stepsMs"]["drawing"], &stats["stepsMs"]["video"]}) {
      const double p50 = (*figures)["p50"], p95 = (*figures)["p95"], p99 = (*figures)["p99"],
                   worst = (*figures)["worst"];
      EXPECT_LE(0, p50);
      EXPECT_LE(p50, p95);
      EXPECT_LE(p95, p99);
      EXPECT_LE(p99, worst);
    }
    EXPECT_LE(double(stats["stepsMs"]["drawing"]["worst"]), double(stats["frameMs"]["worst"]));
    EXPECT_GT(double(stats["startToFirstFrameMs"]), 0);
    EXPECT_GT(double(stats["peakMemoryMiB"]), 1);
  }
}

TEST(App, StatsThatCannotBeWrittenExitTwo) {
  const GameRun run = Demo({"--headless", "--frames", "2", "--stats", TempDir("nostats") + "/no/such/folder/s.json"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("statistics cannot be saved"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace picturn::test
