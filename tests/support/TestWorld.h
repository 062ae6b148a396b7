#pragma once
// A World for tests: no console output, log lines kept, preferences in
// memory, a fixed clock, and frames run by the game's own frame function.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Backend.h"

namespace picturn::test {

// A backend with nothing to draw on: frames of a fixed length, no events.
class NullBackend final : public Backend {
 public:
  double step = 1.0 / 60.0;
  double NextFrameSeconds() override { return step; }
  bool PumpEvents(World& world) override;
  SDL_Renderer* renderer() const override { return nullptr; }
  void Present() override {}
};

WorldOptions TestOptions();

class TestWorld {
 public:
  explicit TestWorld(WorldOptions options = TestOptions());
  World& world() { return *world_; }
  World* operator->() { return world_.get(); }
  NullBackend& backend() { return backend_; }

  // Runs frames through the real frame function. A test's frame takes
  // microseconds where a child's takes 16 ms: unless told not to, each one
  // first waits for the video work off the frame (the module opening, the
  // clips being looked at), as a real frame's time would have covered it.
  void Frames(int count, double seconds = 1.0 / 60.0);
  bool waitForVideo = true;
  // Loads a scene from text; fails the test with the errors if it does not load.
  std::vector<GameObject*> Load(const std::string& json);

 private:
  std::unique_ptr<World> world_;
  NullBackend backend_;
};

}  // namespace picturn::test
