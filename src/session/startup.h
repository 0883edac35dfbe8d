// The program's start: initialisation, the start-up file and the command loop until "&q".
#pragma once

#include <string>
#include <vector>

#include "session/options.h"

namespace zandrel {

// Runs a whole session as the command line `arguments` (those after the program's name) asks;
// returns the process exit status.
int RunSession(const std::vector<std::string>& arguments);

// The two halves of a session: the banner and the initialisation, then the command loops until
// "&q" or the end of the console input.
void StartSession(const SessionOptions& options = {});
void RunCommandLoops();

}  // namespace zandrel
