// Any bytes as a scene file: loading reports or loads, never crashes, and a
// refused scene leaves nothing behind. A scene that loads then plays a few
// frames, so that what it wires runs: tweens start and end, and their events
// raise what the file bound to them, loops included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/Frame.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/services/Application.h"
#include "fuzz/FuzzInputSize.h"

namespace {

// Nothing to draw on and no input: frames of a quarter second, so that a
// second of tweens runs to its end in the frames played.
class FuzzBackend final : public picturn::Backend {
 public:
  double NextFrameSeconds() override { return 0.25; }
  bool PumpEvents(picturn::World& world) override {
    world.Get<picturn::Input>().Clear();
    return true;
  }
  SDL_Renderer* renderer() const override { return nullptr; }
  void Present() override {}
};

constexpr int kFrames = 6;

}  // namespace

// Room for scenes nested far past the loader's depth bound (about 30 bytes a level).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  picturn::fuzz::DefaultMaxLen(argc, argv, 4 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  picturn::WorldOptions options;
  options.logToConsole = false;
  options.seed = 1;
  options.fixedClock = true;
  picturn::World world(options);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const picturn::SceneLoadResult result = picturn::LoadSceneFromText(world, text, "fuzz.scene.json");
  if (!result.ok && world.rootCount() != 0) std::abort();
  if (!result.ok) return 0;
  // Nothing leaves the process: links and vibrations go nowhere.
  world.application().SetOpenUrlHook([](std::string_view) {});
  world.application().SetVibrateHook([](const std::vector<int>&) {});
  FuzzBackend backend;
  for (int i = 0; i < kFrames && picturn::RunFrame(world, backend); ++i) {
  }
  return 0;
}
