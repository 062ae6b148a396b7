#pragma once
// In a web page the browser calls every frame: the game hands over its
// backend and World and returns to the page's event loop for good.
#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Backend.h"

namespace picturn {

#ifdef __EMSCRIPTEN__
[[noreturn]] void RunFramesInBrowser(std::unique_ptr<Backend> backend, std::unique_ptr<World> world);
#endif

}  // namespace picturn
