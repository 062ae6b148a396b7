#pragma once
#include <functional>

#include <SDL.h>

namespace picturn {

class World;
class Backend;

// Runs one frame; false when the game should quit. afterDraw runs once the
// frame is drawn and before it is shown (screenshots read it there).
bool RunFrame(World& world, Backend& backend, const std::function<void()>& afterDraw = {});

// Draws the World as it stands onto the backend's screen, without advancing
// anything (the frame's drawing step; screenshots between frames use it too).
// Where the backend keeps its last frame, only what changed is drawn; false
// when nothing was (nothing changed, or nothing is drawn in this run).
bool DrawWorld(World& world, Backend& backend);

}  // namespace picturn
