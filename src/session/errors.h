// Errors, warnings, internal errors and the interrupt poll.
#pragma once

#include <csignal>
#include <cstdint>
#include <new>
#include <string_view>

#include "language/token.h"

namespace zandrel {

// The non-local exit to the end of the current command loop: thrown by the error routine when
// it abandons a computation, and by "&q" (which has cleared KeepRunning first).
struct CommandLoopExit {};

// Standard input has ended: the session ends as if "&q" had been typed.
struct SessionEnd {};

// The heap cannot meet a request: the low-heap handler has spoken; one last command loop follows.
struct HeapExhausted : std::bad_alloc {
  const char* what() const noexcept override { return "out of heap space"; }
};

constexpr int kErrorMessageCount = 353;
constexpr int kErrorRecordBytes = 64;
// Record N (1..353) of Qerrs.txt: a length byte and up to 63 characters.
extern unsigned char ErrorMessageTable[kErrorMessageCount + 1][kErrorRecordBytes];
std::string_view ErrorMessage(int number);

constexpr int kMaxCommandLevel = 9;
extern int CommandLevel;   // 1 at the top
extern int TimingLevel;    // index of the timing slots of the current level

// Reports error n (> 0), a panic stop (0) or a request for a new command level (< 0).
void ReportError(const Token& token, int n);

// Prints a warning; the computation goes on.
void ReportWarning(const Token& token, int code);

// Prints "not implemented" and abandons the statement without an error message.
[[noreturn]] void ReportNotImplemented();

// "*** Zandrel error. " and the text, on one line.
void InternalErrorMessage(std::string_view text);
void InternalError(bool push, std::string_view text);

// Progress notes of long computations, shown when InformativeComments is on (callers check).
// The depth is the nesting of the computations that report; the column is the notes' own.
extern int ProgressDepth;
extern int ProgressColumn;
void ProgressNote(bool separator, bool multiply, bool newLine, int32_t count, std::string_view text);

// Set by Ctrl-C; the poll turns it into a new command level.
extern volatile std::sig_atomic_t InterruptRequested;
void InstallInterruptHandler();
void RaiseInterrupt();
inline void CheckInterrupt() {
  if (InterruptRequested) RaiseInterrupt();
}

}  // namespace zandrel
