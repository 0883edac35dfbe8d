/*
 * Runs the statements that work on named arrays as wholes: declarations with their dimensions,
 * element-by-element input prompted at the console, conversion to sparse storage, cancellation,
 * numbered-array entries, and character arrays read back as text. Most routines begin by stepping
 * past their keyword with NextToken, then read their tokens with ExpectToken and the readers of
 * names and indices. At the first token they can't accept they report a numbered error. Element
 * values go through StoreElement and ReadElement, and whole arrays through FindArray, ArraysNamed
 * and the create and delete routines.
 */
#include "language/array_statements.h"

#include <limits>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "language/array_elements.h"
#include "language/array_expr.h"
#include "language/builtin_args.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "linalg/array_writer.h"
#include "numbers/ring/ground_ring.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

// CharacterArrayText stops adding characters once the text reaches this length.
constexpr size_t kMaxCharacterArrayText = 255;

bool Is(char c) { return CurrentToken.IsChar(c); }

// A dimension: a number (118) that is not negative (314). One beyond a machine integer is larger
// than any array may be; the creation refuses it.
int64_t ReadDimension(TextInput& in) {
  const Token first = CurrentToken;
  const Value dimension = EvalUnreduced(in, EvalExpression);
  if (!dimension->isNumber) ReportErrorAt(first, 118);
  const Number& n = *dimension->numerator.number;
  if (NumLess(n, NumZero)) ReportErrorAt(first, 314);
  int32_t value = 0;
  // NumToInt fills `value` only when the number fits in 32 bits. Larger counts become the int64
  // maximum, which the creation routines refuse.
  return NumToInt(n, value) ? value : std::numeric_limits<int64_t>::max();
}

// declaration -> name '[' dimension [ ',' dimension ] ']' [ 'Sparse' ]
void DeclareArray(TextInput& in) {
  // Only lowercase names may be declared (error 40), and a name already in use is error 125.
  if (!IsLowercaseName(CurrentToken)) ReportError(40);
  if (FindArray(CurrentToken.View()) != nullptr) ReportError(125);
  const Token name = CurrentToken;
  NextToken(in);
  ExpectToken(in, '[', 178);
  const int64_t rows = ReadDimension(in);
  int64_t columns = 1;
  // With no comma the array is one-dimensional with one column, so "a[5]" makes 5 rows by 1
  // column.
  const bool oneDimensional = !Is(',');
  if (!oneDimensional) {
    NextToken(in);
    columns = ReadDimension(in);
  }
  ExpectToken(in, ']', 61);
  // "Sparse" after the ']' is optional and is consumed only when present.
  const bool sparse = CurrentToken.Is("Sparse");
  if (sparse) {
    NextToken(in);
    CreateSparseArray(name.View(), oneDimensional, rows, columns);
  } else {
    CreateDenseArray(name.View(), oneDimensional, rows, columns);
  }
}

// The name after "[" (a "<" there is error 176), and the closing "]" (24).
Token ReadBracketedName(TextInput& in) {
  if (Is('<')) ReportError(176);
  const Token name = CurrentToken;
  NextToken(in);
  ExpectToken(in, ']', 24);
  return name;
}

// One name may belong to several arrays. An empty list is error 28, marked at the name.
std::vector<ArrayRecord*> ArraysNamedOrError(const Token& name) {
  std::vector<ArrayRecord*> arrays = ArraysNamed(name.View());
  if (arrays.empty()) ReportErrorAt(name, 28);
  return arrays;
}

// The prompt of one element: the prompts of the command levels, then name "[" indices "] := ".
void PromptForElement(const ArrayRecord& array, int64_t row, int64_t column, bool characters) {
  WriteLineEnd();
  for (int level = 0; level < CommandLevel; ++level) WriteText(PromptText);
  WriteText(array.Name());
  WriteChar('[');
  // Positions are shown from ArrayInitialIndex: with an initial index of 0, row 1 is shown as 0.
  WriteText(std::to_string(row - 1 + ArrayInitialIndex));
  if (!array.oneDimensional) {
    WriteChar(',');
    WriteText(std::to_string(column - 1 + ArrayInitialIndex));
  }
  // In character mode the prompt ends with an opening quote, so the user types only the character.
  WriteText(characters ? "] := '" : "] := ");
  FlushOutput();
}

// The answer for one element, typed at the console: an expression, or a character after the
// opening quote of the prompt. False when the answer is "@", which ends the reading.
bool AnswerElement(const ElementReference& element, bool characters) {
  ConsoleAnswerScope answer;
  TextInput& console = TextInput::Console();
  // Character mode stores the code of the first character of one raw token, so typing A stores 65,
  // then drops the rest of the line. An '@' here is stored rather than ending the reading.
  if (characters) {
    bool endOfLine = false;
    ReadRawToken(endOfLine, CodeCursor, CurrentToken, console);
    StoreElement(element, IntegerValue(static_cast<unsigned char>(CurrentToken.First())));
    console.DiscardLine();
    return true;
  }
  NextToken(console);
  // The '@' is tested before any evaluation, so it ends the reading only when it is the first
  // token of the answer.
  if (Is('@')) return false;
  StoreElement(element, EvalExpression(console));
  return true;
}

}  // namespace

ArrayRecord& ReadArrayName(TextInput& in) {
  if (Is('<')) ReportError(176);
  if (Is('%')) return NumberedArrayAt(ReadNumberedEntry(in));
  ArrayRecord* array = FindArray(CurrentToken.View());
  if (array == nullptr) ReportError(28);
  NextToken(in);
  return *array;
}

void InputElement(TextInput& in, const Token& name) {
  const ElementReference element = ReadElement(in, name);
  PromptForElement(ArrayOf(element), element.row, element.column, false);
  // For a single element, an '@' answer stores nothing, and its result is ignored.
  AnswerElement(element, false);
}

void InputArray(TextInput& in) {
  NextToken(in);
  ArrayRecord& array = ReadArrayName(in);
  // Sparse arrays can't be filled this way (error 242).
  if (array.IsSparse()) ReportError(242);
  const IndexBlock block = Is('[') ? ReadIndexRanges(in, array) : WholeArray(array);
  // A closing ']' is consumed. Otherwise the statement must end here, at ';' or the end of the
  // code, or it is error 107.
  if (Is(']')) {
    NextToken(in);
  } else if (!Is(';') && !Is(kEndOfCode)) {
    ReportError(107);
  }
  bool characters = false;
  if (Is(':')) {
    NextToken(in);
    // After ':' only "char" is accepted (error 334). It switches every prompt to character
    // answers.
    if (!CurrentToken.Is("char")) ReportError(334);
    characters = true;
    NextToken(in);
  }
  ElementReference element;
  element.name.Set(array.Name());
  // Row by row, columns inside each row, counted from 1 within the array. For example, firstRow 1
  // with 2 rows prompts rows 2 and 3. An '@' stops at once, and elements already answered stay
  // stored.
  for (element.row = block.firstRow + 1; element.row <= block.firstRow + block.rows; ++element.row) {
    for (element.column = block.firstColumn + 1; element.column <= block.firstColumn + block.columns;
         ++element.column) {
      PromptForElement(ArrayOf(element), element.row, element.column, characters);
      if (!AnswerElement(element, characters)) return;
    }
  }
}

// One or more declarations separated by commas. The statement's value is 0.
Value DeclareArrays(TextInput& in) {
  NextToken(in);
  DeclareArray(in);
  while (Is(',')) {
    NextToken(in);
    DeclareArray(in);
  }
  return IntegerValue(0);
}

// Conversion tests every entry for zero, which a value left in the other ground ring by a symbol
// list would fail in the wrong ring: error 115 then.
void RefuseDenseInOtherRing(const ArrayRecord& array, const Token& name) {
  if (array.IsSparse()) return;
  // Every store slot of the dense array is checked, and nil slots are skipped.
  for (int64_t slot = array.firstSlot; slot <= array.lastSlot; ++slot) {
    const Quoly* q = StoreSlot(slot);
    if (q != nullptr && !ValueInCurrentRing(*q)) ReportErrorAt(name, 115);
  }
}

Value BuiltinSparse(TextInput& in) {
  NextToken(in);
  // Parentheses around "[name]" are optional, but an opening one requires its ')' (error 1). The
  // ring check runs before anything is converted.
  const bool parenthesised = Is('(');
  if (parenthesised) NextToken(in);
  ExpectToken(in, '[', 178);
  const Token name = ReadBracketedName(in);
  ArrayRecord* array = FindArray(name.View());
  if (array == nullptr) ReportErrorAt(name, 28);
  if (parenthesised) ExpectToken(in, ')', 1);
  RefuseDenseInOtherRing(*array, name);
  ConvertToSparse(array);
  return IntegerValue(0);
}

void CancelArrays(TextInput& in) {
  NextToken(in);
  // Three forms follow the keyword: a name and ']' deletes the array FindArray gives; '*' '*' ']'
  // deletes every array ArraysForListing returns; '*' name ']' deletes every array of that name.
  if (!Is('*')) {
    const Token name = ReadBracketedName(in);
    ArrayRecord* array = FindArray(name.View());
    if (array == nullptr) ReportErrorAt(name, 28);
    return DeleteArray(array);
  }
  NextToken(in);
  if (Is('*')) {
    NextToken(in);
    ExpectToken(in, ']', 24);
    return DeleteArrays(ArraysForListing());
  }
  const Token name = ReadBracketedName(in);
  DeleteArrays(ArraysNamedOrError(name));
}

void CancelOlderArrays(TextInput& in) {
  NextToken(in);
  const Token name = ReadBracketedName(in);
  ExpectToken(in, '>', 128);
  std::vector<ArrayRecord*> older = ArraysNamedOrError(name);
  // Every array of the name is deleted except the first in the list ArraysNamed returns. Error 128
  // is raised unless '>' follows the ']'.
  older.erase(older.begin());
  DeleteArrays(older);
}

Value NumberedArrayStatement(TextInput& in) {
  const int32_t entry = ReadNumberedEntry(in);
  // ":=" '[' name ']' binds the entry to an existing array (errors 217, 28, 218). A lone entry is
  // shown. An element reference is either assigned or used as the first factor of an expression.
  if (Is(':')) {
    NextToken(in);
    ExpectToken(in, '=', 4);
    ExpectToken(in, '[', 217);
    const Token name = CurrentToken;
    NextToken(in);
    ArrayRecord* array = FindArray(name.View());
    if (array == nullptr) ReportErrorAt(name, 28);
    ExpectToken(in, ']', 218);
    NumberedArray(entry) = array;
    return IntegerValue(0);
  }
  if (!Is('[')) {
    ShowNumberedArray(entry);
    return nullptr;
  }
  const ElementReference element = ReadElementOfEntry(in, entry);
  if (!Is(':')) return ContinueExpression(in, ContinueTerm(in, ApplyPostfix(in, CopyOfElement(element))));
  NextToken(in);
  ExpectToken(in, '=', 4);
  StoreElement(element, EvalExpression(in));
  // From stored code an assignment gives 0. Typed directly, it gives a copy of the new element, so
  // the value is displayed.
  return FromStoredCode() ? IntegerValue(0) : CopyOfElement(element);
}

std::string ReadCharacterArray(TextInput& in) {
  NextToken(in);
  const Token name = CurrentToken;
  const ArrayRecord* array = FindArray(name.View());
  if (array == nullptr) ReportErrorAt(name, 28);
  NextToken(in);
  // Index ranges are refused (258): the name must be followed at once by ']'.
  if (Is('[')) ReportError(258);
  ExpectToken(in, ']', 24);
  return CharacterArrayText(*array);
}

// Sparse arrays are error 259 and non-numeric elements error 260. Nil slots and spaces are
// skipped, so codes 72, 32 and 105 give "Hi". An empty text still returns, after a warning.
std::string CharacterArrayText(const ArrayRecord& array) {
  if (array.IsSparse()) ReportErrorOn(array.Name(), 259);
  std::string text;
  for (int64_t s = array.firstSlot; s <= array.lastSlot && text.size() < kMaxCharacterArrayText; ++s) {
    const Quoly* element = StoreSlot(s);
    if (element == nullptr) continue;
    if (!element->isNumber) ReportErrorOn(array.Name(), 260);
    const int32_t code = CharacterCode(*element->numerator.number);
    if (code != ' ') text.push_back(static_cast<char>(code));
  }
  if (text.empty()) WriteLine("*** Warning. array [" + std::string(array.Name()) + "] is empty.");
  return text;
}

}  // namespace zandrel
