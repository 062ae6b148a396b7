#pragma once

namespace picturn {

// The whole program: command line, backend, scene, frame loop or script.
// Returns the process exit code: 0 fine, 1 an expectation failed, 2 bad input.
int RunApp(int argc, char** argv);

}  // namespace picturn
