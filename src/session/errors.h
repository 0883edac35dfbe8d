// The error routine's side in the session: what an abandoned computation leaves to reset.
#pragma once

namespace zandrel {

// Every computation and nested level abandoned: the top command level, reading the console, with
// the work arrays given back.
void ResetToTopLevel();

// What an abandoned computation leaves to be done once it has unwound: the gcd stash is freed
// (stashing goes off), after the guards of the unwinding have completed their lookups and put
// back the stash levels they had changed.
void FinishAbandonedLevels();

// The statements of command levels `level` and above have ended: the rests of console lines that
// their interruptions saved for them are given back.
void ReleaseSavedConsoleLines(int level);

}  // namespace zandrel
