// Array expressions: the grammar of sums, terms and operands, and the operand forms.
#include "language/array_expr.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "core/settings.h"
#include "language/array_elements.h"
#include "language/array_ops.h"
#include "language/array_result.h"
#include "language/control.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/symbols.h"
#include "linalg/determinant.h"
#include "linalg/matrix_product.h"
#include "numbers/integer/random.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_vars.h"
#include "value/powers.h"
#include "value/quoly_arith.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

AssignmentTarget target;
int expressionDepth = 0;

constexpr int64_t kMaxLiteralElements = 62499;

bool Is(char c) { return CurrentToken.IsChar(c); }

void Expect(TextInput& in, char c, int error) {
  if (!Is(c)) ReportError(error);
  NextToken(in);
}

// An expression with modular reduction off that must be a number (error `notNumber`); false when
// it does not fit a machine integer.
bool UnreducedInteger(TextInput& in, int notNumber, int64_t& value) {
  const Token first = CurrentToken;
  const Value v = EvalUnreduced(in, EvalExpression);
  if (!v->isNumber) ReportErrorAt(first, notNumber);
  int32_t word = 0;
  const bool fits = NumToInt(*v->numerator.number, word);
  value = word;
  return fits;
}

// ---------------------------------------------------------------------------------------------
// Index ranges.

struct Span {
  int64_t first;
  int64_t last;
};

// A bound, counted from 0; one that does not fit a machine integer lies outside every array.
int64_t RangeBound(TextInput& in, int outside) {
  int64_t value = 0;
  if (!UnreducedInteger(in, 118, value)) ReportError(outside);
  return value - ArrayInitialIndex;
}

// range -> [ i ] [ '~' [ j ] ], over `extent` rows or columns; nothing at all is everything.
Span ReadRange(TextInput& in, int64_t extent, int outside, int reversed) {
  Span span{0, extent - 1};
  if (Is(',') || Is(']')) return span;
  if (!Is('~')) span.first = RangeBound(in, outside);
  if (!Is('~')) {
    span.last = span.first;
  } else {
    NextToken(in);
    if (!Is(',') && !Is(']')) span.last = RangeBound(in, outside);
  }
  if (span.first < 0 || span.first >= extent || span.last < 0 || span.last >= extent) ReportError(outside);
  if (span.last < span.first) ReportError(reversed);
  return span;
}

// ---------------------------------------------------------------------------------------------
// Literals.

// Elements read one by one into an operand's table, in reading order, at most 62499 of them.
struct LiteralReader {
  ArrayOperand& result;
  Quoly** table;
  int64_t count = 0;

  explicit LiteralReader(ArrayOperand& op) : result(op), table(MakeDense(op, 1, 0)) {}
  void Add(Value value) {
    if (count >= kMaxLiteralElements) ReportError(71);
    table[count++] = value.release();
    result.elementCount = count;
  }
};

// The rest of "[[" e, e, ... "], [" ... "]]" after the first element's ',' when `first` is set;
// read row by row, stored column by column.
void DenseRowsLiteral(TextInput& in, ArrayOperand& result, Value first) {
  LiteralReader reader(result);
  int64_t columns = -1;
  int64_t rowLength = 0;
  if (first != nullptr) {
    reader.Add(std::move(first));
    rowLength = 1;
  }
  for (;;) {
    reader.Add(EvalExpression(in));
    ++rowLength;
    if (Is(',')) {
      NextToken(in);
      continue;
    }
    Expect(in, ']', 70);
    if (columns < 0) columns = rowLength;
    if (rowLength != columns) ReportError(173);
    rowLength = 0;
    if (Is(']')) break;
    if (Is(',')) NextToken(in);
    Expect(in, '[', 70);
  }
  NextToken(in);
  const int64_t rows = reader.count / columns;
  const std::vector<Quoly*> byRows(result.table, result.table + reader.count);
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t j = 0; j < columns; ++j) result.table[i + j * rows] = byRows[i * columns + j];
  }
  result.rows = rows;
}

// "[(" e, e, ... ")]": one column.
void ColumnLiteral(TextInput& in, ArrayOperand& result) {
  NextToken(in);
  LiteralReader reader(result);
  for (;;) {
    reader.Add(EvalExpression(in));
    if (Is(')')) break;
    Expect(in, ',', 70);
  }
  NextToken(in);
  Expect(in, ']', 24);
  result.rows = reader.count;
  result.oneDimensional = true;
}

// A row or column number of the sparse literal, counted from 1.
int64_t SparseIndex(TextInput& in, int64_t extent) {
  int64_t value = 0;
  if (!UnreducedInteger(in, 265, value)) ReportError(27);
  value += 1 - ArrayInitialIndex;
  if (value < 1 || value > extent) ReportError(27);
  return value;
}

// The entries of the sparse literal from the first entry of row `row` on: row groups
// '[' row ',' entry { ',' entry } ']' one after another, then ']'; entry -> '[' column ',' value ']'.
void SparseLiteral(TextInput& in, ArrayOperand& result, int64_t row) {
  MakeSparse(result, target.rows, target.rows * target.columns);
  for (;;) {
    for (;;) {
      if (!Is('[')) ReportError(255);
      NextToken(in);
      const int64_t column = SparseIndex(in, target.columns);
      Expect(in, ',', 202);
      Value value = EvalExpression(in);
      Expect(in, ']', 251);
      AddIntoSparse(result.sparse, row, column, std::move(value));
      if (!Is(',')) break;
      NextToken(in);
    }
    Expect(in, ']', 251);
    if (!Is('[')) break;
    NextToken(in);
    row = SparseIndex(in, target.rows);
    Expect(in, ',', 202);
  }
  Expect(in, ']', 251);
}

// A number read with modular reduction off, taken into the ground ring as a literal's element.
Value IntoGroundRing(Value v) {
  if (!ModularRing || !WordMode || !v->isNumber) return v;
  return RingIntegerValue(v->numerator.number->word);
}

// "[[" ...: for a sparse target the sparse literal when its first item is a row number followed
// by ',' and '['; otherwise the dense literal by rows.
void RowsLiteral(TextInput& in, ArrayOperand& result) {
  NextToken(in);
  if (!target.sparse) return DenseRowsLiteral(in, result, nullptr);
  Value first = EvalUnreduced(in, EvalExpression);
  Expect(in, ',', 202);
  int32_t row = 0;
  const int64_t shifted = first->isNumber && NumToInt(*first->numerator.number, row) ? row + 1 - ArrayInitialIndex : 0;
  if (shifted >= 1 && shifted <= target.rows && Is('[')) return SparseLiteral(in, result, shifted);
  DenseRowsLiteral(in, result, IntoGroundRing(std::move(first)));
}

// A quoted string: the codes of its characters, one column.
void StringOperand(TextInput& in, ArrayOperand& result) {
  std::string text;
  bool endOfLine = false;
  for (;;) {
    ReadRawToken(endOfLine, CodeCursor, CurrentToken, in);
    if (Is('\'')) break;
    if (static_cast<int64_t>(text.size()) >= kMaxLiteralElements) ReportError(71);
    text += endOfLine ? ' ' : CurrentToken.First();
  }
  NextToken(in);
  if (text.empty()) ReportError(110);
  const int64_t length = static_cast<int64_t>(text.size());
  Quoly** table = MakeDense(result, length, length);
  for (int64_t k = 0; k < length; ++k) table[k] = RingIntegerValue(static_cast<unsigned char>(text[k])).release();
  result.oneDimensional = true;
}

// ---------------------------------------------------------------------------------------------
// Generators.

struct GeneratorRange {
  Token variable;
  int32_t start = 0;
  int32_t end = 0;
  int32_t step = 1;
};

int32_t GeneratorBound(TextInput& in, int error) {
  int64_t value = 0;
  if (!UnreducedInteger(in, error, value) || value >= (int64_t{1} << 28) || value <= -(int64_t{1} << 28)) {
    ReportError(error);
  }
  return static_cast<int32_t>(value);
}

// header -> name ('=' | 'from') start (',' | 'to') end [ (',' | 'by') step ], read from the
// stored header.
GeneratorRange ReadGeneratorRange(TextInput& in) {
  GeneratorRange range;
  if (!IsLowercaseName(CurrentToken)) ReportError(51);
  range.variable = CurrentToken;
  NextToken(in);
  if (!Is('=') && !CurrentToken.Is("from")) ReportError(77);
  NextToken(in);
  if (Is('[')) ReportError(336);
  range.start = GeneratorBound(in, 50);
  if (range.start < ArrayInitialIndex) ReportError(79);
  if (!Is(',') && !CurrentToken.Is(" to")) ReportError(49);
  NextToken(in);
  range.end = GeneratorBound(in, 52);
  if (range.end < ArrayInitialIndex) ReportError(80);
  if (Is(',') || CurrentToken.Is(" by")) {
    NextToken(in);
    range.step = GeneratorBound(in, 53);
    if (range.step < 1) ReportError(82);
  }
  if (!Is(kEndOfCode)) ReportError(78);
  return range;
}

// A header is stored first, as the headers of loops are, so that "to" and "by" are its words.
GeneratorRange ReadGeneratorHeader(TextInput& in) {
  CodeNode* header = CompileRangeHeader(in);
  struct Release {
    CodeNode* tokens;
    ~Release() { GiveCodeChain(tokens); }
  } release{header};
  if (!CurrentToken.Is(">")) ReportError(78);
  GeneratorRange range;
  {
    StoredCodeScope scope(header);
    range = ReadGeneratorRange(in);
  }
  NextToken(in);
  return range;
}

struct StoredBody {
  CodeNode* tokens = nullptr;
  ~StoredBody() { GiveCodeChain(tokens); }
};

// Where the generator puts the value of its body for position (i, j), counted from 0.
class GeneratedElements {
 public:
  GeneratedElements(ArrayOperand& result, int64_t rows, int64_t columns, bool sparse) : result_(result) {
    if (sparse) {
      MakeSparse(result, rows, rows * columns);
    } else {
      MakeDense(result, rows, rows * columns);
    }
  }
  void StartRow(int64_t i) {
    if (result_.IsSparse()) tail_ = &SparseRowHead(result_.sparse, i + 1);
  }
  void Put(int64_t i, int64_t j, Value value) {
    if (!result_.IsSparse()) {
      Quoly*& slot = result_.table[i + j * result_.rows];
      GiveQuoly(slot);
      slot = value.release();
    } else if (!QuolyIsZero(*value)) {
      AppendEntry(tail_, j + 1, std::move(value));
    }
  }

 private:
  ArrayOperand& result_;
  ColmNode** tail_ = nullptr;
};

// The body evaluated at every visited position: the row variable runs through its range and, for
// each of its values, the column variable through its own, which is set back to its start after
// each row. Positions the ranges do not visit are left unset.
void Generate(TextInput& in, ArrayOperand& result, const GeneratorRange& rows, const GeneratorRange* columns,
              CodeNode* body) {
  const int64_t rowCount = rows.end - ArrayInitialIndex + 1;
  const int64_t columnCount = columns != nullptr ? columns->end - ArrayInitialIndex + 1 : 1;
  if (rowCount * columnCount > kMaxDenseElements && !target.sparse) ReportError(43);
  GeneratedElements elements(result, rowCount, columnCount, target.sparse);
  const int32_t firstColumn = columns != nullptr ? columns->start : ArrayInitialIndex;
  const int32_t lastColumn = columns != nullptr ? columns->end : ArrayInitialIndex;
  const int32_t columnStep = columns != nullptr ? columns->step : 1;
  for (int64_t i = rows.start; i <= rows.end; i += rows.step) {
    SetVariableToInteger(rows.variable, static_cast<int32_t>(i));
    elements.StartRow(i - ArrayInitialIndex);
    for (int64_t j = firstColumn; j <= lastColumn; j += columnStep) {
      if (columns != nullptr) SetVariableToInteger(columns->variable, static_cast<int32_t>(j));
      StoredCodeScope scope(body);
      elements.Put(i - ArrayInitialIndex, j - ArrayInitialIndex, EvalExpression(in));
    }
    if (columns != nullptr) SetVariableToInteger(columns->variable, columns->start);
    if (CommandInterrupt) CheckInterrupt();
  }
}

// "[<" header '>' [ '<' header '>' ] body ']', CurrentToken the first token of the header.
void Generator(TextInput& in, ArrayOperand& result) {
  GeneratorRange rows;
  GeneratorRange columns;
  {
    UnreducedScope unreduced;
    rows = ReadGeneratorHeader(in);
    if (Is('<')) {
      NextToken(in);
      columns = ReadGeneratorHeader(in);
    }
  }
  const bool twoHeaders = columns.variable.length > 0;
  StoredBody body;
  body.tokens = CompileBracketBody(in);
  Expect(in, ']', 24);
  const Token following = CurrentToken;
  Generate(in, result, rows, twoHeaders ? &columns : nullptr, body.tokens);
  CurrentToken = following;
  result.oneDimensional = !twoHeaders;
}

// ---------------------------------------------------------------------------------------------
// The forms that need the size of the array being assigned.

// '[' c ']': c times the identity of the target's size, sparse.
void ScaledIdentity(TextInput& in, ArrayOperand& result) {
  Value c = EvalFactor(in);
  Expect(in, ']', 24);
  if (target.rows == 0) ReportError(45);
  MakeIdentity(result, target.rows, c.get(), true);
}

// '[' ("Rand" | "RRand") ']': a fresh random value for every element of the target.
void RandomFill(TextInput& in, ArrayOperand& result) {
  const bool mixClock = CurrentToken.Is("RRand");
  NextToken(in);
  Expect(in, ']', 24);
  if (target.rows == 0) ReportError(142);
  const int64_t count = target.rows * target.columns;
  if (count > kMaxDenseElements) ReportError(43);
  Quoly** table = MakeDense(result, target.rows, count);
  for (int64_t k = 0; k < count; ++k) {
    NumberRecord n = NewNumberRecord();
    RandomScalar(*n, mixClock);
    table[k] = NewNumberValue(std::move(n));
  }
}

bool IsPolyVariableOnly(const Token& name) {
  return IsPolyVarName(name.View()) && FindArray(name.View()) == nullptr;
}

// ---------------------------------------------------------------------------------------------
// The operand forms.

Value ScalarFactor(TextInput& in) { return Is('*') ? EvalPower(in) : EvalPrimary(in); }

// name '(' a ',' b ')' and the like: the array arguments of Altmult, Altpower and MPowermod.
void OpenArguments(TextInput& in, ArrayOperand& first) {
  NextToken(in);
  Expect(in, '(', 177);
  EvalArrayExpression(in, first);
  Expect(in, ',', 202);
}

Value UnreducedArgument(TextInput& in) { return EvalUnreduced(in, EvalExpression); }

void NamedForm(TextInput& in, ArrayOperand& result) {
  const Token name = CurrentToken;
  if (name.Is("Altmult")) {
    OpenArguments(in, result);
    Operand b;
    EvalArrayExpression(in, b);
    Expect(in, ')', 1);
    return AltmultOperands(result, b);
  }
  if (name.Is("Altpower")) {
    OpenArguments(in, result);
    int64_t n = 0;
    if (!UnreducedInteger(in, 227, n)) ReportError(227);
    Expect(in, ')', 1);
    return AltpowerOperand(result, n);
  }
  if (name.Is("MPowermod")) {
    OpenArguments(in, result);
    Value n = UnreducedArgument(in);
    Expect(in, ',', 202);
    Value m = EvalExpression(in);
    Expect(in, ')', 1);
    return MPowermodOperand(result, *n, m, name);
  }
  NextToken(in);
  EvalArrayOperand(in, result);
  if (name.Is("Trans")) {
    if (result.IsScalar()) ReportError(72);
    return Transpose(result);
  }
  if (name.Is("Diag")) {
    if (result.IsScalar()) ReportError(74);
    return TakeDiagonal(result);
  }
  // "Adjoint"
  if (result.IsScalar()) ReportError(72);
  if (result.rows * result.rows != result.elementCount) ReportError(241);
  if (result.IsSparse()) ReportError(242);
  AdjointMatrix(result);
}

bool IsNamedForm(const Token& token) {
  return token.Is("Trans") || token.Is("Diag") || token.Is("Adjoint") || token.Is("Altmult") ||
         token.Is("Altpower") || token.Is("MPowermod");
}

void ElementwisePrefix(TextInput& in, ArrayOperand& result, const ElementMap& map) {
  NextToken(in);
  EvalArrayOperand(in, result);
  MapElements(result, map);
}

// '|' array-expression '|'
void BarsForm(TextInput& in, ArrayOperand& result) {
  NextToken(in);
  EvalArrayExpression(in, result);
  Expect(in, '|', 63);
  MapElements(result, [](Quoly& e) { AbsoluteValue(e); });
}

void OperandForm(TextInput& in, ArrayOperand& result) {
  if (Is('(')) {
    NextToken(in);
    EvalArrayExpression(in, result);
    return Expect(in, ')', 1);
  }
  if (Is('-')) return ElementwisePrefix(in, result, [](Quoly& e) { QuolyNegate(e); });
  if (Is('$')) return ElementwisePrefix(in, result, [](Quoly& e) { FloorValue(e); });
  if (Is('|')) return BarsForm(in, result);
  if (Is('\'')) return StringOperand(in, result);
  if (Is('[')) {
    NextToken(in);
    return BracketForm(in, result);
  }
  if (IsNamedForm(CurrentToken)) return NamedForm(in, result);
  MakeScalar(result, ScalarFactor(in));
}

// '^' exponent for an array: a power of a square matrix.
void ArrayPower(TextInput& in, ArrayOperand& result) {
  const Token caret = CurrentToken;
  NextToken(in);
  Value exponent = EvalUnreduced(in, EvalPower);
  if (!exponent->isNumber) ReportErrorAt(caret, 116);
  PowerOperand(result, *exponent, caret);
}

// '#' after an operand: a scalar p at a square matrix ('#' '['), or a substitution in every element.
void HashForm(TextInput& in, ArrayOperand& result) {
  NextToken(in);
  if (Is('[') && result.IsScalar()) {
    Value p = std::move(result.scalar);
    EvalArrayOperand(in, result);
    if (result.IsScalar()) ReportError(174);
    return PolyAtMatrix(*p, result);
  }
  const Substitutions substitutions = ReadSubstitutions(in);
  MapElements(result, [&substitutions](Quoly& e) { ApplySubstitutions(substitutions, e); });
}

bool StartsImplicitOperand() {
  if (Is('(') || Is('[')) return true;
  return (IsLowercaseName(CurrentToken) || IsUppercaseName(CurrentToken)) && !CurrentToken.Is("and") &&
         !CurrentToken.Is("or");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// State.

bool ArrayExpressionInProgress() { return expressionDepth > 0; }

void ResetArrayExpressionState() {
  target = AssignmentTarget{};
  expressionDepth = 0;
  ForgetPendingWorkArrays();
}

ArrayExpressionScope::ArrayExpressionScope() { ++expressionDepth; }
ArrayExpressionScope::~ArrayExpressionScope() {
  if (expressionDepth > 0) --expressionDepth;
}

AssignmentTargetScope::AssignmentTargetScope(const ArrayRecord* array) : saved_(target) {
  target = AssignmentTarget{};
  if (array == nullptr) return;
  target.rows = array->rows;
  target.columns = array->Columns();
  target.sparse = array->IsSparse();
}
AssignmentTargetScope::~AssignmentTargetScope() { target = saved_; }

// ---------------------------------------------------------------------------------------------
// References.

IndexBlock WholeArray(const ArrayRecord& array) {
  return IndexBlock{false, 0, array.rows, 0, array.Columns()};
}

// '[' rows [ ',' columns ] ']'
IndexBlock ReadIndexRanges(TextInput& in, const ArrayRecord& array) {
  if (array.IsSparse()) ReportError(244);
  NextToken(in);
  UnreducedScope unreduced;
  const Span rows = ReadRange(in, array.rows, 56, 57);
  Span columns{0, array.Columns() - 1};
  if (Is(',')) {
    NextToken(in);
    columns = ReadRange(in, array.Columns(), 58, 59);
  }
  if (!Is(']')) ReportError(61);
  NextToken(in);
  return IndexBlock{true, rows.first, rows.last - rows.first + 1, columns.first, columns.last - columns.first + 1};
}

ArrayReference ReadArrayReference(TextInput& in, bool mayBeMissing) {
  ArrayReference reference;
  if (Is('%')) {
    reference.entry = ReadNumberedEntry(in);
    reference.array = &NumberedArrayAt(reference.entry);
    reference.name.Set(reference.array->Name());
  } else {
    if (!IsLowercaseName(CurrentToken)) ReportError(40);
    reference.name = CurrentToken;
    NextToken(in);
    reference.array = FindArray(reference.name.View());
    if (reference.array == nullptr) {
      if (!mayBeMissing || Is('[')) ReportErrorAt(reference.name, 28);
      return reference;
    }
  }
  reference.block = Is('[') ? ReadIndexRanges(in, *reference.array) : WholeArray(*reference.array);
  return reference;
}

// Error 115 when a symbol list left the sparse array's entries in the other ground ring.
void RefuseSparseInOtherRing(const ArrayReference& reference) {
  for (const SparseBlock* block = reference.array->sparseRows; block != nullptr; block = block->next) {
    for (const ColmNode* row : block->rowHeads) {
      for (const ColmNode* node = row; node != nullptr; node = node->next) {
        if (!ValueInCurrentRing(*node->value)) ReportErrorAt(reference.name, 115);
      }
    }
  }
}

void OperandFromReference(const ArrayReference& reference, ArrayOperand& result) {
  const ArrayRecord& array = *reference.array;
  if (array.IsSparse()) {
    RefuseSparseInOtherRing(reference);
    result.ReleaseElements();
    result.sparse = array.sparseRows;
    result.rows = array.rows;
    result.elementCount = array.elementCount;
    result.owned = false;
    result.oneDimensional = array.oneDimensional;
    return;
  }
  const IndexBlock& block = reference.block;
  Quoly** table = MakeDense(result, block.rows, block.rows * block.columns);
  for (int64_t j = 0; j < block.columns; ++j) {
    for (int64_t i = 0; i < block.rows; ++i) {
      Quoly*& slot = DenseElement(array, block.firstRow + i, block.firstColumn + j);
      // A sub-array is copied through the element fetch; a whole array keeps its unset elements.
      if (block.selected) FetchElement(slot);
      // A symbol list may have left the array in the other ground ring.
      if (slot != nullptr && !ValueInCurrentRing(*slot)) ReportErrorAt(reference.name, 115);
      table[i + j * block.rows] = slot != nullptr ? CopyValue(*slot) : nullptr;
    }
  }
  result.oneDimensional = array.oneDimensional;
}

// ---------------------------------------------------------------------------------------------
// The bracket forms.

void PreviousResultOrGenerator(TextInput& in, ArrayOperand& result) {
  if (Is(']')) {
    NextToken(in);
    return CopyArrayResult(result);
  }
  if (Is('[')) ReportError(83);
  Generator(in, result);
}

void BracketForm(TextInput& in, ArrayOperand& result) {
  if (Is('[')) return RowsLiteral(in, result);
  if (Is('(')) return ColumnLiteral(in, result);
  if (Is('<')) {
    NextToken(in);
    return PreviousResultOrGenerator(in, result);
  }
  if (Is(']')) {
    if (!target.sparse) ReportError(40);
    NextToken(in);
    return MakeSparse(result, target.rows, target.rows * target.columns);
  }
  if (CurrentToken.Is("Rand") || CurrentToken.Is("RRand")) return RandomFill(in, result);
  if (IsDigit(CurrentToken.First()) || Is('-') || Is('.') ||
      (IsLowercaseName(CurrentToken) && IsPolyVariableOnly(CurrentToken))) {
    return ScaledIdentity(in, result);
  }
  const ArrayReference reference = ReadArrayReference(in);
  Expect(in, ']', 24);
  OperandFromReference(reference, result);
}

// ---------------------------------------------------------------------------------------------
// The grammar.

void EvalArrayExpression(TextInput& in, ArrayOperand& result) {
  NestingGuard nesting;
  EvalArrayOperand(in, result);
  ContinueArrayTerm(in, result);
  ContinueArrayExpression(in, result);
}

void ContinueArrayExpression(TextInput& in, ArrayOperand& result) {
  while (Is('+') || Is('-')) {
    const bool subtract = Is('-');
    NextToken(in);
    Operand right;
    EvalArrayOperand(in, right);
    ContinueArrayTerm(in, right);
    AddOperands(result, right, subtract);
  }
}

// array-term -> array-operand { ('*' | '/' | '_' | implicit) array-operand }
void ContinueArrayTerm(TextInput& in, ArrayOperand& result) {
  for (;;) {
    const bool implicit = StartsImplicitOperand();
    const char op = implicit ? '*' : CurrentToken.First();
    if (!implicit && !Is('*') && !Is('/') && !Is('_')) return;
    if (!implicit) {
      NextToken(in);
      if (op == '/' && Is('/')) NextToken(in);
    }
    const Token rightToken = CurrentToken;
    Operand right;
    EvalArrayOperand(in, right);
    if (op == '*') {
      MultiplyOperands(result, right);
    } else if (op == '/') {
      DivideOperands(result, right, rightToken);
    } else {
      JoinOperands(result, right);
    }
  }
}

void EvalArrayOperand(TextInput& in, ArrayOperand& result) {
  NestingGuard nesting;
  OperandForm(in, result);
  ContinueArrayOperand(in, result);
}

void ContinueArrayOperand(TextInput& in, ArrayOperand& result) {
  for (;;) {
    if (Is('#')) {
      HashForm(in, result);
    } else if (Is('^') && !result.IsScalar()) {
      ArrayPower(in, result);
    } else if (!result.IsScalar() || !ApplyScalarPostfix(in, result.scalar)) {
      return;
    }
  }
}

void ContinueArrayStatement(TextInput& in, ArrayOperand& result) {
  ContinueArrayOperand(in, result);
  ContinueArrayTerm(in, result);
  ContinueArrayExpression(in, result);
}

void EvalPolynomialAtMatrix(TextInput& in, const Quoly& p) {
  ArrayExpressionScope expression;
  Operand matrix;
  EvalArrayOperand(in, matrix);
  if (matrix.IsScalar()) ReportError(174);
  PolyAtMatrix(p, matrix);
  KeepArrayResult(matrix);
  ArrayResultPending = true;
}

}  // namespace zandrel
