// The lexer: character readers, the token reader, stored-code cursor and the recent-token ring.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "core/errors.h"
#include "language/token.h"
#include "numbers/integer/number.h"

namespace zandrel {

extern Token CurrentToken;
extern CodeNode* CodeCursor;        // nil: tokens come from the input; else the node last read
// Statements run from stored code (a loop or function body): quiet messages are not printed.
inline bool FromStoredCode() { return CodeCursor != nullptr; }
extern char Lookahead;              // a character that starts the next token; 0 when none
extern bool ConsoleInput;           // an end of line yields ";" (console) or a blank (file)
extern char CommentChar;            // discards the rest of the line
extern CodeNode* InterruptionPoint; // the node after the one last read from stored code
extern int EmptyLineCount;          // console lines read while a definition is open

// Reading from the console again, with nothing read ahead and no stored code.
void ResetLexer();

// An answer typed at the console while a statement waits for it (the value of "?x", a setting
// asked for): the statement's place in its own source (stored code, a file, the rest of its
// console line) is put aside, the rest of the console line is dropped, and the place is given
// back when the scope ends, whether the answer was read or failed.
class ConsoleAnswerScope {
 public:
  ConsoleAnswerScope();
  ~ConsoleAnswerScope();
  ConsoleAnswerScope(const ConsoleAnswerScope&) = delete;
  ConsoleAnswerScope& operator=(const ConsoleAnswerScope&) = delete;

 private:
  Token following_;
  char lookahead_;
  CodeNode* cursor_;
  bool consoleInput_;
};

// Character readers.
char SkipBlanks(TextInput& in);
char NextChar(TextInput& in);

void ReadToken(CodeNode*& cursor, Token& token, TextInput& in);
// Reads exactly one character as a token, without skipping blanks.
void ReadRawToken(bool& endOfLine, CodeNode*& cursor, Token& token, TextInput& in);
// The usual call: the next token of the current source into CurrentToken.
inline void NextToken(TextInput& in) { ReadToken(CodeCursor, CurrentToken, in); }

// Reads an integer constant whose first digit is CurrentToken: consumes the digit tokens that
// follow (blanks between them are skipped by the token reader) and leaves the first other token in
// CurrentToken. The value goes into `result` in the current ground ring, or unreduced when "!"
// follows. Returns the number of digits read, leading zeros included (the scale of the digits
// after a decimal point).
int32_t ReadConstant(TextInput& in, Number& result);

// Errors at a token other than the current one.
[[noreturn]] inline void ReportErrorAt(const Token& token, int n) { ReportErrorOn(token.View(), n); }
inline void ReportErrorOrWarningAt(const Token& token, int n) { ReportErrorOrWarningOn(token.View(), n); }

// Appending tokens to a code list being stored.
struct CodeStore {
  CodeNode* tail = nullptr;     // the node last appended
  bool inLiteral = false;       // between two "'"
  bool inComment = false;       // between "{" and "}"
  bool commentToken = false;    // the token to store belongs to a comment, its braces included
  bool decimalPending = false;  // the next token continues the node last appended
  bool inForHeader = false;     // "to" and "by" become " to" and " by"
};
void StoreToken(CodeStore& store, TextInput& in);

// The ring of tokens most recently read from an input, shown by the error routine.
constexpr int kRecentTokenCount = 60;
void ResetRecentTokens();
bool RecentTokensEmpty();
void WriteRecentTokens();

}  // namespace zandrel
