#pragma once

namespace picturn {

class ScriptRunner;

// The runner's pointer and typing commands, played through the real event
// system as platform events, so a covered button is not hit:
//   tap PATH [DX DY] | pointer down|move PATH [DX DY] | pointer up | type TEXT
// Offsets are in the element's local units from its pivot. In TYPE's text,
// \n presses Return and \b Backspace.
void AddInputCommands(ScriptRunner& runner);

}  // namespace picturn
