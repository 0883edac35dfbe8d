#include "session/errors.h"

#include <algorithm>
#include <string>

#include "language/control.h"
#include "language/eval.h"
#include "language/integer_eval.h"
#include "language/lexer.h"
#include "language/listing.h"
#include "memory/pools.h"
#include "numbers/ground_ring.h"
#include "session/command_loop.h"
#include "session/console.h"
#include "session/settings.h"

namespace zandrel {

unsigned char ErrorMessageTable[kErrorMessageCount + 1][kErrorRecordBytes];

std::string_view ErrorMessage(int number) {
  if (number < 1 || number > kErrorMessageCount) return {};
  const unsigned char* record = ErrorMessageTable[number];
  const int length = std::min<int>(record[0], kErrorRecordBytes - 1);
  return {reinterpret_cast<const char*>(record + 1), static_cast<std::size_t>(length)};
}

int CommandLevel = 1;
int TimingLevel = 1;

namespace {

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

Token BlankToken() {
  Token blank;
  blank.SetChar(' ');
  return blank;
}

// An undefined variable or a division by zero in a variable only warns above the top level.
bool IsDowngradedAtNestedLevels(int n) { return n == 19 || n == 22; }

void WriteErrorMessage(const Token& token, int n) {
  WriteText("*** Inappropriate symbol: ");
  WriteLine(token.View());
  if (n == 17) WriteLine("After &, legal symbols are: v,f,F,r,R,d,D,C,B,I,X,L,K,c,_l,_r,W,@,");
  WriteLine(ErrorMessage(n));
  if (n == 139) {
    WriteLine("that you have just deleted.  Any reference to this parameter ");
    WriteText(token.View());
    WriteLine(" may crash Zandrel. There may be other such dangling array parameters.");
  }
}

void WritePanicStop() {
  WriteLine("*** Panic stop.");
  if (CommandLevel == 1) WriteLine("    You were already at the lowest level.");
}

// Where the error happened: the definition being stored, the tokens read so far.
void WriteErrorContext(int n) {
  WriteDefinitionContext(n);
  if (ConsoleInput && n > 0 && !RecentTokensEmpty()) {
    WriteLine("*** Error occurred at this point:");
    WriteRecentTokens();
  }
}

// Abandons every computation and every nested level: back to the top command level.
[[noreturn]] void AbandonToTopLevel() {
  ReleaseAllWorkArrays();
  CommandLevel = 1;
  TimingLevel = 1;
  ExcludedTicks[TimingLevel] = 0;
  FlushOutput();
  WriteLineEnd();
  CurrentToken = Token{};
  throw CommandLoopExit();
}

// The state a nested level changes, put back when the level is left with "&_p".
struct SuspendedState {
  bool modularRing = ModularRing;
  bool wordMode = WordMode;
  bool consoleInput = ConsoleInput;
  bool integerMode = IntegerMode;
  Token currentToken = CurrentToken;
  CodeNode* codeCursor = CodeCursor;  // stored code being run, or nil at the console

  void Restore() const {
    ModularRing = modularRing;
    WordMode = wordMode;
    ConsoleInput = consoleInput;
    IntegerMode = integerMode;
    CurrentToken = currentToken;
  }
};

// The rest of the console line, up to a ";", kept so that the interrupted statement can go on
// reading it when the level ends. Nil when fewer than two tokens remain.
CodeNode* SaveRestOfConsoleLine() {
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
  return head;
}

void WriteNestedPrompt() {
  for (int i = 0; i < CommandLevel; ++i) WritePrompt();
}

// A read-eval loop on top of the suspended computation, until "&_p".
void RunNestedLevel(int n, const SuspendedState& suspended) {
  if (++CommandLevel > kMaxCommandLevel) {
    WriteLine("*** Highest legal command level is 9.");
    ReportError(BlankToken(), 0);
  }
  LevelPushTick[TimingLevel] = TickCount();
  ++TimingLevel;
  ExcludedTicks[TimingLevel] = 0;
  const bool commandInterrupt = CommandInterrupt;
  CommandInterrupt = false;
  // A statement typed at the console goes on reading the rest of its line after the level.
  CodeNode* restOfLine = n < 0 && suspended.codeCursor == nullptr ? SaveRestOfConsoleLine() : nullptr;
  WriteLineEnd();
  Lookahead = 0;
  CodeCursor = nullptr;
  WriteNestedPrompt();
  TextInput::Console().DiscardLine();

  RunNestedStatements(commandInterrupt);

  PopRequested = false;
  --CommandLevel;
  --TimingLevel;
  ExcludedTicks[TimingLevel] += static_cast<int32_t>(TickCount() - LevelPushTick[TimingLevel]);
  WriteLine("*** Resuming earlier command level");
  FlushOutput();
  suspended.Restore();
  CodeCursor = suspended.codeCursor != nullptr ? suspended.codeCursor : restOfLine;
}

}  // namespace

void ReportError(const Token& token, int n) {
  Token shown = token;
  const bool push = PushAfterErrors && CommandLevel > 1;
  if (ExtraLine) WriteLineEnd();
  if (shown.IsChar(kEndOfCode)) shown.SetChar(';');
  if (n > 0) {
    if (CommandLevel != 1 && IsDowngradedAtNestedLevels(n)) {
      ReportWarning(shown, n);
      ResetRecentTokens();
      return;
    }
    WriteErrorMessage(shown, n);
  } else if (n == 0) {
    WritePanicStop();
  } else {
    WriteLine("*** New command level.");
  }
  WriteErrorContext(n);
  ResetRecentTokens();
  BreakRequested = ContinueRequested = ReturnRequested = false;
  ArrayResultPending = false;
  if (n >= 0) {
    ProgressDepth = 0;
    ProgressColumn = 0;
  }
  if (n > 0 && ExtraLine) WriteLineEnd();
  const SuspendedState suspended;
  ConsoleInput = true;
  IntegerMode = false;
  if (UnreducedNesting > 0) ModularRing = true;  // the nested level computes in the user's ring
  if (n == 0 || (n > 0 && !push)) AbandonToTopLevel();
  RunNestedLevel(n, suspended);
}

void ReportNotImplemented() {
  WriteLine("not implemented");
  ResetRecentTokens();
  AbandonToTopLevel();
}

void ReportWarning(const Token& token, int code) {
  WriteLineEnd();
  WriteLine(" *** Warning.");
  switch (code) {
    case 0:
      WriteLine(" *** Loop counter in Content is negative.  Will reset.");
      break;
    case 1:
      WriteLine(" Specified factor for Det is unusable. Will ignore it.");
      break;
    case 2:
      WriteLine(" Specified degree is unreasonable. Will ignore it.");
      break;
    case 3:
      WriteLine(" Power is of use only over ground rings Z or Z/p.");
      break;
    case 4:
      WriteLine(" With even power, |power| must be 2^k, and modulus mod 4 must equal 3.");
      break;
    case 5:
      WriteLine(" With odd power, gcd(|power|, modulus-1) must be 1.");
      break;
    case 19:
      WriteText(" *** Undefined variable: ");
      WriteText(token.View());
      WriteLine(".  will use 0");
      break;
    case 22:
      WriteText(" *** Trying to divide by 0, in variable: ");
      WriteText(token.View());
      WriteLine(".  will set quotient to 0");
      break;
    case 90:
      WriteLine(" *** Can't do Det");
      break;
    case 343:
      WriteLine(ErrorMessage(343));
      WriteLine(" If necessary, do a panic stop as soon as possible. Then if");
      WriteText(" necessary, delete the parameter ");
      WriteText(token.View());
      WriteLine(".");
      break;
    default:
      WriteText(" *** Can't do ");
      WriteLine(token.View());
      WriteLine(ErrorMessage(code));
  }
  if (code >= 0 && code <= 5) FlushOutput();
  WriteLineEnd();
}

void InternalErrorMessage(std::string_view text) {
  WriteText("*** Zandrel error. ");
  WriteText(text.substr(0, 255));
  WriteLineEnd();
  FlushOutput();
}

void InternalError(bool push, std::string_view text) {
  InternalErrorMessage(text);
  if (push) ReportError(BlankToken(), -1);
}

int ProgressDepth = 0;
int ProgressColumn = 0;

namespace {

int64_t progressProduct = 1;

void StartIndentedLine() {
  WriteLineEnd();
  WriteText(std::string(2 * ProgressDepth, ' '));
  ProgressColumn = 2 * ProgressDepth;
}

}  // namespace

// Notes stop once the counts of the nested computations multiply beyond 1000, so that a deep
// computation does not flood the console.
void ProgressNote(bool separator, bool multiply, bool newLine, int32_t count, std::string_view text) {
  CheckInterrupt();
  if (ProgressDepth < 2) progressProduct = 1;
  if (multiply) progressProduct *= count;
  if (progressProduct > 1000 || 2 * ProgressDepth > DisplayWidth - 7) return FlushOutput();
  if (newLine) StartIndentedLine();
  const std::string figure = std::to_string(count);
  if (count >= 0) {
    WriteText(text);
    WriteText(figure);
    if (text != " ") WriteText(separator ? ": " : ". ");
  }
  CheckInterrupt();
  ProgressColumn += static_cast<int>(text.size() + figure.size()) + 1;
  if (ProgressColumn > DisplayWidth - 4) StartIndentedLine();
  FlushOutput();
}

volatile std::sig_atomic_t InterruptRequested = 0;

namespace {
void OnInterruptSignal(int) { InterruptRequested = 1; }
}  // namespace

void InstallInterruptHandler() {
  struct sigaction action = {};
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

void RaiseInterrupt() {
  InterruptRequested = 0;
  ReportError(BlankToken(), -1);
}

}  // namespace zandrel
