/*
 * Gives tests a World with a fixed seed and clock and runs it through RunFrame with a backend that
 * has no events and a frame length set by the test.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "app/Frame.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/media/VideoModule.h"

namespace picturn::test {

bool NullBackend::PumpEvents(World& world) {
  world.Get<Input>().Clear();
  return true;
}

WorldOptions TestOptions() {
  WorldOptions o;
  o.assetsRoot = std::string(PICTURN_SOURCE_DIR) + "/assets/resources";
  o.seed = 12345;
  o.fixedClock = true;
  o.logToConsole = false;
  o.captureLog = true;
  return o;
}

TestWorld::TestWorld(WorldOptions options) : world_(std::make_unique<World>(std::move(options))) {}

void TestWorld::Frames(int count, double seconds) {
  backend_.step = seconds;
  for (int i = 0; i < count; ++i) {
    // The service is looked up on each pass, so video support that appears during an earlier frame
    // is waited for too.
    if (VideoSupport* video = world_->FindService<VideoSupport>(); video && waitForVideo) video->Wait();
    RunFrame(*world_, backend_);
  }
}

std::vector<GameObject*> TestWorld::Load(const std::string& json) {
  SceneLoadResult r = LoadSceneFromText(*world_, json, "test.scene.json");
  std::string all;
  for (const auto& e : r.errors) all += e + "\n";
  // Not fatal: the roots are returned even when the load failed.
  EXPECT_TRUE(r.ok) << all;
  return r.roots;
}

}  // namespace picturn::test
