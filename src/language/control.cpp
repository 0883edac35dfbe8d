#include "language/control.h"

#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "language/eval.h"
#include "language/functions.h"
#include "language/integer_eval.h"
#include "language/lexer.h"
#include "language/listing.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "linalg/array_store.h"
#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"

namespace zandrel {

Token DefinitionName;
int DefinitionDepth = 0;
const FormNode* RunStartForm = nullptr;
const CodeNode* LastStoredTokens = nullptr;

bool BreakRequested = false;
bool ContinueRequested = false;
bool ReturnRequested = false;
const CodeNode* ExecutingStatement = nullptr;
bool InFunctionBody = false;

namespace {

NodePool<FormNode, PoolKind::FormNode> formPool;
NodePool<CondNode, PoolKind::CondExpr> condPool;

using SharedForms = std::shared_ptr<FormNode>;

// The control statement last typed at the console, for "<F". A statement that is running keeps
// itself alive while a newer one replaces it here (typed at a nested level, or as the answer to
// "?" inside the loop).
SharedForms lastConsoleStatement;

constexpr int kMaxEmptyLines = 10;

// The token read after the "." that ended a definition behind a digit.
Token tokenAfterPoint;
bool hasTokenAfterPoint = false;
constexpr int kMaxRangeNesting = 100;
int rangeNestingDepth = 0;  // Sigma and Prod being evaluated
constexpr int32_t kDigitLimit = int32_t{1} << 28;

bool Is(char c) { return CurrentToken.IsChar(c); }
bool AtCodeEnd() { return Is(kEndOfCode); }

// "else or fi" is written 'e' as a closer. A range header closed by ">" also ends at a bracket
// that closes something outside it, which the header reader then refuses.
bool Closes(std::string_view closer, int depth) {
  if (closer == "e") return CurrentToken.Is("fi") || (CurrentToken.Is("else") && depth == 1);
  if (closer == ">") return CurrentToken.Is(">") || Is(')') || Is(']');
  return CurrentToken.Is(closer);
}

bool Opens(std::string_view closer) {
  if (closer == ")") return Is('(');
  if (closer == "]") return Is('[');
  if (closer == ">") return Is('(') || Is('[');
  if (closer == "od") return CurrentToken.Is("do");
  if (closer == "fi" || closer == "e") return CurrentToken.Is("if");
  if (closer == ".") return CurrentToken.Is("Function") || CurrentToken.Is("Func");
  return false;
}

bool IsDigitToken(const Token& token) { return token.length == 1 && token.text[0] >= '0' && token.text[0] <= '9'; }

// CurrentToken is a "." right after a digit, with closer ".": it is stored, and the token after
// it decides. A digit makes it a decimal point (true: storing goes on). Otherwise it ended a
// definition: a nested one keeps its "." (true, one level less); the outermost one takes the "."
// back out of the list, makes it CurrentToken again and keeps the token read after it for
// TakeTokenAfterDecimalPoint (false: storing ends).
bool StoreAfterDigit(CodeStore& store, TextInput& in, int& depth) {
  CodeNode* const beforePoint = store.tail;
  StoreToken(store, in);
  if (IsDigitToken(CurrentToken)) return true;
  if (--depth >= 1) return true;
  GiveCodeChain(beforePoint->next);
  beforePoint->next = nullptr;
  store.tail = beforePoint;
  tokenAfterPoint = CurrentToken;
  hasTokenAfterPoint = true;
  CurrentToken.SetChar('.');
  return false;
}

CodeNode* EndOfCodeNode() {
  CodeNode* node = TakeCodeNode();
  node->token.SetChar(kEndOfCode);
  return node;
}

// Reads the tokens of a statement or header up to its closer (not stored) and returns them as
// a list ending with the end-of-code marker. A ";" outside any bracket ends it as well, and so
// does the end of the stored code being read.
CodeNode* CompileTokens(TextInput& in, std::string_view closer, bool forHeader, bool atFirstToken = false) {
  CodeNode head{};
  CodeStore store{&head};
  store.inForHeader = forHeader;
  // Each check looks at the token after the one just stored: the first token of the code, when
  // it is already current, is checked here.
  int depth = (atFirstToken || closer == ".") && Opens(closer) ? 2 : 1;
  while (depth >= 1) {
    if (!store.inLiteral) {
      const bool closesComment = store.inComment && Is('}');
      if (Is('{')) store.inComment = true;
      if (Is('}')) store.inComment = false;
      store.commentToken = store.inComment || closesComment;
    }
    StoreToken(store, in);
    if (store.inLiteral || store.inComment) continue;
    if (closer == "." && Is('.') && IsDigitToken(store.tail->token)) {
      if (!StoreAfterDigit(store, in, depth)) break;
      if (IsDigitToken(CurrentToken)) continue;
    }
    if (Closes(closer, depth)) {
      --depth;
    } else if (Opens(closer)) {
      ++depth;
    } else if ((Is(';') && (closer != "." || depth == 1)) || AtCodeEnd()) {
      break;
    }
  }
  store.tail->next = EndOfCodeNode();
  if (DefinitionDepth > 0) LastStoredTokens = head.next;  // not a Sigma body, given back soon
  return head.next;
}

// A comment block before a statement: its characters up to "}", kept for the listing and ended
// by an end-of-code marker, which separates it from the next block.
CodeNode* ReadCommentBlock(TextInput& in) {
  CodeNode head{};
  CodeNode* tail = &head;
  bool endOfLine = false;
  for (;;) {
    ReadRawToken(endOfLine, CodeCursor, CurrentToken, in);
    if (endOfLine) {
      WriteText("Warning. End of line encountered inside a comment.");
      WriteLineEnd();
    }
    if (Is('}') || AtCodeEnd() || in.AtEnd()) break;
    tail = tail->next = TakeCodeNode();
    tail->token = CurrentToken;
  }
  tail->next = EndOfCodeNode();
  NextToken(in);
  return head.next;
}

// Control statements nest like expressions, and their depth is bounded the same way.
OwnedForms CompileForm(TextInput& in, std::string_view closer) {
  NestingGuard nesting;
  OwnedForms form(formPool.Take());
  CondNode* cond = form->cond = condPool.Take();
  CodeNode** comments = &form->comments;
  while (Is('{')) {
    *comments = ReadCommentBlock(in);
    while (*comments != nullptr) comments = &(*comments)->next;
  }
  if (CurrentToken.Is("fi") || CurrentToken.Is("else") || CurrentToken.Is("od")) ReportError(319);
  const bool isIf = CurrentToken.Is("if");
  if (!isIf && !CurrentToken.Is("while") && !CurrentToken.Is("for")) {
    cond->tokens = CompileTokens(in, closer, false);
    return form;
  }
  cond->keyword = CurrentToken.First() == 'i' ? 'i' : CurrentToken.First() == 'w' ? 'w' : 'f';
  cond->isLoop = !isIf;
  NextToken(in);
  cond->header = CompileTokens(in, isIf ? "then" : "do", cond->keyword == 'f');
  NextToken(in);
  cond->body = CompileStatementList(in, isIf ? "e" : "od").release();
  if (CurrentToken.Is("else")) {
    if (cond->isLoop) ReportError(214);
    NextToken(in);
    cond->elsePart = CompileStatementList(in, "fi").release();
  }
  NextToken(in);
  return form;
}

// ---------------------------------------------------------------------------------------------
// Reading stored tokens.

// ---------------------------------------------------------------------------------------------
// Conditions.

int32_t SignOf(const Number& n) {
  if (WordMode) return (n.word > 0) - (n.word < 0);
  const int32_t top = n.digits[n.count - 1];
  return (top > 0) - (top < 0);
}

// The sign of a - b for two numbers or rational numbers.
int32_t CompareNumbers(const Quoly& a, const Quoly& b) {
  Value difference(CopyValue(a));
  Value subtrahend(CopyValue(b));
  QuolySub(*difference, *subtrahend);
  return SignOf(difference->isNumber ? *difference->numerator.number : RationalNumerator(*difference));
}

bool ValuesEqual(const Quoly& a, const Quoly& b) {
  if (a.isNumber != b.isNumber || a.isRational != b.isRational) return false;
  return QuolyEqual(a, b);
}

bool IsNumeric(const Quoly& q) { return q.isNumber || q.isRational; }

enum class Relation { None, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

Relation ReadRelation(TextInput& in) {
  if (Is('=')) {
    NextToken(in);
    return Relation::Equal;
  }
  if (Is('<')) {
    NextToken(in);
    if (Is('>') || Is('=')) {
      const Relation r = Is('>') ? Relation::NotEqual : Relation::LessEqual;
      NextToken(in);
      return r;
    }
    return Relation::Less;
  }
  if (Is('>')) {
    NextToken(in);
    if (!Is('=')) return Relation::Greater;
    NextToken(in);
    return Relation::GreaterEqual;
  }
  return Relation::None;
}

bool EvalCondition(TextInput& in);

// The relation in integer mode: machine integers compared.
bool EvalIntegerRelation(TextInput& in) {
  const int32_t left = EvalIntegerExpression(in);
  const Relation relation = ReadRelation(in);
  if (relation == Relation::None) {
    if (!CurrentToken.Is("and") && !CurrentToken.Is("or") && !Is(']') && !AtCodeEnd()) {
      ReportError(13);
    }
    return left == 1;
  }
  const int32_t right = EvalIntegerExpression(in);
  switch (relation) {
    case Relation::Equal:
      return left == right;
    case Relation::NotEqual:
      return left != right;
    case Relation::Less:
      return left < right;
    case Relation::LessEqual:
      return left <= right;
    case Relation::Greater:
      return left > right;
    default:
      return left >= right;
  }
}

// relation -> expression [ relop expression ]
bool EvalRelation(TextInput& in) {
  if (IntegerMode) return EvalIntegerRelation(in);
  Value left = EvalExpression(in);
  const Relation relation = ReadRelation(in);
  if (relation == Relation::None) {
    if (!CurrentToken.Is("and") && !CurrentToken.Is("or") && !Is(']') && !AtCodeEnd()) {
      ReportError(13);
    }
    Value one = IntegerValue(1);
    return ValuesEqual(*left, *one);
  }
  Value right = EvalExpression(in);
  if (relation == Relation::Equal) return ValuesEqual(*left, *right);
  if (relation == Relation::NotEqual) return !ValuesEqual(*left, *right);
  if (!IsNumeric(*left) || !IsNumeric(*right)) ReportError(123);
  const int32_t sign = CompareNumbers(*left, *right);
  switch (relation) {
    case Relation::Less:
      return sign < 0;
    case Relation::LessEqual:
      return sign <= 0;
    case Relation::Greater:
      return sign > 0;
    default:
      return sign >= 0;
  }
}

// primary -> '[' condition ']' | 'not' primary | relation
bool EvalConditionPrimary(TextInput& in) {
  NestingGuard nesting;
  if (CurrentToken.Is("not")) {
    NextToken(in);
    return !EvalConditionPrimary(in);
  }
  if (!Is('[')) return EvalRelation(in);
  NextToken(in);
  const bool value = EvalCondition(in);
  if (!Is(']')) ReportError(153);
  NextToken(in);
  return value;
}

// and-term -> primary { 'and' primary }; both sides are always evaluated
bool EvalAndTerm(TextInput& in) {
  bool value = EvalConditionPrimary(in);
  while (CurrentToken.Is("and")) {
    NextToken(in);
    const bool right = EvalConditionPrimary(in);
    value = value && right;
  }
  return value;
}

// condition -> and-term { 'or' and-term }
bool EvalCondition(TextInput& in) {
  bool value = EvalAndTerm(in);
  while (CurrentToken.Is("or")) {
    NextToken(in);
    const bool right = EvalAndTerm(in);
    value = value || right;
  }
  return value;
}

// Statements and headers run inside a function are named for the error routine's listing.
void RecordExecuting(const CodeNode* tokens) {
  if (InFunctionBody) ExecutingStatement = tokens;
}

bool ConditionHolds(TextInput& in, CodeNode* header) {
  RecordExecuting(header);
  StoredCodeScope scope(header);
  const bool value = EvalCondition(in);
  if (!Is(']') && !AtCodeEnd()) ReportError(104);
  return value;
}

// ---------------------------------------------------------------------------------------------
// Ranges: the headers of "for", Sigma and Prod.

struct Range {
  Token variable;
  int32_t start = 0;
  int32_t end = 0;
  int32_t step = 1;
  int32_t sign = 1;  // a negative step counts upwards over negated bounds
  // A range over the columns of sparse rows takes these values in turn instead of stepping.
  bool overColumns = false;
  std::vector<int32_t> values;
  size_t nextValue = 0;
};

// A one-digit integer from an expression evaluated with modular reduction off.
int32_t SmallInteger(TextInput& in, int error) {
  if (IntegerMode) {
    const int32_t v = EvalIntegerExpression(in);
    if (v >= kDigitLimit || v <= -kDigitLimit) ReportError(error);
    return v;
  }
  Value value = EvalUnreduced(in, EvalExpression);
  int32_t v = 0;
  const bool oneDigit = value->isNumber && NumToInt(*value->numerator.number, v) &&
                        (WordMode || value->numerator.number->count == 1);
  if (!oneDigit) ReportError(error);
  return v;
}

// A row number of the sparse-row form, counted from ArrayInitialIndex (errors 118 and 27).
int64_t SparseRowNumber(TextInput& in, const ArrayRecord& array) {
  Value value = EvalUnreduced(in, EvalExpression);
  int32_t v = 0;
  if (!value->isNumber || !NumToInt(*value->numerator.number, v)) ReportError(118);
  const int64_t row = int64_t{v} - ArrayInitialIndex + 1;
  if (row < 1 || row > array.rows) ReportError(27);
  return row;
}

// start -> '[' name ',' row { ',' row } ']', CurrentToken being the '[': the column numbers (in
// the initial index) that have an entry in any of the rows of the sparse array, in increasing
// order.
std::vector<int32_t> SparseRowColumns(TextInput& in) {
  NextToken(in);
  const ArrayRecord* array = FindArray(CurrentToken.View());
  if (array == nullptr) ReportError(28);
  if (!array->IsSparse()) ReportError(335);
  NextToken(in);
  if (!Is(',')) ReportError(118);  // at least one row number
  std::set<int32_t> columns;
  while (Is(',')) {
    NextToken(in);
    for (const ColmNode* e = SparseRowHead(array->sparseRows, SparseRowNumber(in, *array)); e; e = e->next) {
      columns.insert(e->column - 1 + ArrayInitialIndex);
    }
  }
  if (!Is(']')) ReportError(24);
  NextToken(in);
  return {columns.begin(), columns.end()};
}

// The start of a range: a one-digit number, or the first column of the sparse-row form.
void ReadRangeStart(TextInput& in, Range& range) {
  if (!Is('[')) {
    range.start = SmallInteger(in, 50);
    return;
  }
  range.overColumns = true;
  range.values = SparseRowColumns(in);
  range.nextValue = 1;
  // No column at all: a start beyond every end, so that the loop does not run.
  range.start = range.values.empty() ? kDigitLimit : range.values.front();
}

// header -> name ('=' | 'from') start (',' | 'to') end [ (',' | 'by') step ]
Range ReadRange(TextInput& in) {
  Range range;
  if (Is(':')) NextToken(in);
  if (!IsLowercaseName(CurrentToken)) ReportError(51);
  range.variable = CurrentToken;
  NextToken(in);
  if (!Is('=') && !CurrentToken.Is("from")) ReportError(77);
  NextToken(in);
  ReadRangeStart(in, range);
  if (!Is(',') && !CurrentToken.Is(" to")) ReportError(49);
  SetVariableToInteger(range.variable, range.start == kDigitLimit ? 0 : range.start);
  NextToken(in);
  range.end = SmallInteger(in, 52);
  if (Is(',') || CurrentToken.Is(" by")) {
    NextToken(in);
    range.step = SmallInteger(in, 53);
    if (range.step == 0) ReportError(10);
  }
  if (range.step < 0 && !range.overColumns) {
    range.sign = -1;
    range.start = -range.start;
    range.end = -range.end;
    range.step = -range.step;
  }
  return range;
}

Range ReadRangeFrom(TextInput& in, CodeNode* header) {
  StoredCodeScope scope(header);
  Range range = ReadRange(in);
  if (!AtCodeEnd()) ReportError(190);
  return range;
}

// Advances the counter and stores it in the loop variable, as after every pass, the last one
// included; false when the range is done.
bool NextInRange(Range& range, int64_t& counter) {
  if (range.overColumns) {
    if (range.nextValue == range.values.size()) return false;
    counter = range.values[range.nextValue++];
    SetVariableToInteger(range.variable, static_cast<int32_t>(counter));
    return counter <= range.end;
  }
  counter += range.step;
  if (counter >= kDigitLimit) ReportErrorAt(range.variable, 47);
  SetVariableToInteger(range.variable, static_cast<int32_t>(counter * range.sign));
  return counter <= range.end;
}

// Clears the requests a loop obeys; true when the loop must stop. A loop is a long computation:
// every iteration polls for an interrupt.
bool LoopMustStop() {
  if (CommandInterrupt) CheckInterrupt();
  if (ReturnRequested) return true;
  ContinueRequested = false;
  if (!BreakRequested) return false;
  BreakRequested = false;
  return true;
}

Value ExecuteFor(TextInput& in, const CondNode& cond) {
  Value result;
  Range range;
  {
    UnreducedScope unreduced;
    RecordExecuting(cond.header);
    range = ReadRangeFrom(in, cond.header);
  }
  for (int64_t counter = range.start; counter <= range.end;) {
    result = ExecuteForms(in, cond.body);
    if (LoopMustStop() || !NextInRange(range, counter)) break;
  }
  return result;
}

Value ExecuteWhile(TextInput& in, const CondNode& cond) {
  Value result;
  while (ConditionHolds(in, cond.header)) {
    result = ExecuteForms(in, cond.body);
    if (LoopMustStop()) break;
  }
  return result;
}

// Statements that integer mode leaves to the ordinary evaluators.
bool RunsOutsideIntegerMode() {
  return Is('!') || Is('[') || Is(kDiagCode) || CurrentToken.Is("Adjoint") || CurrentToken.Is("Altmult") ||
         CurrentToken.Is("Altpower") || CurrentToken.Is("MPowermod") || CurrentToken.Is("Trans");
}

// A statement of a function body abandoned after an error, when "&_p" has left the level the
// error opened: the body goes on with its next statement, and the failed one's value is 0.
Value ExecutePlain(TextInput& in, CodeNode* tokens);

Value ExecuteBodyStatement(TextInput& in, CodeNode* tokens) {
  try {
    return ExecutePlain(in, tokens);
  } catch (const StatementAbandoned&) {
    return IntegerValue(0);
  }
}

Value ExecutePlain(TextInput& in, CodeNode* tokens) {
  RecordExecuting(tokens);
  StoredCodeScope scope(tokens);
  if (CurrentToken.Is("Diag")) CurrentToken.SetChar(kDiagCode);
  Value result;
  if (CurrentToken.Is("Compile")) {
    result = CompileStatement(in);
  } else if (CurrentToken.Is("Integer")) {
    IntegerMode = true;
    NextToken(in);
  } else if (IntegerMode && !RunsOutsideIntegerMode()) {
    result = ExecuteIntegerStatement(in);
  } else {
    result = ExecuteStatement(in);
  }
  // A stored statement runs to the end of its tokens: anything left (a ":", or what follows a
  // missing operator) would be cut off silently.
  if (!Is('@') && !AtCodeEnd()) ReportError(31);
  return result;
}

Value ExecuteForm(TextInput& in, const FormNode& form) {
  const CondNode& cond = *form.cond;
  switch (cond.keyword) {
    case 'i':
      return ExecuteForms(in, ConditionHolds(in, cond.header) ? cond.body : cond.elsePart);
    case 'w':
      return ExecuteWhile(in, cond);
    case 'f':
      return ExecuteFor(in, cond);
    default:
      return InFunctionBody ? ExecuteBodyStatement(in, cond.tokens) : ExecutePlain(in, cond.tokens);
  }
}

void GiveForm(FormNode* form) {
  if (CondNode* cond = form->cond) {
    GiveCodeChain(cond->header);
    GiveCodeChain(cond->tokens);
    GiveForms(cond->body);
    GiveForms(cond->elsePart);
    condPool.Give(cond);
  }
  GiveCodeChain(form->comments);
  formPool.Give(form);
}

// Runs a stored console statement; the token after it (its terminator) is kept. However the
// statement ends, integer mode and the loop requests end with it.
Value RunStored(TextInput& in, SharedForms statement) {
  struct StatementEnd {
    ~StatementEnd() {
      IntegerMode = false;
      BreakRequested = ContinueRequested = ReturnRequested = false;
    }
  } end;
  const Token terminator = CurrentToken;
  Value result = ExecuteForms(in, statement.get());
  CurrentToken = terminator;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Sigma and Prod.

// An operation's body: '(' ... ')' or '[' ... ']', or a further '<' header with its body.
struct RangeBody {
  CodeNode* header = nullptr;
  CodeNode* body = nullptr;
  ~RangeBody() {
    GiveCodeChain(header);
    GiveCodeChain(body);
  }
};

// '<' header '>' '(' body ')', or with '[' and ']'.
void CompileRangeBody(TextInput& in, RangeBody& parts) {
  if (!Is('<')) ReportError(144);
  NextToken(in);
  parts.header = CompileRangeHeader(in);
  if (!CurrentToken.Is(">")) ReportError(Is(';') || AtCodeEnd() ? 81 : 78);
  NextToken(in);
  if (!Is('(') && !Is('[')) ReportError(145);
  const std::string_view closer = Is('(') ? ")" : "]";
  NextToken(in);
  parts.body = CompileTokens(in, closer, false, true);
  if (!CurrentToken.Is(closer)) ReportError(274);
  NextToken(in);
}

// Adds (or multiplies) the body's value over the range into `total`. A body that begins
// with '<' ranges over a further header inside.
void Accumulate(TextInput& in, CodeNode* header, CodeNode* body, bool product, Quoly& total) {
  Range range;
  {
    UnreducedScope unreduced;
    range = ReadRangeFrom(in, header);
  }
  for (int64_t counter = range.start; counter <= range.end;) {
    StoredCodeScope scope(body);
    if (Is('<')) {
      RangeBody inner;
      CompileRangeBody(in, inner);
      Accumulate(in, inner.header, inner.body, product, total);
    } else if (IntegerMode) {
      const int32_t term = EvalIntegerExpression(in);
      int32_t sum = 0;
      NumToInt(*total.numerator.number, sum);
      SetValueToInteger(total, product ? IntegerMultiply(sum, term) : IntegerAdd(sum, term));
    } else {
      Value term = EvalExpression(in);
      if (product) {
        QuolyMult(total, total, *term);
      } else {
        QuolyAdd(total, *term);
      }
    }
    if (CommandInterrupt) CheckInterrupt();
    if (!NextInRange(range, counter)) break;
  }
}

}  // namespace

OwnedForms CompileStatementList(TextInput& in, std::string_view closer) {
  OwnedForms first;
  FormNode** link = nullptr;
  EmptyLineCount = 0;
  for (;;) {
    FormNode* form = CompileForm(in, closer).release();
    if (link == nullptr) {
      first.reset(form);
    } else {
      *link = form;
    }
    link = &form->next;
    if (Is(';') && ConsoleInput) {
      if (++EmptyLineCount == 1) RunStartForm = form;
      if (EmptyLineCount >= kMaxEmptyLines) ReportError(132);
    } else {
      EmptyLineCount = 0;
    }
    if (Closes(closer, 1)) break;
    if (!Is(';')) ReportError(Is('{') ? 35 : 38);
    if (!ConsoleInput && in.AtEnd()) ReportError(103);  // the file ended inside the construct
    NextToken(in);
    if (Closes(closer, 1)) break;
  }
  return first;
}

Value ExecuteForms(TextInput& in, FormNode* forms) {
  Value result;
  for (FormNode* form = forms; form != nullptr; form = form->next) {
    result = ExecuteForm(in, *form);
    if (ReturnRequested || BreakRequested || ContinueRequested) break;
  }
  return result != nullptr ? std::move(result) : IntegerValue(0);
}

void GiveForms(FormNode* forms) {
  while (forms != nullptr) {
    FormNode* next = forms->next;
    GiveForm(forms);
    forms = next;
  }
}

namespace {

OwnedForms CompileConsoleStatement(TextInput& in) {
  DefinitionScope definition("<F");
  return CompileForm(in, ";");
}

}  // namespace

Value RunControlStatement(TextInput& in) {
  if (CodeCursor != nullptr) ReportError(225);
  lastConsoleStatement = SharedForms(CompileConsoleStatement(in));
  return RunStored(in, lastConsoleStatement);
}

Value RerunControlStatement(TextInput& in) {
  if (CodeCursor != nullptr) ReportError(225);
  if (lastConsoleStatement == nullptr) ReportError(222);
  NextToken(in);
  return RunStored(in, lastConsoleStatement);
}

void ListLastConsoleStatement() {
  if (lastConsoleStatement == nullptr) ReportError(222);
  ListIndented(3, lastConsoleStatement.get(), true);
  WriteLineEnd();
}

DefinitionState SuspendDefinition() {
  const DefinitionState state{DefinitionName, DefinitionDepth, RunStartForm, LastStoredTokens};
  DefinitionDepth = 0;
  RunStartForm = nullptr;
  LastStoredTokens = nullptr;
  return state;
}

void ResumeDefinition(const DefinitionState& state) {
  DefinitionName = state.name;
  DefinitionDepth = state.depth;
  RunStartForm = state.runStart;
  LastStoredTokens = state.lastStored;
}

void ResetControlState() {
  lastConsoleStatement.reset();
  DefinitionName = Token{};
  DefinitionDepth = 0;
  RunStartForm = nullptr;
  LastStoredTokens = nullptr;
  BreakRequested = ContinueRequested = ReturnRequested = false;
  IntegerMode = false;
  rangeNestingDepth = 0;
  hasTokenAfterPoint = false;
}

DefinitionScope::DefinitionScope(std::string_view name) {
  DefinitionName.Set(name);
  ++DefinitionDepth;
  RunStartForm = nullptr;
  LastStoredTokens = nullptr;
}

DefinitionScope::~DefinitionScope() {
  if (DefinitionDepth > 0) --DefinitionDepth;
  RunStartForm = nullptr;
  LastStoredTokens = nullptr;
}

StoredCodeScope::StoredCodeScope(CodeNode* list)
    : savedCursor_(CodeCursor), savedToken_(CurrentToken), savedLookahead_(Lookahead) {
  while (list->comment) list = list->next;
  CodeCursor = list;
  CurrentToken = list->token;
}

StoredCodeScope::~StoredCodeScope() {
  CodeCursor = savedCursor_;
  CurrentToken = savedToken_;
  Lookahead = savedLookahead_;
}

bool TakeTokenAfterDecimalPoint() {
  if (!hasTokenAfterPoint) return false;
  hasTokenAfterPoint = false;
  CurrentToken = tokenAfterPoint;
  return true;
}

CodeNode* CompileRangeHeader(TextInput& in) { return CompileTokens(in, ">", true); }

CodeNode* CompileBracketBody(TextInput& in) { return CompileTokens(in, "]", false, true); }

Value EvalSigmaProd(TextInput& in, bool product) {
  // A body is stored again by each Sigma or Prod nested in it, so nesting costs time and memory
  // quadratic in its depth: it is bounded far below the depth of expressions.
  NextToken(in);
  struct RangeNesting {
    RangeNesting() {
      if (rangeNestingDepth == kMaxRangeNesting) ReportError(9);
      ++rangeNestingDepth;
    }
    ~RangeNesting() { --rangeNestingDepth; }
  } nesting;
  RangeBody parts;
  CompileRangeBody(in, parts);
  const Token following = CurrentToken;
  Value total = IntegerValue(product ? 1 : 0);
  Accumulate(in, parts.header, parts.body, product, *total);
  CurrentToken = following;
  return total;
}

}  // namespace zandrel
