// Errors, warnings and internal errors: how every layer reports what went wrong.
//
// An error has a number N; its text is record N of Qerrs.txt. It is reported at a symbol, usually
// the token the interpreter has just read. Reporting an error never returns: the error routine
// either abandons the whole computation and goes back to the top command level, or (when pushing
// after errors) opens a nested command level on top of it, where the user can look around; when
// that level ends, the statement that failed is abandoned. Only two errors, an undefined variable
// (19) and a division by zero (22), are downgraded to warnings at nested levels, where the
// computation goes on with 0; and only a request for a new command level (an interrupt, "&_P")
// resumes its caller when the level ends.
//
// The routines are declared here, below every layer that reports; the interpreter, which owns the
// current token, defines the forms that report at it, and the session defines the error routine.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

namespace zandrel {

// The non-local exit to the top command loop: every computation and nested level is abandoned.
// Thrown by the error routine, a panic stop and "&q" (which has cleared KeepRunning first).
struct CommandLoopExit {};

// The statement being run at the current command level is abandoned; that level goes on with its
// next statement. Thrown when a level opened by an error ends.
struct StatementAbandoned {};

// Standard input has ended: the session ends as if "&q" had been typed.
struct SessionEnd {};

// The heap cannot meet a request: the low-heap handler has spoken; one last command loop follows.
struct HeapExhausted : std::bad_alloc {
  const char* what() const noexcept override { return "out of heap space"; }
};

// ---- Error texts ----------------------------------------------------------------------------------

constexpr int kErrorMessageCount = 353;
constexpr int kErrorRecordBytes = 64;
// Record N (1..353) of Qerrs.txt: a length byte and up to 63 characters.
extern unsigned char ErrorMessageTable[kErrorMessageCount + 1][kErrorRecordBytes];
std::string_view ErrorMessage(int number);
// Reads Qerrs.txt into the table (a start-up stage); false when it cannot be found.
bool ReadErrorMessages();

// ---- Reporting --------------------------------------------------------------------------------------

// The depth of command levels: 1 at the top, at most 9.
constexpr int kMaxCommandLevel = 9;
extern int CommandLevel;

// Error n (> 0), or a panic stop (0), at the token just read. Defined by the interpreter.
[[noreturn]] void ReportError(int n);
// Error 19 or 22 at the token just read: a warning at a nested level, after which the caller goes
// on with 0. Defined by the interpreter.
void ReportErrorOrWarning(int n);

// The same at a given symbol. Defined by the session.
[[noreturn]] void ReportErrorOn(std::string_view symbol, int n);
// The same with a line of its own after the error's text (" Cancel aborted.").
[[noreturn]] void ReportErrorOnWithNote(std::string_view symbol, int n, std::string_view note);
void ReportErrorOrWarningOn(std::string_view symbol, int n);

// A new command level on top of the running computation, which resumes when the level ends.
void OpenCommandLevel();

// Ends the statement being run, with no message, as an error would end it: the rest of its line
// is skipped. Defined by the session.
[[noreturn]] void EndStatement();

// Prints "not implemented" and abandons the statement without an error message.
[[noreturn]] void ReportNotImplemented();

// Prints a warning; the computation goes on.
void ReportWarning(std::string_view symbol, int code);

// "*** Zandrel error. " and the text, on one line.
void InternalErrorMessage(std::string_view text);
// The same, then a new command level when `push` is set.
void InternalError(bool push, std::string_view text);

// ---- Progress notes -------------------------------------------------------------------------------

// Progress notes of long computations, shown when InformativeComments is on (callers check).
// The depth is the nesting of the computations that report; the column is the notes' own.
extern int ProgressDepth;
extern int ProgressColumn;
void ProgressNote(bool separator, bool multiply, bool newLine, int32_t count, std::string_view text);

}  // namespace zandrel
