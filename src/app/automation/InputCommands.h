#pragma once
#include <SDL.h>

#include <glm/vec2.hpp>

namespace picturn {

class GameObject;
class ScriptRunner;
class World;

// Where a point of the object, in its local units from its pivot, lies in
// window units, as the platform reports the mouse (lays the canvases out first).
glm::ivec2 WindowPoint(World& world, const GameObject& object, glm::vec2 offset);
// A mouse motion, press or release at a window point, delivered with the
// next frame's input.
void InjectMouse(World& world, Uint32 type, glm::ivec2 at);

// The runner's pointer and typing commands, played through the real event
// system as platform events, so a covered button is not hit:
//   tap PATH [DX DY] | pointer down|move PATH [DX DY] | pointer up | type TEXT
// Offsets are in the element's local units from its pivot. In TYPE's text,
// \n presses Return and \b Backspace.
void AddInputCommands(ScriptRunner& runner);

}  // namespace picturn
