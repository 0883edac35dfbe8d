#include "session/command_loop.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <utility>

#include "core/interrupt.h"
#include "core/settings.h"
#include "language/array_result.h"
#include "language/control.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "linalg/array_store.h"
#include "memory/pools.h"
#include "session/errors.h"
#include "poly/poly_gcd.h"
#include "poly/poly_vars.h"
#include "value/value_display.h"

namespace zandrel {

bool KeepRunning = false;
bool StartupPending = false;
bool PopRequested = false;
int TimingLevel = 1;

uint32_t StatementStartTick[kMaxCommandLevel + 1];
uint32_t LevelPushTick[kMaxCommandLevel + 1];
int32_t ExcludedTicks[kMaxCommandLevel + 1];

namespace {

bool PromptFlushes() { return PromptText.empty() || PromptText[0] != '\r'; }

// Runs the statement whose first token is in CurrentToken; its value, 0 when it has none.
Value RunStatement(TextInput& in) {
  ResetUninitializedWarnings();
  if (CurrentToken.Is("Diag")) CurrentToken.SetChar(kDiagCode);
  Value result = ExecuteStatement(in);
  return result != nullptr ? std::move(result) : IntegerValue(0);
}

bool IsTerminator(const Token& token, bool colonAllowed) {
  return token.IsChar(';') || token.IsChar('@') || token.IsChar(kEndOfCode) ||
         (colonAllowed && token.IsChar(':'));
}

void WriteElapsedTime(uint32_t milliseconds) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%11.3f", milliseconds / 1000.0);
  WriteText(" Elapsed time: ");
  WriteText(figure);
  WriteLineEnd();
  if (ExtraLine) WriteLineEnd();
}

void DisplayStatementResult(const Token& terminator, const Quoly& result) {
  if (terminator.IsChar(':')) {
    if (ExtraLine) WriteLineEnd();
    return;
  }
  if (ArrayResultPending && DisplayResults && !terminator.IsChar('@')) {
    if (OutputColumn > 0) WriteLineEnd();
    DisplayArrayResult();
  }
  if (PolyVarCount == 0) WriteLineEnd();
  if (DisplayResults) FlushOutput();
  OutputColumn = 0;
  if (!terminator.IsChar('@') && DisplayResults) {
    if (PolyVarCount > 0) WriteLineEnd();
    DisplayValue(result, true, true);
  }
  if (PolyVarCount == 0 && DisplayResults && ExtraLine) WriteLineEnd();
}

// The statement's value becomes the previous result, the factor "<".
void KeepAsPreviousResult(Value result) {
  GiveQuoly(PreviousResult);
  PreviousResult = result.release();
}

// One statement read from the console, its first token in CurrentToken: the per-statement
// protocol. At a nested level the prompt is repeated once per level, and a statement that
// requests "&_p" ends the level (returns false) without displaying anything.
bool ConsoleStatement(TextInput& console, bool nested) {
  StatementStartTick[TimingLevel] = TickCount();
  ResetGcdCounters();
  Value result = RunStatement(console);
  CodeCursor = nullptr;
  ReleaseSavedConsoleLines(CommandLevel);
  StatementStartTick[TimingLevel] =
      TickCount() - StatementStartTick[TimingLevel] - ExcludedTicks[TimingLevel];
  ExcludedTicks[TimingLevel] = 0;
  if (!IsTerminator(CurrentToken, true)) ReportError(129);
  ResetRecentTokens();
  // A loop request made by stored code outside any loop (a Sigma body) ends with the statement.
  BreakRequested = ContinueRequested = ReturnRequested = false;
  if (nested && PopRequested) {
    console.DiscardLine();  // one statement per line at a nested level
    return false;
  }
  DisplayStatementResult(CurrentToken, *result);
  ArrayResultPending = false;
  if (Timing) WriteElapsedTime(StatementStartTick[TimingLevel]);
  KeepAsPreviousResult(std::move(result));
  if (PopRequested) {
    PopRequested = false;
    WriteText(" You must use \"&q\" to quit the highest level.");
    WriteLineEnd();
  }
  if (PromptFlushes()) FlushOutput();
  if (nested) {
    WritePrompts(CommandLevel);
    console.DiscardLine();
  } else {
    WritePrompt();
    if (console.AtEndOfLine()) console.ConsumeLineEnd();
  }
  Lookahead = 0;
  return true;
}

}  // namespace

void CommandLoop() {
  try {
    if (StartupPending) ReadStartupFile();
    TextInput& console = TextInput::Console();
    for (;;) {
      NextToken(console);
      ConsoleStatement(console, false);
    }
  } catch (const CommandLoopExit&) {
    FinishAbandonedLevels();
  } catch (const StatementAbandoned&) {
  } catch (const HeapExhausted&) {
    // The low-heap handler has warned; the abandoned computation has given its memory back, and
    // the session goes on so that the work can still be saved.
    ResetToTopLevel();
    FinishAbandonedLevels();
  }
}

namespace {

// Restores the console reading mode however the start-up file is left.
class ConsoleInputGuard {
 public:
  ConsoleInputGuard() : saved_(ConsoleInput) {}
  ~ConsoleInputGuard() { ConsoleInput = saved_; }
  ConsoleInputGuard(const ConsoleInputGuard&) = delete;
  ConsoleInputGuard& operator=(const ConsoleInputGuard&) = delete;

 private:
  bool saved_;
};

std::deque<std::string> startupFiles;

// Each line of a start-up file holds at most one statement; the rest of its line is ignored.
void ExecuteStartupStatements(const std::string& path) {
  ConsoleInputGuard consoleInputGuard;
  ConsoleInput = false;
  std::unique_ptr<TextInput> file(TextInput::Open(path));
  while (file != nullptr && !file->AtEnd()) {
    NextToken(*file);
    if (file->AtEnd()) {
      Lookahead = 0;  // a statement whose first token ends the file is not executed
      return;
    }
    RunStatement(*file);  // no start-up result is displayed, an array result neither
    ArrayResultPending = false;
    CodeCursor = nullptr;
    if (!IsTerminator(CurrentToken, false)) ReportError(129);
    file->DiscardLine();
  }
}

}  // namespace

namespace {

// After an abandoned statement the level prompts again on a fresh line of input; the work arrays
// the statement borrowed are given back.
void ResumeNestedLevel(int workArraysInUse) {
  ReturnWorkArraysAbove(workArraysInUse);
  CodeCursor = nullptr;
  ReleaseSavedConsoleLines(CommandLevel);
  Lookahead = 0;
  ResetRecentTokens();
  WriteLineEnd();
  WritePrompts(CommandLevel);
  TextInput::Console().DiscardLine();
}

}  // namespace

void RunNestedStatements(bool commandInterrupt) {
  TextInput& console = TextInput::Console();
  bool firstToken = true;
  for (;;) {
    const int workArraysInUse = WorkArraysInUse();
    try {
      NextToken(console);
      if (firstToken) CommandInterrupt = commandInterrupt;
      firstToken = false;
      if (!ConsoleStatement(console, true)) return;
    } catch (const StatementAbandoned&) {
      ResumeNestedLevel(workArraysInUse);
    }
  }
}

void QueueStartupFiles(const std::vector<std::string>& files) {
  startupFiles.assign(1, "zanstart.txt");
  startupFiles.insert(startupFiles.end(), files.begin(), files.end());
  StartupPending = true;
}

void ReadStartupFile() {
  while (!startupFiles.empty()) {
    const std::string path = std::move(startupFiles.front());
    startupFiles.pop_front();
    StartupPending = !startupFiles.empty();
    Lookahead = 0;
    ExecuteStartupStatements(path);
  }
  StartupPending = false;
  const uint32_t elapsed = TickCount() - StatementStartTick[TimingLevel] - ExcludedTicks[TimingLevel];
  ExcludedTicks[TimingLevel] = 0;
  if (Timing) {
    WriteLineEnd();
    WriteElapsedTime(elapsed);
  }
  ResetRecentTokens();
  Lookahead = 0;
  if (PromptFlushes()) FlushOutput();
  WritePrompt();
}

}  // namespace zandrel
