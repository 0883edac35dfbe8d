#include "language/builtin_arrays.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "language/builtin_args.h"
#include "language/builtin_polys.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/poly_structure.h"
#include "linalg/array_store.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_vars.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }

// ---- Array arguments ----------------------------------------------------------------------------

// The rows and columns of an array argument that its index ranges select, counted from 0.
struct IndexBlock {
  bool selected = false;  // index ranges were given
  int64_t firstRow = 0;
  int64_t rows = 0;
  int64_t firstColumn = 0;
  int64_t columns = 0;
};

struct ArrayReference {
  ArrayRecord* array = nullptr;  // nil: no array of that name (only when it may be missing)
  Token name;
  bool numbered = false;
  IndexBlock block;
};

IndexBlock WholeArray(const ArrayRecord& array) { return {false, 0, array.rows, 0, array.Columns()}; }

// '[' name ']', CurrentToken on the '[' (`missingBracket` when it is not): the array named. Index
// ranges and numbered arrays come with array expressions.
ArrayReference ReadArrayArgument(TextInput& in, int missingBracket = 178, bool mayBeMissing = false) {
  ExpectToken(in, '[', missingBracket);
  ArrayReference reference;
  if (Is('%')) ReportNotImplemented();  // numbered arrays
  if (!IsLowercaseName(CurrentToken)) ReportError(40);
  reference.name = CurrentToken;
  reference.array = FindArray(CurrentToken.View());
  if (reference.array == nullptr && !mayBeMissing) ReportError(28);
  NextToken(in);
  if (Is('[')) ReportNotImplemented();  // index ranges
  if (reference.array != nullptr) reference.block = WholeArray(*reference.array);
  return reference;
}

// The closing ']' of an array argument.
void CloseArrayArgument(TextInput& in) { ExpectToken(in, ']', 24); }

// An array that stands for itself alone: neither a numbered array (296) nor a block (182).
ArrayReference ReadWholeNamedArray(TextInput& in, bool mayBeMissing) {
  ArrayReference reference = ReadArrayArgument(in, 178, mayBeMissing);
  if (reference.numbered) ReportErrorAt(reference.name, 296);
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

// Every entry of a sparse array, row by row.
template <typename Visit>
void ForEachSparseEntry(const ArrayRecord& array, Visit visit) {
  for (int64_t r = 1; r <= array.rows; ++r) {
    for (ColmNode* node = SparseRowHead(array.sparseRows, r); node != nullptr; node = node->next) visit(*node->value);
  }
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
  if (FindArray(reference.name.View()) != reference.array) ReportErrorAt(reference.name, 28);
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

// The entry of column `from` in row r, if there is one, moves to column `to`, the row staying in
// column order.
void MoveSparseEntry(SparseBlock* rows, int64_t r, int64_t from, int64_t to) {
  ColmNode** link = SparseFind(rows, r, from);
  ColmNode* node = *link;
  if (node == nullptr || node->column != from) return;
  *link = node->next;
  node->column = static_cast<int32_t>(to);
  ColmNode** place = SparseFind(rows, r, to);
  node->next = *place;
  *place = node;
}

// In every row the entries of columns a and b (counted from 1, a < b) change places.
void ExchangeSparseColumns(const ArrayRecord& array, int64_t a, int64_t b) {
  for (int64_t r = 1; r <= array.rows; ++r) {
    ColmNode* first = *SparseFind(array.sparseRows, r, a);
    ColmNode* second = *SparseFind(array.sparseRows, r, b);
    const bool hasFirst = first != nullptr && first->column == a;
    const bool hasSecond = second != nullptr && second->column == b;
    if (hasFirst && hasSecond) {
      std::swap(first->value, second->value);
    } else if (hasFirst) {
      MoveSparseEntry(array.sparseRows, r, a, b);
    } else if (hasSecond) {
      MoveSparseEntry(array.sparseRows, r, b, a);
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

// The value of a polynomial in normal form (a constant becomes a number).
Value PolyValue(OwnedPoly p) {
  Fraction f;
  f.numerator = std::move(p);
  Value value(TakeQuoly());
  SetFromFraction(*value, std::move(f));
  return value;
}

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

}  // namespace

// ---- Counts ---------------------------------------------------------------------------------------

Value ColumnCountForm(TextInput& in) {
  NextToken(in);
  const ArrayReference reference = ReadArrayArgument(in, 96);
  ExpectToken(in, ']', 97);
  return RingIntegerValue(reference.array->Columns());
}

Value ElementCountForm(TextInput& in) {
  const ArrayReference reference = ReadArrayArgument(in);
  ExpectToken(in, ']', 99);
  return RingIntegerValue(reference.array->elementCount);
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

}  // namespace zandrel
