#pragma once
#include <functional>

#include <SDL.h>

namespace picturn {

class World;
class Backend;

// Runs one frame; false when the game should quit. afterDraw runs once the
// frame is drawn and before it is shown (screenshots read it there).
bool RunFrame(World& world, Backend& backend, const std::function<void()>& afterDraw = {});

// Draws the World as it stands into the renderer, without advancing anything
// (the frame's drawing step; screenshots between frames use it too).
void DrawWorld(World& world, SDL_Renderer* renderer);

}  // namespace picturn
