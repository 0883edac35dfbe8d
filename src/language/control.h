// Control statements: stored as a tree of forms whose leaves are token lists, then executed by
// re-reading the tokens with the ordinary statement and expression routines.
#pragma once

#include <memory>

#include "language/token.h"
#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

struct FormNode;

// One statement: a plain statement (tokens), or "if", "while" or "for" with its header.
struct CondNode {
  CodeNode* header;      // the tokens between the keyword and "then" or "do"; nil when plain
  bool isLoop;           // "while" and "for"
  char keyword;          // 'i', 'w' or 'f'; 0 for a plain statement
  FormNode* body;        // the "then" part or the loop body
  FormNode* elsePart;    // the "else" part of an "if"
  CodeNode* tokens;      // a plain statement's tokens
};

// One statement of a statement list.
struct FormNode {
  CondNode* cond;
  CodeNode* comments;    // the comment blocks before the statement, as stored characters
  FormNode* next;
};

// The definition being stored: its name ("<F" for a control statement typed at the console),
// the nesting depth of definitions being read, the statement that began the current run of
// console lines and the token list stored last.
extern Token DefinitionName;
extern int DefinitionDepth;
extern const FormNode* RunStartForm;
extern const CodeNode* LastStoredTokens;

// Marks a definition as being stored for a scope, for the error messages that cancel it.
class DefinitionScope {
 public:
  explicit DefinitionScope(std::string_view name);
  ~DefinitionScope();
  DefinitionScope(const DefinitionScope&) = delete;
  DefinitionScope& operator=(const DefinitionScope&) = delete;
};

// The definition being stored, put aside while a nested command level runs: the level stores
// and reports its own.
struct DefinitionState {
  Token name;
  int depth;
  const FormNode* runStart;
  const CodeNode* lastStored;
};
DefinitionState SuspendDefinition();
void ResumeDefinition(const DefinitionState& state);

// Inside a function: the tokens of the stored statement being executed, listed when an error
// or an interrupt stops it; nil elsewhere.
extern const CodeNode* ExecutingStatement;
// A function body is running (not a nested command level opened inside one).
extern bool InFunctionBody;

// Requests set by "&>", "&]" and "&}" (and Return) inside stored code.
extern bool BreakRequested;
extern bool ContinueRequested;
extern bool ReturnRequested;

// Stores the control statement whose keyword is in CurrentToken, typed at the console or read
// from a file, runs it at once and keeps it for "<F". Returns its value.
Value RunControlStatement(TextInput& in);
// "<F": runs the control statement last typed again.
Value RerunControlStatement(TextInput& in);

// Forgets the control statement last typed, any definition being stored, the loop requests and
// integer mode.
void ResetControlState();

// Lists the control statement last typed at the console, indented 3; error 222 when none.
void ListLastConsoleStatement();

// Runs the code cursor along a stored list for a scope, putting back the reading position
// that was there before.
class StoredCodeScope {
 public:
  explicit StoredCodeScope(CodeNode* list);
  ~StoredCodeScope();
  StoredCodeScope(const StoredCodeScope&) = delete;
  StoredCodeScope& operator=(const StoredCodeScope&) = delete;

 private:
  CodeNode* savedCursor_;
  Token savedToken_;
  char savedLookahead_;
};

// Stores the tokens of a range header up to the ">" that ends it, CurrentToken being its first
// token, with "to" and "by" taken as the header's words; CurrentToken is left on the ">" (or on
// what ended the statement early).
CodeNode* CompileRangeHeader(TextInput& in);

// Stores the tokens up to the "]" that closes a "[" already read, CurrentToken being the first
// of them (a body evaluated many times, as a Sigma body is); the list ends with the end-of-code
// marker, and CurrentToken is left on the closing "]" (or on what ended the statement early).
CodeNode* CompileBracketBody(TextInput& in);

// The sum ("Sigma", product false) or product ("Prod") form: '<' header '>' '(' body ')'.
Value EvalSigmaProd(TextInput& in, bool product);

void GiveForms(FormNode* forms);
struct FormsRelease {
  void operator()(FormNode* forms) const { GiveForms(forms); }
};
// A statement list owned while it is being stored, so that an error gives back what was stored.
using OwnedForms = std::unique_ptr<FormNode, FormsRelease>;

// After a definition whose final "." followed a digit: the token already read after the "."
// becomes CurrentToken (true); false when there is none.
bool TakeTokenAfterDecimalPoint();

// Stores statements up to `closer` ("od", "fi", ".", or 'e' for "else" or "fi").
OwnedForms CompileStatementList(TextInput& in, std::string_view closer);
Value ExecuteForms(TextInput& in, FormNode* forms);

}  // namespace zandrel
