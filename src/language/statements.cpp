#include "language/statements.h"

#include <optional>
#include <string>

#include "core/settings.h"
#include "language/array_elements.h"
#include "language/array_expr.h"
#include "language/array_result.h"
#include "language/array_statements.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/functions.h"
#include "language/symbols.h"
#include "linalg/array_writer.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/poly_vars.h"
#include "value/quoly_arith.h"
#include "value/value_display.h"

namespace zandrel {

Quoly* PreviousResult = nullptr;

namespace {
CommandExecutor executeCommand = nullptr;
}

void InstallCommandExecutor(CommandExecutor execute) { executeCommand = execute; }

void EndSilently() {
  if (CurrentToken.IsChar(';') && !InsideExpression()) CurrentToken.SetChar('@');
}

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }


bool IsArrayStatementName(const Token& token) {
  return token.Is("Adjoint") || token.Is("Altmult") || token.Is("Altpower") || token.Is("MPowermod") ||
         token.Is("Trans");
}

// ---------------------------------------------------------------------------------------------
// Assignment and increments.

// The left side of a name statement: a lone variable (its name) or array element, or a value.
struct LeftSide {
  bool lone = false;
  Token name;
  std::optional<ElementReference> element;  // the lone element, or the first operand's
  Value value;
};

// The value of a lone variable or element.
Value LoneValue(const LeftSide& left) {
  return left.element ? CopyOfElement(*left.element) : ValueOfVariable(left.name);
}

// term, keeping a lone variable or array element as a reference so that it can be assigned.
LeftSide EvalLeftSide(TextInput& in) {
  LeftSide left;
  if (!IsLowercaseName(CurrentToken) || IsControlKeyword(CurrentToken)) {
    MarkStatementStart();
    left.value = EvalTerm(in);
    return left;
  }
  left.name = CurrentToken;
  NextToken(in);
  if (Is('[')) {
    left.element = ReadElement(in, left.name);
    left.lone = Is(':');
    if (!left.lone) left.value = ContinueTerm(in, ApplyPostfix(in, CopyOfElement(*left.element)));
    return left;
  }
  if (const int level = FindPolyVar(left.name.View()); level > 0) {
    left.value = ContinueTerm(in, ApplyPostfix(in, PolyVariableValue(level)));
    return left;
  }
  if (Is(':')) {
    VariableNamed(left.name);
    left.lone = true;
    return left;
  }
  left.value = ContinueTerm(in, ApplyPostfix(in, ValueOfVariable(left.name)));
  return left;
}

// At the top level an assignment shows the value stored; in stored code its value is 0.
Value StoredValueResult(const LeftSide& left) {
  return FromStoredCode() ? IntegerValue(0) : LoneValue(left);
}

Value Assign(TextInput& in, const LeftSide& left) {
  NextToken(in);
  MarkStatementStart();
  Value value = EvalExpression(in);
  if (left.element) {
    StoreElement(*left.element, std::move(value));
  } else {
    StoreVariable(left.name, std::move(value));
  }
  return StoredValueResult(left);
}

// The amount of an increment: a one-digit number, 1 when none is given.
int32_t IncrementAmount(TextInput& in) {
  if (!Is('(') && !IsDigit(CurrentToken.First()) && !IsLowercaseName(CurrentToken)) return 1;
  Value amount = EvalUnreduced(in, EvalPower);
  if (!amount->isNumber) ReportError(223);
  const Number& n = *amount->numerator.number;
  int32_t value = 0;
  if (!NumToInt(n, value) || (!WordMode && n.count > 1)) ReportError(224);
  return value;
}

// Adds `amount` to the least significant digit only: an increment never carries.
void IncrementDigit(Number& n, int32_t amount) {
  const int64_t digit = int64_t{n.digits[0]} + amount;
  const int32_t sign = n.digits[n.count - 1] < 0 ? -1 : 1;
  const bool leavesRange = digit >= (int64_t{1} << 28) || digit <= -(int64_t{1} << 28);
  if (leavesRange || (n.count > 1 && digit * sign < 0)) ReportError(294);
  n.digits[0] = static_cast<int32_t>(digit);
}

void IncrementNumber(Number& n, int32_t amount) {
  if (!WordMode) return IncrementDigit(n, amount);
  if (!ModularRing) {
    n.word = static_cast<int32_t>(static_cast<uint32_t>(n.word) + static_cast<uint32_t>(amount));
    return;
  }
  if (FiniteField && InformativeComments) {
    WriteText("*** Warning. increment makes no sense over finite field GF(2^n).");
    WriteLineEnd();
  }
  n.word = ModAddDigit(Modulus, amount, n.word);
}

Value Increment(TextInput& in, const LeftSide& left) {
  const bool decrement = Is('-');
  NextToken(in);
  int32_t amount = IncrementAmount(in);
  // Words wrap, and so does the word -2^31 negated (in the rationals |amount| < 2^28).
  if (decrement) amount = static_cast<int32_t>(0u - static_cast<uint32_t>(amount));
  Quoly& value = left.element ? ElementInPlace(*left.element) : UsableValue(VariableNamed(left.name));
  if (value.isNumber) {
    IncrementNumber(*value.numerator.number, amount);
  } else if (value.denominator != nullptr) {
    ReportErrorAt(left.name, 196);
  } else {
    QuolyAdd(value, *RingIntegerValue(amount));
  }
  if (left.element) DropZeroEntry(*left.element);
  return StoredValueResult(left);
}

// name-statement -> term ( ':=' expression | ':+' [power] | ':-' [power] | ':' ';' | { ('+'|'-') term } )
Value EvalNameStatement(TextInput& in) {
  LeftSide left = EvalLeftSide(in);
  if (!Is(':')) return ContinueExpression(in, std::move(left.value));
  NextToken(in);
  if (Is('=') || Is('+') || Is('-')) {
    if (!left.lone) ReportError(316);
    return Is('=') ? Assign(in, left) : Increment(in, left);
  }
  if (Is(';') && !FromStoredCode()) {
    CurrentToken.SetChar(':');
    return left.lone ? LoneValue(left) : std::move(left.value);
  }
  ReportError(317);
}

// ---------------------------------------------------------------------------------------------
// Printing.

// Blanks up to `width` characters from `startColumn`.
void PadTo(int startColumn, int width) {
  while (OutputColumn - startColumn < width) WriteChar(' ');
}

// Widths beyond the widest display line are refused rather than padded for ever.
constexpr int32_t kMaxItemWidth = 10000;

// An optional ":" width after a print item; -1 when none. ":" "char" asks for a character.
int ItemWidth(TextInput& in, bool& asCharacter) {
  asCharacter = false;
  if (!Is(':')) return -1;
  NextToken(in);
  if (CurrentToken.Is("char")) {
    asCharacter = true;
    NextToken(in);
    return -1;
  }
  Value width = EvalUnreduced(in, EvalExpression);
  if (!width->isNumber) return -1;
  const Number& n = *width->numerator.number;
  int32_t w = 0;
  if (!NumToInt(n, w)) w = NumLess(n, NumZero) ? -1 : kMaxItemWidth + 1;  // beyond a word
  if (w > kMaxItemWidth) ReportError(272);
  return w;
}

// "'" characters "'", read as they stand.
void PrintQuotedText(TextInput& in) {
  std::string text;
  bool endOfLine = false;
  for (;;) {
    ReadRawToken(endOfLine, CodeCursor, CurrentToken, in);
    if (Is('\'')) break;
    if (text.size() < 255) text += endOfLine ? ' ' : CurrentToken.First();
  }
  NextToken(in);
  const int start = OutputColumn;
  WriteText(text);
  bool asCharacter;
  PadTo(start, ItemWidth(in, asCharacter));
}

void PrintValueItem(TextInput& in, bool inList) {
  Value value = inList ? EvalExpression(in) : EvalPower(in);
  bool asCharacter;
  const int start = OutputColumn;
  const int width = ItemWidth(in, asCharacter);
  if (asCharacter && value->isNumber) {
    int32_t code = 0;
    NumToInt(*value->numerator.number, code);
    WriteChar(static_cast<char>(code));
  } else {
    DisplayValue(*value, false);
  }
  PadTo(start, width);
}

// '[' array ']' [ ':' ( 'char' | width ) ]: the array in the display form; a lone item at the
// console keeps its brackets, and a named array its name, while in a list the elements stand
// alone.
void PrintArrayItem(TextInput& in, bool inList) {
  NextToken(in);
  const bool previousResult = Is('<');
  ArrayView view;
  DisplayForm form;
  if (previousResult) {
    NextToken(in);
    view = ArrayResultView();
  } else {
    const ArrayRecord& array = ReadArrayName(in);
    view = ViewOf(array);
    if (Is('[')) {
      const IndexBlock block = ReadIndexRanges(in, array);
      form.firstRow = block.firstRow;
      form.lastRow = block.firstRow + block.rows - 1;
      form.firstColumn = block.firstColumn;
      form.lastColumn = block.firstColumn + block.columns - 1;
    }
  }
  if (!Is(']')) ReportError(24);
  NextToken(in);
  const int width = ItemWidth(in, form.characters);
  if (width >= 0) form.width = width;
  form.bracketed = !inList;
  form.namePrefix = !inList && !previousResult;
  WriteArrayDisplay(TextSink::Console(), view, form);
}

void PrintItem(TextInput& in, bool inList) {
  if (Is('\'')) return PrintQuotedText(in);
  if (Is(';') || Is(kEndOfCode)) {
    if (inList) ReportError(106);
    WriteLineEnd();
    return;
  }
  if (Is('[')) return PrintArrayItem(in, inList);
  PrintValueItem(in, inList);
}

// print -> ('!' | '!!') ( item | '(' item { ',' item } ')' )
void PrintStatement(TextInput& in) {
  const int32_t displaySize = DisplaySize;
  NextToken(in);
  const bool lineAfter = Is('!');
  if (lineAfter) NextToken(in);
  if (!Is('(')) {
    PrintItem(in, false);
  } else {
    NextToken(in);
    if (Is('&')) {  // "&o": the output goes to the file opened for saving
      NextToken(in);
      if (!CurrentToken.Is("o")) ReportError(261);
      ReportError(263);  // sessions cannot be saved yet, so no such file is open
    }
    PrintItem(in, true);
    while (Is(',')) {
      NextToken(in);
      PrintItem(in, true);
    }
    if (!Is(')')) ReportError(105);
    NextToken(in);
  }
  DisplaySize = displaySize;
  if (lineAfter) {
    WriteLineEnd();
    FlushOutput();
  }
}

// ---------------------------------------------------------------------------------------------
// Cancelling.

void CancelItem(TextInput& in) {
  if (IsLowercaseName(CurrentToken)) {
    // A parameter goes with its call's frame, which still refers to it.
    const ScalarVariable* variable = LookupVariable(CurrentToken);
    if (variable != nullptr && variable->isParameter) ReportError(353);
    if (!CancelVariable(CurrentToken)) ReportErrorOrWarning(19);
    NextToken(in);
    return;
  }
  if (Is('[')) return CancelArrays(in);
  if (Is('<')) {
    NextToken(in);
    if (Is('[')) return CancelOlderArrays(in);
    if (!IsUppercaseName(CurrentToken)) ReportError(208);
    if (!CancelOlderFunctions(CurrentToken)) ReportError(20);
    NextToken(in);
    if (!CurrentToken.Is(">")) ReportError(128);
    NextToken(in);
    return;
  }
  if (IsUppercaseName(CurrentToken)) {
    if (!CancelFunction(CurrentToken)) ReportError(20);
    NextToken(in);
    return;
  }
  ReportError(21);
}

// cancel -> '@' ( item | '(' item { ',' item } ')' ); refused inside an array expression, whose
// operands may refer to what it would cancel.
void CancelStatement(TextInput& in) {
  if (ArrayExpressionInProgress()) ReportError(170);
  NextToken(in);
  if (!Is('(')) return CancelItem(in);
  NextToken(in);
  CancelItem(in);
  while (Is(',')) {
    NextToken(in);
    CancelItem(in);
  }
  if (!Is(')')) ReportError(95);
  NextToken(in);
}

// ---------------------------------------------------------------------------------------------
// Input.

// input -> '?' name [ '[' indices ']' ] | '?' '[' array ']': the value is typed at the console
// after the prompt "name := ", or each element's after its own prompt.
void InputStatement(TextInput& in) {
  NextToken(in);
  if (Is('[')) return InputArray(in);
  if (!IsLowercaseName(CurrentToken)) ReportError(3);
  const Token name = CurrentToken;
  NextToken(in);
  if (Is('[')) return InputElement(in, name);
  WriteLineEnd();
  for (int level = 0; level < CommandLevel; ++level) WriteText(PromptText);
  WriteText(name.View());
  WriteText(" := ");
  ConsoleAnswerScope answer;
  TextInput& console = TextInput::Console();
  NextToken(console);
  StoreVariable(name, EvalExpression(console));
}

}  // namespace

Value ExecuteStatement(TextInput& in) {
  NestingGuard nesting;
  if (CurrentToken.length == 1) {
    switch (CurrentToken.First()) {
      case ';':
        CurrentToken.SetChar('@');
        return nullptr;
      case '&':
        return executeCommand(in);
      case '!':
        PrintStatement(in);
        EndSilently();
        return nullptr;
      case '@':
        CancelStatement(in);
        EndSilently();
        return nullptr;
      case '?':
        InputStatement(in);
        EndSilently();
        return nullptr;
      case '%':
        return NumberedArrayStatement(in);
      case '[':
      case kDiagCode:
        return ExecuteArrayStatement(in);
      default:
        break;
    }
  }
  if (IsArrayStatementName(CurrentToken)) return ExecuteArrayStatement(in);
  return EvalNameStatement(in);
}

}  // namespace zandrel
