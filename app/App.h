#pragma once

#include <string>
#include <vector>

namespace app {

// The whole program: parses the arguments (without argv[0]), sets up the data folder, the
// log, the preference store and the backend, opens the first scene and runs the game loop,
// or the automation script. Returns the exit code: 0, 1 for a failed start or a failing
// script step, 2 for a bad command line.
int run(const std::vector<std::string>& args);

} // namespace app
