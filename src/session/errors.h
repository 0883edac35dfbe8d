// The error routine's side in the session: what an abandoned computation leaves to reset.
#pragma once

namespace zandrel {

// Every computation and nested level abandoned: the top command level, reading the console, with
// the work arrays given back.
void ResetToTopLevel();

}  // namespace zandrel
