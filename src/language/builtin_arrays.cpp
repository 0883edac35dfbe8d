#include "language/builtin_arrays.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "language/array_expr.h"
#include "language/array_ops.h"
#include "language/builtin_args.h"
#include "language/builtin_polys.h"
#include "language/integer_eval.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/poly_structure.h"
#include "linalg/array_store.h"
#include "linalg/determinant.h"
#include "linalg/matrix_operands.h"
#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "poly/factor_field.h"
#include "poly/poly_vars.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }

// ---- Array arguments ----------------------------------------------------------------------------

// '[' reference, CurrentToken on the '[' (`missingBracket` when it is not): the array named, with
// the block its index ranges select. The closing ']' is left to the caller.
ArrayReference ReadArrayArgument(TextInput& in, int missingBracket = 178, bool mayBeMissing = false) {
  ExpectToken(in, '[', missingBracket);
  return ReadArrayReference(in, mayBeMissing);
}

// The closing ']' of an array argument.
void CloseArrayArgument(TextInput& in) { ExpectToken(in, ']', 24); }

// An array that stands for itself alone: neither a numbered array (296) nor a block (182).
ArrayReference ReadWholeNamedArray(TextInput& in, bool mayBeMissing) {
  ArrayReference reference = ReadArrayArgument(in, 178, mayBeMissing);
  if (reference.entry >= 0) ReportErrorAt(reference.name, 296);
  if (reference.block.selected) ReportErrorAt(reference.name, 182);
  CloseArrayArgument(in);
  return reference;
}

// Every element of the selected block of a dense array, row by row; an unset element is set to 0
// with the warning of uninitialized elements.
template <typename Visit>
void ForEachDenseElement(const ArrayRecord& array, const IndexBlock& block, Visit visit) {
  for (int64_t i = block.firstRow; i < block.firstRow + block.rows; ++i) {
    for (int64_t j = block.firstColumn; j < block.firstColumn + block.columns; ++j) {
      visit(FetchElement(DenseElement(array, i, j)));
    }
  }
}

// Calls visit(r, head) for every row r (counted from 1) of sparse rows, the blocks walked once.
template <typename Visit>
void ForEachSparseRow(SparseBlock* rows, int64_t rowCount, Visit visit) {
  const SparseRowIndex index(rows, rowCount);
  for (int64_t i = 0; i < rowCount; ++i) visit(i + 1, index.Head(i));
}

// Every entry of a sparse array, row by row.
template <typename Visit>
void ForEachSparseEntry(const ArrayRecord& array, Visit visit) {
  ForEachSparseRow(array.sparseRows, array.rows, [&](int64_t, ColmNode* head) {
    for (ColmNode* node = head; node != nullptr; node = node->next) visit(*node->value);
  });
}

// The link in a row that holds the entry of column c, or would hold it when inserted.
ColmNode** FindInRow(ColmNode** link, int64_t c) {
  while (*link != nullptr && (*link)->column < c) link = &(*link)->next;
  return link;
}

// Every element of the block, or every entry of a sparse array.
template <typename Visit>
void ForEachStoredElement(const ArrayReference& reference, Visit visit) {
  if (reference.array->IsSparse()) return ForEachSparseEntry(*reference.array, visit);
  ForEachDenseElement(*reference.array, reference.block, visit);
}

// The array of a reference read before further arguments were evaluated, which may have cancelled
// it (28 then).
const ArrayRecord& StillThere(const ArrayReference& reference) {
  const ArrayRecord* now = reference.entry >= 0 ? NumberedArray(reference.entry) : FindArray(reference.name.View());
  if (now != reference.array) ReportErrorAt(reference.name, 28);
  return *reference.array;
}

// ---- Exchanging rows and columns ------------------------------------------------------------------

// A row or column number as the user writes it, counted from 0 within `count` lines (179 beyond).
int64_t ReadLineNumber(TextInput& in, int64_t count) {
  const Token at = CurrentToken;
  int32_t n = 0;
  const bool fits = ReadCount(in, n);
  const int64_t line = int64_t{n} - ArrayInitialIndex;
  if (!fits || line < 0 || line >= count) ReportErrorAt(at, 179);
  return line;
}

void ExchangeDenseRows(const ArrayRecord& array, const IndexBlock& block, int64_t a, int64_t b) {
  for (int64_t j = block.firstColumn; j < block.firstColumn + block.columns; ++j) {
    std::swap(DenseElement(array, block.firstRow + a, j), DenseElement(array, block.firstRow + b, j));
  }
}

void ExchangeDenseColumns(const ArrayRecord& array, const IndexBlock& block, int64_t a, int64_t b) {
  for (int64_t i = block.firstRow; i < block.firstRow + block.rows; ++i) {
    std::swap(DenseElement(array, i, block.firstColumn + a), DenseElement(array, i, block.firstColumn + b));
  }
}

// The entry of column `from` in a row, if there is one, moves to column `to`, the row staying in
// column order.
void MoveSparseEntry(ColmNode*& head, int64_t from, int64_t to) {
  ColmNode** link = FindInRow(&head, from);
  ColmNode* node = *link;
  if (node == nullptr || node->column != from) return;
  *link = node->next;
  node->column = static_cast<int32_t>(to);
  ColmNode** place = FindInRow(&head, to);
  node->next = *place;
  *place = node;
}

// In every row the entries of columns a and b (counted from 1, a < b) change places.
void ExchangeSparseColumns(const ArrayRecord& array, int64_t a, int64_t b) {
  const SparseRowIndex index(array.sparseRows, array.rows);
  for (int64_t i = 0; i < array.rows; ++i) {
    ColmNode*& head = index.Head(i);
    ColmNode* first = *FindInRow(&head, a);
    ColmNode* second = *FindInRow(&head, b);
    const bool hasFirst = first != nullptr && first->column == a;
    const bool hasSecond = second != nullptr && second->column == b;
    if (hasFirst && hasSecond) {
      std::swap(first->value, second->value);
    } else if (hasFirst) {
      MoveSparseEntry(head, a, b);
    } else if (hasSecond) {
      MoveSparseEntry(head, b, a);
    }
  }
}

// ---- Denominators ---------------------------------------------------------------------------------

// The number of a denominator that is a single monomial (one term at every level), or nil: the
// denominators of rational numbers and of quotients by monomials.
const Number* MonomialDenominatorNumber(const Quoly& q) {
  if (q.isNumber || q.denominator == nullptr) return nullptr;
  const PolyNode* d = q.denominator;
  for (; !d->isNumber; d = d->coefficient.poly) {
    if (d->next != nullptr) return nullptr;
  }
  return d->next == nullptr ? d->coefficient.number : nullptr;
}

// lcm := lcm * |d| / gcd(|d|, lcm).
void JoinLcm(Number& lcm, const Number& d) {
  NumberRecord magnitude = NewNumberRecord();
  NumAbs(*magnitude, d);
  NumberRecord gcd = NewNumberRecord();
  NumGcd(*gcd, *magnitude, lcm);
  NumMul(lcm, lcm, *magnitude);
  if (NumEqual(*gcd, NumOne)) return;
  NumberRecord remainder = NewNumberRecord();
  NumDivModNonNeg(*remainder, lcm, *gcd, lcm);
}

// ---- Terms and homogeneous parts -----------------------------------------------------------------

// The polynomial of a value read as one (a number is a constant polynomial); a denominator is
// `error` at `at`.
struct PlainPoly {
  PlainPoly(const Quoly& q, const Token& at, int error) {
    if (!q.isNumber) {
      if (q.denominator != nullptr) ReportErrorAt(at, error);
      poly = q.numerator.poly;
      return;
    }
    own = ConstantPoly(CopyNumberRecord(*q.numerator.number));
    poly = own.get();
  }
  OwnedPoly own;
  const PolyNode* poly = nullptr;
};

// The levels of the polynomial variables an array holds: every element must be one (311); an
// unset dense element is 29.
std::vector<bool> VariableLevels(const ArrayReference& reference) {
  const ArrayRecord& array = StillThere(reference);
  std::vector<bool> levels(PolyVarCount + 1, false);
  auto take = [&](const Quoly& q) {
    int level = 0;
    if (!ValueIsVariable(q, level)) ReportErrorAt(reference.name, 311);
    levels[level] = true;
  };
  if (array.IsSparse()) {
    int64_t entries = 0;
    ForEachSparseEntry(array, [&](const Quoly& q) {
      take(q);
      ++entries;
    });
    if (entries < array.elementCount) ReportErrorAt(reference.name, 311);  // an absent entry is 0
    return levels;
  }
  for (int64_t s = array.firstSlot; s <= array.lastSlot; ++s) {
    const Quoly* element = StoreSlot(s);
    if (element == nullptr) ReportErrorAt(reference.name, 29);
    take(*element);
  }
  return levels;
}

// ---- Operands ------------------------------------------------------------------------------------

// An operand that is not empty (46 otherwise, at `at`).
void EvalNonEmptyOperand(TextInput& in, Operand& op) {
  const Token at = CurrentToken;
  EvalArrayOperand(in, op);
  if (op.IsScalar()) ReportErrorAt(at, 46);
}

// Every element of a dense operand in storage order (unset ones set to 0 with the warning), or
// every entry of a sparse one, row by row, with its position in storage order.
template <typename Visit>
void ForEachOperandElement(Operand& op, Visit visit) {
  if (!op.IsSparse()) {
    for (int64_t k = 0; k < op.elementCount; ++k) visit(DenseAt(op, k), k);
    return;
  }
  ForEachSparseRow(op.sparse, op.rows, [&](int64_t r, ColmNode* head) {
    for (ColmNode* node = head; node != nullptr; node = node->next) visit(*node->value, (node->column - 1) * op.rows + (r - 1));
  });
}

// Whether a sparse operand lacks an entry somewhere: that element is 0.
bool HasAbsentEntry(Operand& op) {
  int64_t entries = 0;
  ForEachOperandElement(op, [&](const Quoly&, int64_t) { ++entries; });
  return entries < op.elementCount;
}

// The storage-order position of the first absent entry of sparse rows that lack one. Each row
// holds columns 1, 2, ... up to its first gap; the first column with a gap in any row is the
// smallest first gap, and its first absent element lies in the first row with that gap.
int64_t FirstAbsentPosition(Operand& op) {
  int64_t gapColumn = op.Columns() + 1;
  int64_t gapRow = 1;
  ForEachSparseRow(op.sparse, op.rows, [&](int64_t r, const ColmNode* head) {
    int64_t firstGap = 1;
    for (const ColmNode* node = head; node != nullptr && node->column == firstGap; node = node->next) ++firstGap;
    if (firstGap < gapColumn) {
      gapColumn = firstGap;
      gapRow = r;
    }
  });
  return (gapColumn - 1) * op.rows + (gapRow - 1);
}

enum class Extreme { Smallest, SmallestPositive, Largest };

// The best element seen so far and its position; of equal elements the first in storage order.
struct ExtremeElement {
  Extreme goal;
  const Number* value = nullptr;
  int64_t position = -1;

  void Consider(const Number& n, int64_t at) {
    if (goal == Extreme::SmallestPositive && !NumLess(NumZero, n)) return;
    if (value != nullptr) {
      const bool better = goal == Extreme::Largest ? NumLess(*value, n) : NumLess(n, *value);
      if (!better && !(NumEqual(n, *value) && at < position)) return;
    }
    value = &n;
    position = at;
  }
};

// The position of the extreme element of an operand, in the array initial index; every element
// must be a number (119). An absent sparse entry is a 0. When no element is positive, the
// position before the first.
Value ExtremePosition(TextInput& in, Extreme goal) {
  Operand op;
  EvalNonEmptyOperand(in, op);
  ExtremeElement best{goal};
  ForEachOperandElement(op, [&](const Quoly& q, int64_t at) {
    if (!q.isNumber) ReportError(119);
    best.Consider(*q.numerator.number, at);
  });
  if (op.IsSparse() && goal != Extreme::SmallestPositive && HasAbsentEntry(op)) {
    best.Consider(NumZero, FirstAbsentPosition(op));
  }
  return RingIntegerValue(best.position + ArrayInitialIndex);
}

// Whether q stands in the relation to v: '=' for any values, '>' and '<' for numbers only (120).
bool InRelation(const Quoly& q, char relation, const Quoly& v) {
  if (relation == '=') return QuolyEqual(q, v);
  if (!q.isNumber || !v.isNumber) ReportError(120);
  const Number& a = *q.numerator.number;
  const Number& b = *v.numerator.number;
  return relation == '>' ? NumLess(b, a) : NumLess(a, b);
}

// '(' operand relation v ')': how many elements stand in the relation to v.
Value CountInRelation(TextInput& in) {
  ExpectToken(in, '(', 64);
  Operand op;
  EvalNonEmptyOperand(in, op);
  if (op.IsSparse()) ReportError(242);
  if (!Is('=') && !Is('>') && !Is('<')) ReportError(65);
  const char relation = CurrentToken.First();
  NextToken(in);
  const Value v = EvalExpression(in);
  ExpectToken(in, ')', 66);
  int64_t count = 0;
  ForEachOperandElement(op, [&](const Quoly& q, int64_t) { count += InRelation(q, relation, *v) ? 1 : 0; });
  return RingIntegerValue(count);
}

// The sum of the elements given by `each`: machine integers when `inWords`, values otherwise.
template <typename Each>
Value SumOf(bool inWords, Each each) {
  if (inWords) {
    int32_t sum = 0;
    each([&](Quoly& q) { sum = IntegerAdd(sum, IntegerOfValue(q)); });
    return IntegerValue(sum);
  }
  Value sum = IntegerValue(0);
  each([&](Quoly& q) { QuolyAdd(*sum, q); });
  return sum;
}

}  // namespace

// ---- Counts ---------------------------------------------------------------------------------------

Value ColumnCountForm(TextInput& in) {
  NextToken(in);
  const ArrayReference reference = ReadArrayArgument(in, 96);
  ExpectToken(in, ']', 97);
  return RingIntegerValue(reference.block.columns);
}

Value ElementCountForm(TextInput& in) {
  const ArrayReference reference = ReadArrayArgument(in);
  ExpectToken(in, ']', 99);
  const IndexBlock& block = reference.block;
  return RingIntegerValue(reference.array->IsSparse() ? reference.array->elementCount : block.rows * block.columns);
}

// ---- Renaming -------------------------------------------------------------------------------------

Value BuiltinRenameArray(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '[', 100);
  if (!IsLowercaseName(CurrentToken)) ReportError(40);
  const Token newName = CurrentToken;
  NextToken(in);
  ExpectToken(in, ']', 101);
  ExpectToken(in, ':', 152);
  ExpectToken(in, '=', 4);
  ExpectToken(in, '\'', 102);
  ExpectToken(in, '[', 100);
  if (!IsLowercaseName(CurrentToken)) ReportError(40);
  const Token oldName = CurrentToken;
  NextToken(in);
  ExpectToken(in, ']', 101);
  ExpectToken(in, '\'', 102);
  ArrayRecord* array = FindArray(oldName.View());
  if (array == nullptr) ReportErrorAt(oldName, 28);
  if (array->IsParameter()) ReportErrorAt(oldName, 140);
  RenameArray(array, newName.View());
  return IntegerValue(0);
}

// ---- Exchanging rows and columns ------------------------------------------------------------------

Value BuiltinExchangeLines(TextInput& in, bool rows) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const ArrayReference reference = ReadArrayArgument(in);
  CloseArrayArgument(in);
  ExpectToken(in, ',', 202);
  const int64_t lines = rows ? reference.block.rows : reference.block.columns;
  if (lines < 2) ReportErrorAt(reference.name, rows ? 180 : 181);
  const int64_t a = ReadLineNumber(in, lines);
  ExpectToken(in, ',', 70);
  const int64_t b = ReadLineNumber(in, lines);
  ExpectToken(in, ')', 70);
  const ArrayRecord& array = StillThere(reference);
  if (array.IsSparse()) {
    if (rows) {
      std::swap(SparseRowHead(array.sparseRows, a + 1), SparseRowHead(array.sparseRows, b + 1));
    } else if (a != b) {
      ExchangeSparseColumns(array, std::min(a, b) + 1, std::max(a, b) + 1);
    }
  } else if (rows) {
    ExchangeDenseRows(array, reference.block, a, b);
  } else {
    ExchangeDenseColumns(array, reference.block, a, b);
  }
  return IntegerValue(0);
}

// ---- Denominators ---------------------------------------------------------------------------------

Value BuiltinDenominatorLcm(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const ArrayReference reference = ReadArrayArgument(in);
  CloseArrayArgument(in);
  ExpectToken(in, ')', 70);
  if (WordMode) {
    WriteLine(" Warning.  LCM called in longint/modular mode.");
    return IntegerValue(1);
  }
  NumberRecord lcm = NewNumberRecord();
  NumSetInt(*lcm, 1);
  ForEachStoredElement(reference, [&](const Quoly& q) {
    if (const Number* d = MonomialDenominatorNumber(q)) JoinLcm(*lcm, *d);
  });
  return NumberValue(std::move(lcm));
}

Value DropArrayDenominators(TextInput& in, bool parenthesised) {
  const ArrayReference reference = ReadArrayArgument(in);
  CloseArrayArgument(in);
  if (parenthesised) ExpectToken(in, ')', 1);
  ForEachStoredElement(reference, [](Quoly& q) { DropDenominator(q); });
  return IntegerValue(0);
}

// ---- Terms and homogeneous parts -----------------------------------------------------------------

Value BuiltinTermsToArray(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const Token at = CurrentToken;
  Argument p = ValueArgument(in);
  ExpectToken(in, ',', 202);
  const ArrayReference reference = ReadWholeNamedArray(in, true);
  int32_t flag = 0;
  if (Is(',')) {
    NextToken(in);
    ReadCount(in, flag);
  }
  ExpectToken(in, ')', 1);
  const PlainPoly poly(p.Get(), at, 196);
  std::vector<OwnedPoly> terms = TermsOf(poly.poly, flag == 1);
  const int64_t count = static_cast<int64_t>(terms.size());
  if (count > kMaxDenseElements) ReportErrorAt(reference.name, 43);
  if (ArrayRecord* old = FindArray(reference.name.View())) DeleteArray(old);
  const ArrayRecord& array = *CreateDenseArray(reference.name.View(), false, 1, count);
  for (int64_t j = 0; j < count; ++j) DenseElement(array, 0, j) = PolyValue(std::move(terms[j])).release();
  return IntegerValue(0);
}

namespace {

// The checks of the factoring built-ins on the ground ring: Factor needs a prime field (284
// outside modular arithmetic, 62 in modular word arithmetic over the integers, 293 for a
// composite modulus); Sqfree works over any ring but the last two.
void RequireFactoringRing(bool complete) {
  if (WordMode && !ModularRing) ReportError(62);
  if (complete && !ModularRing) ReportError(284);
  if (ModularRing && !FiniteField && !ModulusIsPrime) ReportError(293);
}

// The 2 x count array of a factor list: the factors over their multiplicities; a number or an
// empty list gives the single column 1 over 0. A multiplicity is an integer, not a residue: over
// Z/3 a cube keeps its 3 (a word beyond the modulus shows as it is).
void StoreFactorArray(const ArrayReference& reference, FactorList list) {
  const bool empty = list.empty();
  const int64_t columns = empty ? 1 : static_cast<int64_t>(list.size());
  if (2 * columns > kMaxDenseElements) ReportErrorAt(reference.name, 43);
  if (ArrayRecord* old = FindArray(reference.name.View())) DeleteArray(old);
  const ArrayRecord& array = *CreateDenseArray(reference.name.View(), false, 2, columns);
  if (empty) {
    DenseElement(array, 0, 0) = NewIntegerValue(1);
    DenseElement(array, 1, 0) = NewIntegerValue(0);
    return;
  }
  for (int64_t j = 0; j < columns; ++j) {
    DenseElement(array, 0, j) = PolyValue(std::move(list[j].poly)).release();
    DenseElement(array, 1, j) = NewIntegerValue(list[j].number);
  }
}

}  // namespace

// '(' e ',' '[' name ']' [ ',' k ] ')': the factorisation (complete) or the square-free decomposition.
Value BuiltinFactorToArray(TextInput& in, bool complete) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const Token at = CurrentToken;
  Argument p = ValueArgument(in);
  ExpectToken(in, ',', 202);
  const ArrayReference reference = ReadWholeNamedArray(in, true);
  int32_t k = -1;
  if (complete && Is(',')) {
    NextToken(in);
    ReadCount(in, k);
  }
  ExpectToken(in, ')', 1);
  RequireFactoringRing(complete);
  const PlainPoly poly(p.Get(), at, 186);
  FactorList list;
  if (!IsConstant(poly.poly)) {
    int error = 0;
    if (FactoringBlocked(complete, error, poly.poly)) ReportError(error);
    OwnedPoly own(CopyPoly(poly.poly));
    if (complete) {
      FactorOverField(k, false, list, std::move(own));
    } else {
      SquareFree(true, list, std::move(own));
    }
  }
  StoreFactorArray(reference, std::move(list));
  return IntegerValue(0);
}

Value BuiltinHomogeneousPart(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  const Token at = CurrentToken;
  Argument p = ValueArgument(in);
  ExpectToken(in, ',', 202);
  const ArrayReference reference = ReadWholeNamedArray(in, false);
  ExpectToken(in, ',', 202);
  int32_t degree = 0;
  const bool fits = ReadCount(in, degree);
  ExpectToken(in, ')', 1);
  const std::vector<bool> levels = VariableLevels(reference);
  const PlainPoly poly(p.Get(), at, 186);
  if (!fits || (degree < 0 && !LaurentPolys)) return IntegerValue(0);
  return PolyValue(OwnedPoly(HomogeneousPart(poly.poly, levels, degree)));
}


// ---- Array operands ------------------------------------------------------------------------------

Value BuiltinSmallestPosition(TextInput& in) {
  NextToken(in);
  const bool positive = Is('+');
  if (positive) NextToken(in);
  return ExtremePosition(in, positive ? Extreme::SmallestPositive : Extreme::Smallest);
}

namespace {

// The known factor: a value without a denominator that is not 0 (warning 1 otherwise: ignored).
void ReadKnownFactor(TextInput& in, Value& factor) {
  factor = EvalExpression(in);
  if (!QuolyIsZero(*factor) && factor->denominator == nullptr) return;
  ReportWarning(" ", 1);
  factor.reset();
}

// The degree for the interpolation methods: at least 1, or -1 to have it estimated (warning 2
// otherwise: ignored).
void ReadDegree(TextInput& in, int32_t& degree) {
  ReadCount(in, degree);
  if (degree >= 1 || degree == -1) return;
  ReportWarning(" ", 2);
  degree = -1;
}

// The power whose perfect power the determinant is: |power| >= 2 (error 351).
void ReadPower(TextInput& in, int32_t& power) {
  const Token at = CurrentToken;
  ReadCount(in, power);
  if (power > -2 && power < 2) ReportErrorAt(at, 351);
}

// { ',' [ option ] } up to three options, each of which may be left empty, then ')'.
void ReadDeterminantOptions(TextInput& in, DeterminantOptions& options, Value& factor) {
  for (int option = 1; Is(','); ++option) {
    if (option > 3) ReportError(15);
    NextToken(in);
    if (Is(',') || Is(')')) continue;
    if (option == 1) ReadKnownFactor(in, factor);
    if (option == 2) ReadDegree(in, options.degree);
    if (option == 3) ReadPower(in, options.power);
  }
  ExpectToken(in, ')', 1);
  options.knownFactor = factor.get();
}

// operand, or '(' array-expression { ',' [ option ] } ')': the determinant of a square array.
// When every work array is lent, warning 90 and the value 0.
Value DeterminantForm(TextInput& in) {
  const Token at = CurrentToken;
  Operand op;
  DeterminantOptions options;
  Value factor;
  if (Is('(')) {
    NextToken(in);
    EvalArrayExpression(in, op);
    if (op.IsScalar()) ReportErrorAt(at, 46);
    ReadDeterminantOptions(in, options, factor);
  } else {
    EvalNonEmptyOperand(in, op);
  }
  if (op.rows * op.rows != op.elementCount) ReportErrorAt(at, 241);
  if (WorkArraysInUse() == kMaxWorkArrays) {
    ReportWarning(" ", 90);
    return IntegerValue(0);
  }
  return Determinant(op, options);
}

}  // namespace

Value ArrayStatisticForm(TextInput& in) {
  NextToken(in);
  if (Is('_')) return BuiltinSmallestPosition(in);
  if (Is('^')) {
    NextToken(in);
    return ExtremePosition(in, Extreme::Largest);
  }
  if (Is('#')) {
    NextToken(in);
    return CountInRelation(in);
  }
  return DeterminantForm(in);
}

Value BuiltinIsZero(TextInput& in) {
  NextToken(in);
  const Token at = CurrentToken;
  Operand op;
  EvalArrayExpression(in, op);
  if (op.IsScalar()) ReportErrorAt(at, 184);
  bool zero = true;
  ForEachOperandElement(op, [&](const Quoly& q, int64_t) { zero = zero && QuolyIsZero(q); });
  return IntegerValue(zero ? 1 : 0);
}

Value BuiltinElementSum(TextInput& in) {
  NextToken(in);
  Operand op;
  EvalNonEmptyOperand(in, op);
  return SumOf(IntegerMode, [&](auto add) { ForEachOperandElement(op, [&](Quoly& q, int64_t) { add(q); }); });
}

Value BuiltinTrace(TextInput& in) {
  NextToken(in);
  const Token at = CurrentToken;
  Operand op;
  EvalArrayOperand(in, op);
  if (op.IsScalar() || op.elementCount != op.rows * op.rows) ReportErrorAt(at, 194);
  if (!op.IsSparse()) {
    return SumOf(false, [&](auto add) {
      for (int64_t i = 0; i < op.rows; ++i) add(DenseAt(op, i, i));
    });
  }
  return SumOf(false, [&](auto add) {
    ForEachSparseRow(op.sparse, op.rows, [&](int64_t r, ColmNode*& head) {
      ColmNode* node = *FindInRow(&head, r);
      if (node != nullptr && node->column == r) add(*node->value);
    });
  });
}

}  // namespace zandrel
