// The command loop and the per-statement protocol; the start-up file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/console.h"
#include "core/errors.h"

namespace zandrel {

extern bool KeepRunning;
extern bool StartupPending;
extern bool PopRequested;

// Milliseconds, one slot per timing level (1..9).
extern uint32_t StatementStartTick[kMaxCommandLevel + 1];
extern uint32_t LevelPushTick[kMaxCommandLevel + 1];
extern int32_t ExcludedTicks[kMaxCommandLevel + 1];

extern int TimingLevel;  // index of the timing slots of the current level

// Left only by the non-local exit (CommandLoopExit) of "&q" or of the error routine, or when the
// statement being run at the top level is abandoned.
void CommandLoop();

// The files of statements run before the console is read: zanstart.txt, then `files` in turn.
// Sets StartupPending.
void QueueStartupFiles(const std::vector<std::string>& files);
// Runs the queued files. An error that abandons one leaves the files after it queued, and
// StartupPending set while any is left, so that the loop entered next goes on with them.
void ReadStartupFile();

// The statements of a nested command level, read from the console until one requests "&_p". A
// statement that is abandoned is followed by the next. `commandInterrupt` is restored when the
// level has read its first token.
void RunNestedStatements(bool commandInterrupt);

}  // namespace zandrel
