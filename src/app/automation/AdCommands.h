#pragma once

namespace picturn {

class ScriptRunner;

// The runner's command for the local ad SDK's test ads, which lie outside
// the scene and so have no path to tap:
//   ad close   taps the close button of the full-screen ad, through the real
//              event system; fails when no close button is offered
void AddAdCommands(ScriptRunner& runner);

}  // namespace picturn
