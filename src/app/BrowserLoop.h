#pragma once
// In a web page the browser calls every frame: the game hands over its
// backend and World and returns to the page's event loop for good.
#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Backend.h"

namespace picturn {

#ifdef __EMSCRIPTEN__
[[noreturn]] void RunFramesInBrowser(std::unique_ptr<Backend> backend, std::unique_ptr<World> world);
// The files the page brings after the first frame, told to the resources
// before the scene loads, so that none of them reads as missing meanwhile;
// the page tells each one's arrival through picturn_file_arrived.
void ExpectPageContent(World& world);
#endif

}  // namespace picturn
