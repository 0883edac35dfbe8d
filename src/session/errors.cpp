// The error routine and nested command levels.
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "language/functions.h"
#include "language/array_expr.h"
#include "language/array_result.h"
#include "language/control.h"
#include "language/eval.h"
#include "language/integer_eval.h"
#include "language/lexer.h"
#include "language/listing.h"
#include "language/poly_readin.h"
#include "linalg/array_store.h"
#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "poly/gcd_stash.h"
#include "poly/poly_gcd.h"
#include "session/command_loop.h"
#include "session/errors.h"

namespace zandrel {

namespace {

// The end-of-code marker is shown as the ";" it stands for.
std::string_view Shown(std::string_view symbol) {
  return symbol.size() == 1 && symbol[0] == kEndOfCode ? std::string_view(";") : symbol;
}

void WriteErrorMessage(std::string_view symbol, int n, std::string_view note) {
  WriteText("*** Inappropriate symbol: ");
  WriteLine(symbol);
  if (n == 17) WriteLine("After &, legal symbols are: v,f,F,r,R,d,D,C,B,I,X,L,K,c,_l,_r,W,@,");
  WriteLine(ErrorMessage(n));
  if (n == 139) {
    WriteLine("that you have just deleted.  Any reference to this parameter ");
    WriteText(symbol);
    WriteLine(" may crash Zandrel. There may be other such dangling array parameters.");
  }
  if (!note.empty()) WriteLine(note);
}

void WritePanicStop() {
  WriteLine("*** Panic stop.");
  if (CommandLevel == 1 && FunctionDepth == 0) WriteLine("    You were already at the lowest level.");
}

// Where the error happened: the definition being stored, the tokens read so far.
void WriteErrorContext(int n) {
  WriteDefinitionContext(n);
  if (ConsoleInput && n > 0 && !RecentTokensEmpty()) {
    WriteLine("*** Error occurred at this point:");
    WriteRecentTokens();
    if (FunctionDepth > 0) WriteLineEnd();
  }
}

// The resets that follow every report: of an error (n > 0), a panic stop (0) or a new level
// (< 0), after which the statement does not go on.
void ResetAfterReport(int n) {
  ResetRecentTokens();
  BreakRequested = ContinueRequested = ReturnRequested = false;
  ArrayResultPending = false;
  ResetUninitializedWarnings();
  ResetGcdSizeLimit();
  if (n >= 0) {
    ResetArrayExpressionState();
    ResetGcdCounters();
    WarnNegativeReadin = false;
    ProgressDepth = 0;
    ProgressColumn = 0;
  }
}

// The message of an error (n > 0), a panic stop (0) or a new level (< 0), where it happened, and
// the resets that follow every report.
void Announce(std::string_view symbol, int n, std::string_view note = {}) {
  if (ExtraLine) WriteLineEnd();
  if (n > 0) {
    WriteErrorMessage(symbol, n, note);
  } else if (n == 0) {
    WritePanicStop();
  } else {
    WriteLine("*** New command level.");
  }
  WriteErrorContext(n);
  WriteFunctionTrace();
  WriteInterruptedStatement();
  ResetAfterReport(n);
  if (n > 0 && ExtraLine) WriteLineEnd();
}

// Abandons every computation and every nested level: back to the top command level.
[[noreturn]] void AbandonToTopLevel() {
  ResetToTopLevel();
  throw CommandLoopExit();
}

// The state a nested level changes, put back when the level is left with "&_p".
struct SuspendedState {
  bool modularRing = ModularRing;
  bool wordMode = WordMode;
  bool consoleInput = ConsoleInput;
  bool integerMode = IntegerMode;
  Token currentToken = CurrentToken;
  char lookahead = Lookahead;
  CodeNode* codeCursor = CodeCursor;  // stored code being run, or nil
  DefinitionState definition = SuspendDefinition();
  int expressionDepth = SuspendExpressionDepth();
  // The level's statements are not the suspended function's.
  bool inFunctionBody = std::exchange(InFunctionBody, false);
  const CodeNode* executingStatement = std::exchange(ExecutingStatement, nullptr);

  // Whether the suspended statement was being read from the console.
  bool AtConsole() const { return codeCursor == nullptr && consoleInput; }

  void Restore(CodeNode* restOfLine) const {
    ModularRing = modularRing;
    WordMode = wordMode;
    ConsoleInput = consoleInput;
    IntegerMode = integerMode;
    CurrentToken = currentToken;
    // The statement goes on with the tokens saved from the rest of its console line, which took
    // the character read ahead; otherwise with that character (a console line end, or the next
    // character of a file).
    Lookahead = restOfLine != nullptr ? 0 : lookahead;
    CodeCursor = codeCursor != nullptr ? codeCursor : restOfLine;
    ResumeDefinition(definition);
    ResumeExpressionDepth(expressionDepth);
    InFunctionBody = inFunctionBody;
    ExecutingStatement = executingStatement;
  }
};

// The rest of a console line that an interrupted statement reads after the level, kept until that
// statement ends: the command level it runs at, and the tokens.
struct SavedLine {
  int level;
  CodeNode* tokens;
};
std::vector<SavedLine> savedLines;

// The rest of the console line, up to a ";", kept so that the interrupted statement, which runs at
// command level `level`, can go on reading it when the level above ends. Nil when fewer than two
// tokens remain.
CodeNode* SaveRestOfConsoleLine(int level) {
  TextInput& console = TextInput::Console();
  if (console.AtEndOfLine()) return nullptr;
  CodeNode* head = TakeCodeNode();
  CodeNode* tail = head;
  CodeNode* fromConsole = nullptr;
  int count = 0;
  Token token;
  do {
    ReadToken(fromConsole, token, console);
    tail = tail->next = TakeCodeNode();
    tail->token = token;
    ++count;
  } while (!token.IsChar(';'));
  tail->next = TakeCodeNode();
  tail->next->token.SetChar(kEndOfCode);
  if (count < 2) {
    GiveCodeChain(head);
    return nullptr;
  }
  savedLines.push_back({level, head});
  return head;
}

// A read-eval loop on top of the suspended computation, until "&_p". `interrupt`: the level was
// asked for (an interrupt, "&_P"), not opened by an error.
void RunNestedLevel(bool interrupt) {
  const SuspendedState suspended;
  ConsoleInput = true;
  IntegerMode = false;
  if (UnreducedNesting > 0) ModularRing = true;  // the nested level computes in the user's ring
  if (++CommandLevel > kMaxCommandLevel) {
    WriteLine("*** Highest legal command level is 9.");
    ReportError(0);
  }
  LevelPushTick[TimingLevel] = TickCount();
  ++TimingLevel;
  ExcludedTicks[TimingLevel] = 0;
  const bool commandInterrupt = CommandInterrupt;
  CommandInterrupt = false;
  CodeNode* restOfLine = interrupt && suspended.AtConsole() ? SaveRestOfConsoleLine(CommandLevel - 1) : nullptr;
  WriteLineEnd();
  Lookahead = 0;
  CodeCursor = nullptr;
  WritePrompts(CommandLevel);
  TextInput::Console().DiscardLine();

  RunNestedStatements(commandInterrupt);

  PopRequested = false;
  --CommandLevel;
  --TimingLevel;
  ExcludedTicks[TimingLevel] += static_cast<int32_t>(TickCount() - LevelPushTick[TimingLevel]);
  WriteLine("*** Resuming earlier command level");
  FlushOutput();
  suspended.Restore(restOfLine);
}

}  // namespace

void ReleaseSavedConsoleLines(int level) {
  while (!savedLines.empty() && savedLines.back().level >= level) {
    GiveCodeChain(savedLines.back().tokens);
    savedLines.pop_back();
  }
}

void ResetToTopLevel() {
  ReleaseAllWorkArrays();
  CodeCursor = nullptr;
  ReleaseSavedConsoleLines(1);
  ConsoleInput = true;
  IntegerMode = false;
  CommandLevel = 1;
  TimingLevel = 1;
  ExcludedTicks[TimingLevel] = 0;
  FlushOutput();
  WriteLineEnd();
  CurrentToken = Token{};
}

void FinishAbandonedLevels() { FreeStashAfterAbandon(); }

void ReportErrorOn(std::string_view symbol, int n) { ReportErrorOnWithNote(symbol, n, {}); }

void ReportErrorOnWithNote(std::string_view symbol, int n, std::string_view note) {
  const bool push = n > 0 && PushAfterErrors && (CommandLevel > 1 || FunctionDepth > 0);
  Announce(Shown(symbol), n, note);
  if (!push) AbandonToTopLevel();
  RunNestedLevel(false);
  // The statement that failed cannot go on: it is abandoned, and its level reads the next one.
  throw StatementAbandoned();
}

void EndStatement() {
  ResetAfterReport(0);
  if (CommandLevel == 1) AbandonToTopLevel();
  throw StatementAbandoned();
}

void ReportErrorOrWarningOn(std::string_view symbol, int n) {
  if (CommandLevel == 1) ReportErrorOn(symbol, n);
  if (ExtraLine) WriteLineEnd();
  ReportWarning(Shown(symbol), n);
  ResetRecentTokens();
}

void OpenCommandLevel() {
  Announce(" ", -1);
  RunNestedLevel(true);
}

void ReportNotImplemented() {
  WriteLine("not implemented");
  ResetRecentTokens();
  AbandonToTopLevel();
}

}  // namespace zandrel
