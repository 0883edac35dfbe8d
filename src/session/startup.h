// The program's start: initialisation, the start-up file and the command loop until "&q".
#pragma once

namespace zandrel {

// Runs a whole session; returns the process exit status.
int RunSession();

// The two halves of a session: the banner and the initialisation, then the command loops until
// "&q" or the end of the console input.
void StartSession();
void RunCommandLoops();

}  // namespace zandrel
