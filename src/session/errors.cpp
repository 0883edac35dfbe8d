#include "session/errors.h"

#include <algorithm>

#include "language/lexer.h"
#include "memory/pools.h"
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

namespace {

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

void WriteErrorMessage(const Token& token, int n) {
  WriteText("*** Inappropriate symbol: ");
  WriteLine(token.View());
  if (n == 17) WriteLine("After &, legal symbols are: v,f,F,r,R,d,D,C,B,I,X,L,K,c,_l,_r,W,@,");
  WriteLine(ErrorMessage(n));
}

void WritePanicStop() {
  WriteLine("*** Panic stop.");
  if (CommandLevel == 1) WriteLine("    You were already at the lowest level.");
}

// Where the error happened: the tokens read so far in the statement.
void WriteErrorContext(int n) {
  if (ConsoleInput && n > 0 && !RecentTokensEmpty()) {
    WriteLine("*** Error occurred at this point:");
    WriteRecentTokens();
  }
}

// Abandons every computation and returns to the top command level.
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

}  // namespace

int CommandLevel = 1;
int TimingLevel = 1;

void ReportError(const Token& token, int n) {
  Token shown = token;
  if (shown.IsChar(kEndOfCode)) shown.SetChar(';');
  if (ExtraLine) WriteLineEnd();
  if (n > 0) {
    WriteErrorMessage(shown, n);
  } else if (n == 0) {
    WritePanicStop();
  } else {
    WriteLine("*** New command level.");
  }
  WriteErrorContext(n);
  ResetRecentTokens();
  ArrayResultPending = false;
  if (n > 0 && ExtraLine) WriteLineEnd();
  AbandonToTopLevel();
}

void ReportNotImplemented() {
  WriteLine("not implemented");
  ResetRecentTokens();
  AbandonToTopLevel();
}

void InternalErrorMessage(std::string_view text) {
  WriteText("*** Zandrel error. ");
  WriteText(text.substr(0, 255));
  WriteLineEnd();
  FlushOutput();
}

void InternalError(bool push, std::string_view text) {
  InternalErrorMessage(text);
  if (push) {
    Token blank;
    blank.SetChar(' ');
    ReportError(blank, -1);
  }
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
  Token blank;
  blank.SetChar(' ');
  ReportError(blank, -1);
}

}  // namespace zandrel
