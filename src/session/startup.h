// The program's start: initialisation, the start-up file and the command loop until "&q".
#pragma once

namespace zandrel {

// Runs a whole session; returns the process exit status.
int RunSession();

}  // namespace zandrel
