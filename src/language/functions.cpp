#include "language/functions.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/name_hash.h"
#include "core/settings.h"
#include "language/array_elements.h"
#include "language/array_expr.h"
#include "language/array_result.h"
#include "language/control.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/listing.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "linalg/array_store.h"
#include "numbers/integer/number.h"
#include "poly/poly_vars.h"

namespace zandrel {

int FunctionDepth = 0;
bool FunctionDefined = false;

namespace {

constexpr int kFunctionBuckets = 71;
constexpr int kMaxSortedListing = 500;

struct Parameter {
  Token name;
  bool byRef = false;
};

struct UserFunction {
  Token name;
  std::vector<Parameter> params;
  OwnedForms body;
  UserFunction* next = nullptr;
  int runningCalls = 0;  // a definition is never freed under a running call
};

UserFunction* table[kFunctionBuckets] = {};

// The active calls, the newest at trace[(FunctionDepth - 1) % kEvalTraceSize].
const UserFunction* trace[kEvalTraceSize] = {};

bool Is(char c) { return CurrentToken.IsChar(c); }
bool IsDigitToken(const Token& token) { return token.length == 1 && token.text[0] >= '0' && token.text[0] <= '9'; }

UserFunction*& ChainOf(std::string_view name) { return table[NameHash(kFunctionBuckets, name)]; }

UserFunction* FindFunction(std::string_view name) {
  for (UserFunction* f = ChainOf(name); f != nullptr; f = f->next) {
    if (f->name.View() == name) return f;
  }
  return nullptr;
}

// ---- Definitions -------------------------------------------------------------------------------

// '(' [ '^' ] name { ( ',' | ';' ) [ '^' ] name } ')', CurrentToken on the "(".
std::vector<Parameter> ReadParameterList(TextInput& in) {
  std::vector<Parameter> params;
  do {
    NextToken(in);
    Parameter p;
    if (Is('^')) {
      p.byRef = true;
      NextToken(in);
    }
    if (!IsLowercaseName(CurrentToken)) ReportError(5);
    for (const Parameter& earlier : params) {
      if (earlier.name.View() == CurrentToken.View()) ReportError(237);
    }
    p.name = CurrentToken;
    params.push_back(p);
    NextToken(in);
    if (!Is(',') && !Is(';') && !Is(')')) ReportError(6);
  } while (!Is(')'));
  NextToken(in);
  if (!Is('=')) ReportError(7);
  return params;
}

// ---- Calls -------------------------------------------------------------------------------------

// One parameter of a call: its value until the frame is pushed, and its final value again from
// its release to its copy-out; the names that undo it.
struct BoundParameter {
  const Parameter* param;
  Value value;
  bool arrayArgument = false;      // "[" name "]": the parameter becomes an alias of that array
  Token arrayName;                 // looked up again when the parameters are pushed
  Token callerName;                // a "^" argument: the caller's variable, found again at copy-out
  std::optional<ElementReference> element;  // or the caller's array element
  bool unlinked = false;                    // the parameter has left the tables
};

class CallFrame {
 public:
  explicit CallFrame(UserFunction& function) : function_(function) { ++function_.runningCalls; }
  ~CallFrame() {
    if (pushed_) Release();
    --function_.runningCalls;
  }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  std::vector<BoundParameter> bound;

  // Every parameter becomes visible at once, hiding variables and arrays of the same names. The
  // arrays of array arguments are found again first: a later argument may have cancelled one.
  void Push() {
    std::vector<ArrayRecord*> targets;
    for (const BoundParameter& b : bound) targets.push_back(b.arrayArgument ? ArrayArgumentTarget(b) : nullptr);
    for (size_t i = 0; i < bound.size(); ++i) {
      if (targets[i] != nullptr) CreateArrayParameter(bound[i].param->name.View(), targets[i]);
      CreateVariable(bound[i].param->name, std::move(bound[i].value))->isParameter = true;
    }
    pushed_ = true;
  }

  // Normal termination: errors of the release are reported. A parameter released before such an
  // error is not released again while the error unwinds.
  void ReleaseChecked() {
    ReleaseAll(false);
    pushed_ = false;
  }

 private:
  // Unwinding after an error: every parameter goes, and "^" arguments still receive their final
  // values, reporting nothing more.
  void Release() {
    ReleaseAll(true);
    pushed_ = false;
  }

  // First every parameter leaves the tables, then the "^" arguments receive their values: the
  // caller's variable or element is looked up only then, when no parameter hides it, and after
  // the body may have cancelled, created or moved it.
  void ReleaseAll(bool duringError) {
    for (BoundParameter& b : bound) Guarded(duringError, [&] { Unlink(b, duringError); });
    for (BoundParameter& b : bound) Guarded(duringError, [&] { CopyOut(b, duringError); });
  }

  template <class Step>
  static void Guarded(bool duringError, Step step) {
    if (!duringError) return step();
    try {
      step();
    } catch (...) {
    }
  }

  static void Unlink(BoundParameter& b, bool duringError) {
    if (b.unlinked) return;
    b.unlinked = true;
    b.value = TakeVariable(b.param->name);
    if (b.arrayArgument) ReleaseArrayAlias(b.param->name, duringError);
  }

  static void CopyOut(BoundParameter& b, bool duringError) {
    Value final = std::move(b.value);
    if (!b.param->byRef || final == nullptr) return;
    final->isArrayParameter = false;
    if (b.element) {
      // While an error unwinds, an array that is gone receives nothing, without a second report.
      if (duringError && b.element->numbered < 0 && FindArray(b.element->name.View()) == nullptr) return;
      StoreElement(*b.element, std::move(final));
    } else if (!b.callerName.View().empty()) {
      StoreVariable(b.callerName, std::move(final));
    }
  }

  static ArrayRecord* ArrayArgumentTarget(const BoundParameter& b) {
    ArrayRecord* array = FindArray(b.arrayName.View());
    if (array == nullptr) ReportErrorAt(b.arrayName, 28);
    return array;
  }

  static void ReleaseArrayAlias(const Token& name, bool duringError) {
    ArrayRecord* alias = FindArray(name.View());
    if (alias == nullptr) {
      if (!duringError) ReportErrorAt(name, 30);
      return;
    }
    if (!alias->IsParameter()) {
      if (duringError) return;
      WriteLine("*** Warning. On function termination, found an array with the same name as an ");
      WriteText("       array parameter, namely: ");
      WriteLine(name.View());
      ReportErrorAt(name, 30);
    }
    // The body may have given the array another sparse structure through its alias.
    if (alias->aliasTarget != nullptr) alias->aliasTarget->sparseRows = alias->sparseRows;
    RemoveArrayParameter(alias);
  }

  UserFunction& function_;
  bool pushed_ = false;
};

// '[' name ']' as an argument, CurrentToken on the "[": the array's name.
Token ArrayArgument(TextInput& in) {
  NextToken(in);
  if (Is('<')) ReportError(176);
  if (FindArray(CurrentToken.View()) == nullptr) ReportError(28);
  const Token name = CurrentToken;
  NextToken(in);
  if (!Is(']')) ReportError(24);
  NextToken(in);
  return name;
}

// A "^" argument: a scalar variable's name; its value is copied in, and the name is kept.
void ReferenceArgument(TextInput& in, BoundParameter& b) {
  if (Is(')')) ReportError(206);
  NextToken(in);
  if (!IsLowercaseName(CurrentToken) || IsPolyVarName(CurrentToken.View())) ReportError(207);
  b.callerName = CurrentToken;
  const Token name = CurrentToken;
  NextToken(in);
  if (Is('[')) {
    b.element = ReadElement(in, name);
    b.value = CopyOfElement(*b.element);
    return;
  }
  ScalarVariable* variable = LookupVariable(name);
  if (variable == nullptr) {
    ReportErrorOrWarningOn(name.View(), 19);
    b.value = IntegerValue(0);
  } else if (variable->value->isArrayParameter) {
    WriteText("Warning. ");
    WriteText(name.View());
    WriteLine(" is an array parameter.");
    WriteText("  Value 0 used for ");
    WriteText(name.View());
    WriteLine(".");
    b.value = IntegerValue(0);
  } else {
    b.value = Value(CopyValue(UsableValue(*variable)));
  }
}

void ValueArgument(TextInput& in, BoundParameter& b) {
  if (Is(')')) {
    b.value = IntegerValue(0);
    return;
  }
  NextToken(in);
  if (Is('[')) {
    b.arrayArgument = true;
    b.arrayName = ArrayArgument(in);
    b.value = IntegerValue(0);
    b.value->isArrayParameter = true;
    return;
  }
  b.value = EvalExpression(in);
}

// Evaluates every argument in the caller's environment; CurrentToken is left on the token after
// the call, which is returned to the caller's reading after the body ran.
void BindArguments(TextInput& in, const UserFunction& function, CallFrame& frame) {
  NextToken(in);
  const bool hasList = Is('(');
  const size_t count = function.params.size();
  for (size_t i = 0; i < count; ++i) {
    const Parameter& p = function.params[i];
    BoundParameter& b = frame.bound.emplace_back();
    b.param = &p;
    if (IsPolyVarName(p.name.View())) ReportErrorAt(p.name, 125);
    if (!hasList) {
      b.value = IntegerValue(0);
      continue;
    }
    if (p.byRef) {
      ReferenceArgument(in, b);
    } else {
      ValueArgument(in, b);
    }
    if (i + 1 < count && !Is(',') && !Is(')')) ReportError(14);
  }
  if (hasList) {
    if (!Is(')')) ReportError(15);
    NextToken(in);
  }
}

// The machine stack below the outermost call: the interpreter's thread has 512 MB, and calls
// may use this much of it. Each body may then nest expressions to the evaluator's own limit,
// which needs far less than what is left.
constexpr uintptr_t kCallStackBudget = uintptr_t{384} << 20;
uintptr_t outermostCallStack = 0;

uintptr_t StackPosition() {
  char here = 0;
  return reinterpret_cast<uintptr_t>(&here);
}

// Error 9 before a call that would nest too deeply, by count or by the stack it has used.
void CheckCallDepth() {
  const uintptr_t position = StackPosition();
  if (FunctionDepth == 0) outermostCallStack = position;
  const bool stackSpent = outermostCallStack > position && outermostCallStack - position > kCallStackBudget;
  if (FunctionDepth >= kMaxFunctionDepth || stackSpent) ReportError(9);
}

// The caller's state a call changes, put back however the call ends. The body begins with the
// whole expression nesting budget: recursion is bounded by the call depth instead.
class CallState {
 public:
  explicit CallState(const UserFunction& function)
      : integerMode_(IntegerMode),
        inBody_(std::exchange(InFunctionBody, true)),
        nesting_(SuspendNestingDepth()),
        statement_(ExecutingStatement),
        traceEntry_(trace[FunctionDepth % kEvalTraceSize]) {
    trace[FunctionDepth % kEvalTraceSize] = &function;
    ++FunctionDepth;
    IntegerMode = false;
    ResetUninitializedWarnings();
  }
  ~CallState() {
    if (FunctionDepth > 0) --FunctionDepth;
    // The ring holds 500 entries: a call that deep below this one took this call's slot.
    trace[FunctionDepth % kEvalTraceSize] = traceEntry_;
    InFunctionBody = inBody_;
    ReturnRequested = false;
    ArrayResultPending = false;
    IntegerMode = integerMode_;
    ResumeNestingDepth(nesting_);
    ExecutingStatement = statement_;
  }
  CallState(const CallState&) = delete;
  CallState& operator=(const CallState&) = delete;

 private:
  bool integerMode_;
  bool inBody_;
  int nesting_;
  const CodeNode* statement_;  // the caller's statement, when the caller is a function
  const UserFunction* traceEntry_;
};

void WriteHead(const UserFunction& f) {
  WriteText(f.name.View());
  if (f.params.empty()) return;
  WriteText("(");
  for (size_t i = 0; i < f.params.size(); ++i) {
    if (i > 0) WriteText(",");
    if (f.params[i].byRef) WriteText("^");
    WriteText(f.params[i].name.View());
  }
  WriteText(")");
}

void WriteInFull(const UserFunction& f) {
  WriteLineEnd();
  WriteText(" Function ");
  WriteHead(f);
  WriteText(" =  ");
  WriteText(std::string(1, ' ') + CommentChar);
  WriteLineEnd();
  WriteText("    ");
  ListForms(4, f.body.get(), true);
  WriteText(".");
  WriteLineEnd();
}

std::vector<const UserFunction*> FunctionsForListing() {
  std::vector<const UserFunction*> all;
  for (UserFunction* chain : table) {
    for (UserFunction* f = chain; f != nullptr; f = f->next) all.push_back(f);
  }
  if (all.size() <= kMaxSortedListing) {
    std::stable_sort(all.begin(), all.end(), [](const UserFunction* a, const UserFunction* b) {
      return a->name.View() < b->name.View();
    });
  }
  return all;
}

// ---- Compile ------------------------------------------------------------------------------------

constexpr int kMaxBoundNames = 100;

// The call whose body is running in its compiled form, by its depth; 0 when none.
int compiledRunDepth = 0;

// An index of a bound element: a number literal or a variable holding a number (error 246).
int64_t BoundIndex(TextInput& in) {
  if (IsDigitToken(CurrentToken)) {
    int64_t index = 0;
    while (IsDigitToken(CurrentToken)) {
      index = std::min<int64_t>(index * 10 + (CurrentToken.text[0] - '0'), int64_t{1} << 40);
      NextToken(in);
    }
    return index;
  }
  if (!IsLowercaseName(CurrentToken)) ReportError(246);
  const ScalarVariable* variable = LookupVariable(CurrentToken);
  int32_t index = 0;
  if (variable == nullptr || !variable->value->isNumber || !NumToInt(*variable->value->numerator.number, index)) {
    ReportError(246);
  }
  NextToken(in);
  return index;
}

// name '[' index ']': one element of a dense array, which must hold a value.
void BoundElement(TextInput& in, const Token& name) {
  const ArrayRecord* array = FindArray(name.View());
  if (array == nullptr) ReportErrorAt(name, 28);
  if (array->IsSparse()) ReportErrorAt(name, 242);
  NextToken(in);
  const int64_t slot = BoundIndex(in) - ArrayInitialIndex;
  if (!Is(']')) ReportError(267);
  if (slot < 0 || slot >= array->elementCount || StoreSlot(array->firstSlot + slot) == nullptr) ReportErrorAt(name, 29);
  NextToken(in);
}

// '[' name ']': a whole dense array.
void BoundArray(TextInput& in) {
  NextToken(in);
  const ArrayRecord* array = FindArray(CurrentToken.View());
  if (array == nullptr) ReportError(28);
  if (array->IsSparse()) ReportError(242);
  NextToken(in);
  if (!Is(']')) ReportError(24);
  NextToken(in);
}

// The function's parameters are bound too: an array parameter must be dense (error 247).
void CheckBoundParameters(const UserFunction& function) {
  for (const Parameter& p : function.params) {
    const ScalarVariable* variable = LookupVariable(p.name);
    if (variable == nullptr || !variable->value->isArrayParameter) continue;
    const ArrayRecord* array = FindArray(p.name.View());
    if (array != nullptr && array->IsSparse()) ReportErrorAt(p.name, 247);
  }
}

// [ '*' ] [ '(' item { ',' item } ')' ], CurrentToken after "Compile": checks what would be
// bound.
void ReadCompileList(TextInput& in, const UserFunction& function) {
  int names = 0;
  if (Is('*')) {
    NextToken(in);
  } else {
    CheckBoundParameters(function);
    names = static_cast<int>(function.params.size());
  }
  if (!Is('(')) return;
  do {
    NextToken(in);
    if (Is('[')) {
      BoundArray(in);
    } else if (IsLowercaseName(CurrentToken)) {
      const Token name = CurrentToken;
      NextToken(in);
      if (Is('[')) BoundElement(in, name);
    } else {
      ReportError(232);
    }
    if (++names > kMaxBoundNames) ReportError(230);
    if (!Is(',') && !Is(')')) ReportError(231);
  } while (!Is(')'));
  NextToken(in);
}

}  // namespace

Value CompileStatement(TextInput& in) {
  if (!InFunctionBody) ReportError(234);
  const UserFunction& function = *trace[(FunctionDepth - 1) % kEvalTraceSize];
  NextToken(in);
  ReadCompileList(in, function);
  // Inside the compiled run the statement has done its work already.
  if (compiledRunDepth == FunctionDepth) return nullptr;
  const Token end = CurrentToken;
  const int outer = std::exchange(compiledRunDepth, FunctionDepth);
  struct Restore {
    int outer;
    ~Restore() { compiledRunDepth = outer; }
  } restore{outer};
  Value result = ExecuteForms(in, function.body.get());
  ReturnRequested = true;
  CurrentToken = end;
  return result;
}

Value DefineFunction(TextInput& in) {
  NextToken(in);
  if (!IsUppercaseName(CurrentToken)) ReportError(11);
  auto function = std::make_unique<UserFunction>();
  function->name = CurrentToken;
  {
    DefinitionScope definition(CurrentToken.View());
    NextToken(in);
    if (Is('(')) {
      function->params = ReadParameterList(in);
    } else if (!Is('=')) {
      ReportError(12);
    }
    NextToken(in);
    function->body = CompileStatementList(in, ".");
    if (!CurrentToken.Is(".")) ReportError(103);
  }
  UserFunction*& chain = ChainOf(function->name.View());
  function->next = chain;
  chain = function.release();
  FunctionDefined = true;
  if (!TakeTokenAfterDecimalPoint()) NextToken(in);
  EndSilently();
  return nullptr;
}

Value CallFunction(TextInput& in) {
  // A call that is not the first operand of its statement, or that lies in an array expression,
  // runs while its caller holds operands: its body may not change the ground ring or variables.
  const bool callerHoldsOperands = !PrimaryLeadsStatement() || ArrayExpressionInProgress();
  UserFunction* function = FindFunction(CurrentToken.View());
  if (function == nullptr && CurrentToken.Is("Compile")) return CompileStatement(in);
  if (function == nullptr) ReportError(16);
  CheckCallDepth();
  std::optional<HeldOperandsScope> held;
  if (callerHoldsOperands) held.emplace();
  CallFrame frame(*function);
  BindArguments(in, *function, frame);
  const Token after = CurrentToken;
  Value result;
  frame.Push();
  {
    CallState state(*function);
    result = ExecuteForms(in, function->body.get());
    ReturnRequested = false;
    ExecutingStatement = nullptr;  // errors of the release belong to no statement of the body
    frame.ReleaseChecked();
  }
  CurrentToken = after;
  return result != nullptr ? std::move(result) : IntegerValue(0);
}

bool RequestReturn() {
  if (!InFunctionBody) return false;
  ReturnRequested = true;
  return true;
}

bool CancelFunction(const Token& name) {
  for (UserFunction** link = &ChainOf(name.View()); *link != nullptr; link = &(*link)->next) {
    UserFunction* f = *link;
    if (f->name.View() != name.View()) continue;
    if (f->runningCalls > 0) ReportErrorAt(name, 353);
    *link = f->next;
    delete f;
    return true;
  }
  return false;
}

bool CancelOlderFunctions(const Token& name) {
  UserFunction* newest = FindFunction(name.View());
  if (newest == nullptr) return false;
  for (UserFunction* f = newest->next; f != nullptr; f = f->next) {
    if (f->name.View() == name.View() && f->runningCalls > 0) ReportErrorAt(name, 353);
  }
  for (UserFunction** link = &newest->next; *link != nullptr;) {
    UserFunction* f = *link;
    if (f->name.View() != name.View()) {
      link = &f->next;
      continue;
    }
    *link = f->next;
    delete f;
  }
  return true;
}

void CancelAllFunctions() {
  for (UserFunction*& chain : table) {
    while (chain != nullptr) {
      UserFunction* f = chain;
      chain = f->next;
      delete f;
    }
  }
}

void WriteFunctionTrace() {
  if (FunctionDepth == 0) return;
  WriteLine("*** The most recent function evaluations were:");
  const int shown = std::min(FunctionDepth, kEvalTraceSize);
  for (int k = 1; k <= shown; ++k) {
    WriteLine(trace[(FunctionDepth - k) % kEvalTraceSize]->name.View());
  }
}

void WriteInterruptedStatement() {
  const CodeNode* statement = std::exchange(ExecutingStatement, nullptr);
  if (statement == nullptr) return;
  WriteLineEnd();
  WriteLine("*** Function was interrupted at:");
  ListInterruptedStatement(statement, CodeCursor);
}

void ListFunctions(TextInput& in) {
  NextToken(in);
  if (Is('*')) {
    for (const UserFunction* f : FunctionsForListing()) WriteInFull(*f);
    NextToken(in);
  } else if (Is(';') || Is(kEndOfCode)) {
    for (const UserFunction* f : FunctionsForListing()) {
      WriteHead(*f);
      WriteLineEnd();
    }
  } else if (Is('<') || Is(',') || Is(kRerunCode)) {
    if (!Is(kRerunCode)) NextToken(in);
    if (CurrentToken.Is("F") || Is(kRerunCode)) {
      ListLastConsoleStatement();
    } else if (const UserFunction* f = FindFunction(CurrentToken.View())) {
      WriteInFull(*f);
    } else {
      WriteText(CurrentToken.View());
      WriteLine(" has not been defined.");
    }
    NextToken(in);
  } else {
    WriteText(CurrentToken.View());
    WriteLine(" is not a legal function name.");
    while (!Is(';') && !Is(kEndOfCode)) NextToken(in);
  }
}

}  // namespace zandrel
