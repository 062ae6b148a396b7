// Any bytes as a scene file: loading reports or loads, never crashes, and a
// refused scene leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "fuzz/FuzzInputSize.h"

// Room for scenes nested far past the loader's depth bound (about 30 bytes a level).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  picturn::fuzz::DefaultMaxLen(argc, argv, 4 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  picturn::WorldOptions options;
  options.logToConsole = false;
  options.seed = 1;
  picturn::World world(options);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const picturn::SceneLoadResult result = picturn::LoadSceneFromText(world, text, "fuzz.scene.json");
  if (!result.ok && world.rootCount() != 0) std::abort();
  return 0;
}
