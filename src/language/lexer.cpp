#include "language/lexer.h"

#include <string>

#include "core/interrupt.h"
#include "core/settings.h"
#include "language/eval.h"
#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"

namespace zandrel {

Token CurrentToken;
CodeNode* CodeCursor = nullptr;
char Lookahead = 0;
bool ConsoleInput = true;
CodeNode* InterruptionPoint = nullptr;
int EmptyLineCount = 0;

namespace {

// ---------------------------------------------------------------------------------------------
// Recent tokens: a ring whose head is the oldest entry; `position` is the entry last written,
// -1 when nothing has been read in the current statement.

Token recentTokens[kRecentTokenCount];
int recentHead = 0;
int recentPosition = -1;

void RecordRecentToken(const Token& token) {
  if (recentPosition < 0) {
    recentPosition = recentHead;
  } else {
    recentPosition = (recentPosition + 1) % kRecentTokenCount;
    if (recentPosition == recentHead) recentHead = (recentHead + 1) % kRecentTokenCount;
  }
  recentTokens[recentPosition] = token;
}

// The next token of stored code, past the tokens of comments. The end-of-code marker is never
// read past: a reader that goes on after it keeps getting the marker.
void ReadStoredToken(CodeNode*& cursor, Token& token) {
  do {
    if (cursor->next != nullptr) cursor = cursor->next;
  } while (cursor->comment);
  token = cursor->token;
  InterruptionPoint = cursor->next;
}

// After a comment character: the rest of the line, its line end included, is skipped.
void DiscardRestOfLine(TextInput& in) {
  in.DiscardLine();
  EmptyLineCount = 0;
}

// A line end ends the statement at the console (";") and is a blank in a file.
char AtLineEnd(TextInput& in) {
  if (ConsoleInput) return ';';
  in.ConsumeLineEnd();
  return ' ';
}

// A comment character discards the rest of its line and reads as a blank.
char AfterCommentChar(TextInput& in, char c) {
  if (c != CommentChar) return c;
  DiscardRestOfLine(in);
  return ' ';
}

}  // namespace

void ResetLexer() {
  CurrentToken = Token{};
  CodeCursor = nullptr;
  Lookahead = 0;
  ConsoleInput = true;
  InterruptionPoint = nullptr;
  EmptyLineCount = 0;
  ResetRecentTokens();
}

ConsoleAnswerScope::ConsoleAnswerScope()
    : following_(CurrentToken), lookahead_(Lookahead), cursor_(CodeCursor), consoleInput_(ConsoleInput) {
  TextInput::Console().DiscardLine();
  CodeCursor = nullptr;
  Lookahead = 0;
  ConsoleInput = true;
}

ConsoleAnswerScope::~ConsoleAnswerScope() {
  CurrentToken = following_;
  Lookahead = lookahead_;
  CodeCursor = cursor_;
  ConsoleInput = consoleInput_;
}

void ReportError(int n) { ReportErrorAt(CurrentToken, n); }

void ReportErrorOrWarning(int n) { ReportErrorOrWarningAt(CurrentToken, n); }

void ResetRecentTokens() { recentPosition = -1; }

bool RecentTokensEmpty() { return recentPosition < 0; }

void WriteRecentTokens() {
  if (recentPosition < 0) return;
  for (int i = recentHead;; i = (i + 1) % kRecentTokenCount) {
    WriteText(recentTokens[i].View());
    if (i == recentPosition) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Character readers.

char SkipBlanks(TextInput& in) {
  for (;;) {
    char c = ' ';
    if (in.AtEndOfLine()) {
      if (ConsoleInput) return ';';
      in.ConsumeLineEnd();
    }
    if (in.AtEnd()) c = ';';
    while (IsBlank(c) && !in.AtEnd()) {
      c = in.ReadChar();
      if (c == '\r' || in.AtEndOfLine()) break;
    }
    if (c == '\r' || (IsBlank(c) && in.AtEndOfLine())) c = AtLineEnd(in);
    c = AfterCommentChar(in, c);
    if (!IsBlank(c)) return c;
  }
}

char NextChar(TextInput& in) {
  char c = ' ';
  if (in.AtEnd()) {
    c = ';';
  } else if (!in.AtEndOfLine()) {
    c = in.ReadChar();
  }
  if (IsBlank(c) && in.AtEndOfLine()) c = AtLineEnd(in);
  return AfterCommentChar(in, c);
}

// ---------------------------------------------------------------------------------------------
// Token readers.

void ReadToken(CodeNode*& cursor, Token& token, TextInput& in) {
  if (!ConsoleInput && CommandInterrupt) CheckInterrupt();
  if (cursor != nullptr) return ReadStoredToken(cursor, token);
  token = Token{};
  char c = (Lookahead != 0 && !IsBlank(Lookahead)) ? Lookahead : SkipBlanks(in);
  if (!IsLetter(c)) {
    token.Append(c);
    Lookahead = 0;
  } else {
    do {
      token.Append(c);
      c = NextChar(in);
    } while (token.length < MaxNameLength && IsNameChar(c));
    Lookahead = c;
  }
  Token recorded = token;
  if (IsLetter(token.First()) && IsBlank(Lookahead)) recorded.Append(' ');
  RecordRecentToken(recorded);
}

void ReadRawToken(bool& endOfLine, CodeNode*& cursor, Token& token, TextInput& in) {
  if (cursor != nullptr) return ReadStoredToken(cursor, token);
  char c;
  if (in.AtEndOfLine()) {
    in.ConsumeLineEnd();
    endOfLine = true;
    c = '\r';
  } else {
    c = in.ReadChar();
    endOfLine = false;
  }
  if (c == CommentChar) {
    DiscardRestOfLine(in);
    c = ' ';
  }
  token = Token{};
  token.Append(c);
  RecordRecentToken(token);
}

int32_t ReadConstant(TextInput& in, Number& result) {
  std::string digits;
  for (; CurrentToken.length == 1 && IsDigit(CurrentToken.text[0]); NextToken(in)) digits.push_back(CurrentToken.text[0]);
  if (CurrentToken.IsChar('!')) {
    // n! is the factorial of the integer n (0 modulo m from n = m on), not of n's residue.
    UnreducedScope unreduced;
    ReadDecimalDigits(digits, result);
  } else {
    ReadDecimalDigits(digits, result);
  }
  return static_cast<int32_t>(digits.size());
}

// ---------------------------------------------------------------------------------------------
// Storing code.

void StoreToken(CodeStore& store, TextInput& in) {
  if (!store.decimalPending) {
    CodeNode* node = TakeCodeNode();
    if (store.tail != nullptr) store.tail->next = node;
    store.tail = node;
  }
  if (CurrentToken.IsChar('\'')) store.inLiteral = !store.inLiteral;
  CheckInterrupt();
  if (!store.decimalPending) {
    if (store.inForHeader && CurrentToken.Is("to")) CurrentToken.Set(" to");
    if (store.inForHeader && CurrentToken.Is("by")) CurrentToken.Set(" by");
    const char first = CurrentToken.First();
    if (first >= 'a' && first <= 'z') {
      CurrentToken.hash = static_cast<int16_t>(NameHash(kLowercaseBuckets, CurrentToken.View()));
    } else if (first >= 'A' && first <= 'Z') {
      CurrentToken.hash = static_cast<int16_t>(NameHash(kUppercaseBuckets, CurrentToken.View()));
    }
    store.tail->token = CurrentToken;
    store.tail->comment = store.commentToken;
  }
  if (store.inLiteral || store.inComment) {
    CheckInterrupt();
    bool endOfLine = false;
    ReadRawToken(endOfLine, CodeCursor, CurrentToken, in);
    if (endOfLine) {
      WriteText("Warning. End of line encountered inside a literal.");
      WriteLineEnd();
    }
  } else {
    if (IsBlank(Lookahead)) store.tail->blankAfter = true;
    ReadToken(CodeCursor, CurrentToken, in);
  }
}

}  // namespace zandrel
