#include "linalg/echelon.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/interrupt.h"
#include "linalg/dense_pivot.h"
#include "linalg/gauss_elimination.h"
#include "numbers/ring/ground_ring.h"
#include "value/quoly_arith.h"
#include "value/quoly_divide.h"

namespace zandrel {

namespace {

// ---- Tables ----------------------------------------------------------------------------------------

// A column-major table of values with its number of rows.
struct Table {
  Quoly** entries;
  int64_t rows;
  Quoly*& At(int64_t i, int64_t j) const { return entries[i + j * rows]; }
};

// slot := v; the value it held goes back.
void Replace(Quoly*& slot, Value v) {
  Quoly* old = std::exchange(slot, v.release());
  if (old != nullptr) GiveQuoly(old);
}

// The n x n identity in a table of nils.
void FillIdentity(Quoly** table, int64_t n) {
  const Table t{table, n};
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t i = 0; i < n; ++i) t.At(i, j) = NewIntegerValue(i == j ? 1 : 0);
  }
}

// The permutation matrix with a 1 in row i, column order[i] (or, transposed, in row order[i],
// column i) in an n x n table of nils.
void FillPermutation(Quoly** table, const std::vector<int64_t>& order, bool transposed) {
  const int64_t n = static_cast<int64_t>(order.size());
  const Table t{table, n};
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t i = 0; i < n; ++i) {
      const bool one = transposed ? order[j] == i : order[i] == j;
      t.At(i, j) = NewIntegerValue(one ? 1 : 0);
    }
  }
}

void SwapRows(const Table& t, int64_t a, int64_t b, int64_t columns) {
  if (a == b) return;
  for (int64_t j = 0; j < columns; ++j) std::swap(t.At(a, j), t.At(b, j));
}

void SwapColumns(const Table& t, int64_t a, int64_t b) {
  if (a == b) return;
  std::swap_ranges(&t.At(0, a), &t.At(0, a) + t.rows, &t.At(0, b));
}

bool IsOne(const Quoly& q) { return q.isNumber && NumEqual(*q.numerator.number, NumOne); }

// Only units may be pivots over a composite modulus.
bool CompositeModulus() { return ModularRing && !FiniteField && !ModulusIsPrime; }

constexpr int kPrimeModulusNeededError = 281;

// Over a composite modulus only units are pivots. A searched block that is not zero but holds no
// unit cannot be eliminated by these methods: refused, rather than left with a wrong rank.
void RefuseNonUnitBlock(Quoly* const* a, const PivotSearch& search) {
  if (!search.unitsOnly) return;
  for (int64_t j = search.firstColumn; j <= search.lastColumn; ++j) {
    for (int64_t i = search.firstRow; i <= search.lastRow; ++i) {
      if (!QuolyIsZero(*a[i + j * search.stride])) ReportError(kPrimeModulusNeededError);
    }
  }
}

// The progress notes count every tenth step; every step polls for an interrupt.
void NoteStep(MethodProgress& progress, int64_t n) {
  if (n % 10 == 0) return progress.Step(n);
  CheckInterrupt();
}

// ---- Reduced row echelon form --------------------------------------------------------------------

// The matrix and the transformation outputs, kept in step by every row operation: for T the same
// operation on its rows, for T^-1 the inverse operation on its columns.
struct EchelonWork {
  Table a;
  int64_t columns;
  Table transform;  // entries nil when not asked for
  Table inverse;
  Value product = IntegerValue(0);  // scratch for the products of a row operation

  void InterchangeRows(int64_t r, int64_t s) {
    SwapRows(a, r, s, columns);
    if (transform.entries != nullptr) SwapRows(transform, r, s, transform.rows);
    if (inverse.entries != nullptr) SwapColumns(inverse, r, s);
  }

  // Row r divided by its entry in column `pivotColumn`, which becomes 1.
  void NormaliseRow(int64_t r, int64_t pivotColumn) {
    const Value p(CopyValue(*a.At(r, pivotColumn)));
    if (IsOne(*p)) return;
    DivideRow(a, r, columns, *p);
    if (transform.entries != nullptr) DivideRow(transform, r, transform.rows, *p);
    if (inverse.entries != nullptr) {
      for (int64_t i = 0; i < inverse.rows; ++i) QuolyMult(*inverse.At(i, r), *inverse.At(i, r), *p);
    }
    Replace(a.At(r, pivotColumn), IntegerValue(1));
  }

  // Row i := row i - f * row r, f being row i's entry in the pivot column, which becomes 0.
  void ClearEntry(int64_t i, int64_t r, int64_t pivotColumn) {
    const Value f(CopyValue(*a.At(i, pivotColumn)));
    SubtractRowMultiple(a, i, r, columns, *f);
    Replace(a.At(i, pivotColumn), IntegerValue(0));
    if (transform.entries != nullptr) SubtractRowMultiple(transform, i, r, transform.rows, *f);
    if (inverse.entries != nullptr) {
      // The inverse operation, column r := column r + f * column i.
      for (int64_t k = 0; k < inverse.rows; ++k) {
        if (QuolyIsZero(*inverse.At(k, i))) continue;
        QuolyMult(*product, *f, *inverse.At(k, i));
        QuolyAdd(*inverse.At(k, r), *product);
      }
    }
  }

  static void DivideRow(const Table& t, int64_t r, int64_t width, const Quoly& p) {
    for (int64_t j = 0; j < width; ++j) {
      if (!QuolyIsZero(*t.At(r, j))) QuolyDiv(*t.At(r, j), *t.At(r, j), p);
    }
  }

  void SubtractRowMultiple(const Table& t, int64_t i, int64_t r, int64_t width, const Quoly& f) {
    for (int64_t j = 0; j < width; ++j) {
      if (QuolyIsZero(*t.At(r, j))) continue;
      QuolyMult(*product, f, *t.At(r, j));
      QuolySub(*t.At(i, j), *product);
    }
  }
};

// ---- Fraction-free LU ------------------------------------------------------------------------------

// n := n / d, a quotient that must be exact when neither has a denominator: numbers and
// polynomials divide exactly in the fraction-free elimination, by the theory of minors.
// Fractions make the quotient a fraction too: the divisions are exact in the quotient field, not
// in the ring of the entries (a minor of a matrix with a fraction need not be an integer).
void DivideExactly(Quoly*& n, const Quoly& d, bool inFractions) {
  if (QuolyIsZero(*n) || IsOne(d)) return;
  if (inFractions || (WordMode && d.isNumber)) return QuolyDiv(*n, *n, d);  // d is a unit there
  Value quotient;
  if (!TrialDivide(*n, d, &quotient, false)) {
    InternalError(true, " FFLU");
    return QuolyDiv(*n, *n, d);  // the user chose to go on
  }
  Replace(n, std::move(quotient));
}

struct LuWork {
  Table a;
  int64_t columns;
  Table lower;
  std::vector<int64_t> rowOrder;     // row i of P * A is row rowOrder[i] of A
  std::vector<int64_t> columnOrder;  // column j of A * Q is column columnOrder[j] of A
  bool inFractions;                  // some entry has a denominator
  Value previous = IntegerValue(1);  // the previous pivot
  Value product = IntegerValue(0);

  // The pivot of step k, or none: the whole remaining block, or column by column from `from`.
  Pivot Find(int64_t k, int64_t from, LuPivoting pivoting) const {
    PivotSearch search{a.rows, k, a.rows - 1, from, columns - 1, false};
    search.unitsOnly = CompositeModulus();
    if (pivoting == LuPivoting::Full) {
      const Pivot pivot = ChoosePivot(a.entries, search);
      if (!pivot.found) RefuseNonUnitBlock(a.entries, search);
      return pivot;
    }
    for (int64_t j = from; j < columns; ++j) {
      search.firstColumn = search.lastColumn = j;
      const Pivot pivot = ChoosePivot(a.entries, search);
      if (pivot.found) return pivot;
      RefuseNonUnitBlock(a.entries, search);
    }
    return Pivot{};
  }

  // Brings the pivot's row to row k (in U and in the columns of L made so far) and, with full
  // pivoting, its column to column k.
  void Interchange(int64_t k, const Pivot& pivot, LuPivoting pivoting) {
    SwapRows(a, k, pivot.row, columns);
    SwapRows(lower, k, pivot.row, k);
    std::swap(rowOrder[k], rowOrder[pivot.row]);
    if (pivoting != LuPivoting::Full) return;
    SwapColumns(a, k, pivot.column);
    std::swap(columnOrder[k], columnOrder[pivot.column]);
  }

  // Step k with the pivot p = U(k, c): every row below becomes (p * row - U(i, c) * row k) divided
  // by the previous pivot, and U(i, c) moves to L(i, k).
  void Eliminate(int64_t k, int64_t c) {
    const Quoly& p = *a.At(k, c);
    for (int64_t i = k + 1; i < a.rows; ++i) {
      const Quoly& f = *a.At(i, c);
      const bool eliminating = !QuolyIsZero(f);
      for (int64_t j = 0; j < columns; ++j) {
        if (j == c) continue;
        Quoly*& entry = a.At(i, j);
        const bool subtracting = eliminating && !QuolyIsZero(*a.At(k, j));
        if (QuolyIsZero(*entry) && !subtracting) continue;
        QuolyMult(*entry, *entry, p);
        if (subtracting) {
          QuolyMult(*product, f, *a.At(k, j));
          QuolySub(*entry, *product);
        }
        DivideExactly(entry, *previous, inFractions);
      }
      std::swap(lower.At(i, k), a.At(i, c));  // L(i, k) was 0
    }
  }
};

// What the elimination leaves to be filled: the pivots of the steps beyond the rank and L's diagonal
// there are 1; the permutation matrices.
void FinishFactors(const LuWork& work, int64_t rank, const LuFactors& outputs) {
  for (int64_t k = rank; k < work.a.rows; ++k) {
    outputs.pivots[k] = NewIntegerValue(1);
    Replace(work.lower.At(k, k), IntegerValue(1));
  }
  if (outputs.rowPermutation != nullptr) FillPermutation(outputs.rowPermutation, work.rowOrder, false);
  if (outputs.rowPermutationInverse != nullptr) FillPermutation(outputs.rowPermutationInverse, work.rowOrder, true);
  // Q has its 1 in row columnOrder[j] of column j: the transpose of the row form.
  if (outputs.columnPermutation != nullptr) FillPermutation(outputs.columnPermutation, work.columnOrder, true);
  if (outputs.columnPermutationInverse != nullptr) FillPermutation(outputs.columnPermutationInverse, work.columnOrder, false);
}

// The order 0, 1, ..., n - 1.
std::vector<int64_t> Unpermuted(int64_t n) {
  std::vector<int64_t> order(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  return order;
}

// An n x n table of zeros.
void FillZeros(Quoly** table, int64_t n) {
  for (int64_t k = 0; k < n * n; ++k) table[k] = NewIntegerValue(0);
}

}  // namespace

int64_t ReducedRowEchelon(Quoly** a, int64_t rows, int64_t columns, const RowTransform& outputs) {
  if (outputs.transform != nullptr) FillIdentity(outputs.transform, rows);
  if (outputs.inverse != nullptr) FillIdentity(outputs.inverse, rows);
  EchelonWork work{{a, rows}, columns, {outputs.transform, rows}, {outputs.inverse, rows}};
  MethodProgress progress("Reduced row echelon, cols ", columns);
  PivotSearch search{rows, 0, rows - 1, 0, 0, false};
  search.unitsOnly = CompositeModulus();
  int64_t r = 0;
  for (int64_t j = 0; j <= columns - 2 && r < rows; ++j) {
    NoteStep(progress, j + 1);
    search.firstRow = r;
    search.firstColumn = search.lastColumn = j;
    const Pivot pivot = ChoosePivot(a, search);
    if (!pivot.found) {
      RefuseNonUnitBlock(a, search);
      continue;
    }
    work.InterchangeRows(r, pivot.row);
    work.NormaliseRow(r, j);
    for (int64_t i = 0; i < rows; ++i) {
      if (i != r && !QuolyIsZero(*work.a.At(i, j))) work.ClearEntry(i, r, j);
    }
    ++r;
  }
  return r;
}

int64_t FractionFreeLU(Quoly** a, int64_t rows, int64_t columns, LuPivoting pivoting, const LuFactors& outputs) {
  FillZeros(outputs.lower, rows);
  const bool inFractions = std::any_of(a, a + rows * columns, [](const Quoly* q) { return q->denominator != nullptr; });
  LuWork work{{a, rows}, columns, {outputs.lower, rows}, Unpermuted(rows), Unpermuted(columns), inFractions};
  const int64_t steps = std::min(rows, columns);
  MethodProgress progress("Fraction-Free LU, counting to ", steps);
  int64_t rank = 0;
  int64_t from = 0;  // the first column the next pivot may lie in
  for (; rank < steps; ++rank) {
    NoteStep(progress, rank + 1);
    const Pivot pivot = work.Find(rank, pivoting == LuPivoting::Full ? rank : from, pivoting);
    if (!pivot.found) break;
    work.Interchange(rank, pivot, pivoting);
    const int64_t c = pivoting == LuPivoting::Full ? rank : pivot.column;
    outputs.pivots[rank] = CopyValue(*a[rank + c * rows]);
    Replace(work.lower.At(rank, rank), Value(CopyValue(*a[rank + c * rows])));
    work.Eliminate(rank, c);
    work.previous.reset(CopyValue(*a[rank + c * rows]));
    from = c + 1;
  }
  FinishFactors(work, rank, outputs);
  return rank;
}

}  // namespace zandrel
