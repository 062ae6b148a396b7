#pragma once
#include <functional>

namespace picturn {

class World;
class Backend;

// Runs one frame; false when the game should quit. afterDraw runs once the
// frame is drawn and before it is shown (screenshots read it there).
bool RunFrame(World& world, Backend& backend, const std::function<void()>& afterDraw = {});

}  // namespace picturn
