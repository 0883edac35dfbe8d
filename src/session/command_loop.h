// The command loop and the per-statement protocol; the start-up file.
#pragma once

#include <cstdint>
#include <string>

#include "poly/quoly.h"
#include "session/console.h"
#include "session/errors.h"

namespace zandrel {

extern bool KeepRunning;
extern bool StartupPending;
extern bool PopRequested;
extern std::string PromptText;
extern int PromptOn;
extern bool ArrayResultPending;
extern Quoly* PreviousResult;  // the value of the previous statement

// Milliseconds, one slot per timing level (1..9).
extern uint32_t StatementStartTick[kMaxCommandLevel + 1];
extern uint32_t LevelPushTick[kMaxCommandLevel + 1];
extern int32_t ExcludedTicks[kMaxCommandLevel + 1];

// The operating system's millisecond tick count.
uint32_t TickCount();

// Left only by the non-local exit (CommandLoopExit) of "&q" or of the error routine.
void CommandLoop();
void ReadStartupFile();

// The statements of a nested command level, read from the console until one requests "&_p".
// `commandInterrupt` is restored when the level has read its first token.
void RunNestedStatements(bool commandInterrupt);

// Prints the prompt, or a single blank when prompting is off.
void WritePrompt();

}  // namespace zandrel
