#include "linalg/gauss_elimination.h"

#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "linalg/dense_minors.h"
#include "linalg/dense_pivot.h"
#include "linalg/word_elimination.h"
#include "linalg/word_ring.h"
#include "numbers/ring/ground_ring.h"
#include "value/quoly_arith.h"
#include "value/quoly_divide.h"

namespace zandrel {

MethodProgress::MethodProgress(std::string_view heading, int64_t total) {
  ++ProgressDepth;
  if (InformativeComments) ProgressNote(true, true, true, static_cast<int32_t>(total), heading);
}

MethodProgress::~MethodProgress() { --ProgressDepth; }

void MethodProgress::Step(int64_t k) {
  CheckInterrupt();
  if (InformativeComments) ProgressNote(false, false, false, static_cast<int32_t>(k), " ");
}

void MethodProgress::Note(std::string_view text, int64_t count) {
  if (!InformativeComments) return;
  if (count >= 0) return ProgressNote(false, false, true, static_cast<int32_t>(count), text);
  WriteLineEnd();
  WriteText(std::string(2 * ProgressDepth, ' '));
  WriteText(text);
  ProgressColumn = 2 * ProgressDepth + static_cast<int>(text.size());
  FlushOutput();
}

namespace {

// ---- The table ---------------------------------------------------------------------------------

struct Table {
  Quoly** slots;
  int64_t n;
  Quoly*& At(int64_t i, int64_t j) const { return slots[i + j * n]; }
};

// The slot takes the value over; its old value goes back.
void Replace(Quoly*& slot, Value v) {
  Quoly* old = slot;
  slot = v.release();
  GiveQuoly(old);
}

void SwapRows(const Table& t, int64_t a, int64_t b) {
  for (int64_t j = 0; j < t.n; ++j) std::swap(t.At(a, j), t.At(b, j));
}

void SwapColumns(const Table& t, int64_t a, int64_t b) {
  for (int64_t i = 0; i < t.n; ++i) std::swap(t.At(i, a), t.At(i, b));
}

// Brings the pivot to (k, k); true when that took an odd number of interchanges.
bool PivotToDiagonal(const Table& t, int64_t k, const Pivot& pivot) {
  bool odd = false;
  if (pivot.row != k) {
    SwapRows(t, k, pivot.row);
    odd = !odd;
  }
  if (pivot.column != k) {
    SwapColumns(t, k, pivot.column);
    odd = !odd;
  }
  return odd;
}

Pivot FindPivot(const Table& t, int64_t k, int64_t width) {
  return ChoosePivot(t.slots, PivotSearch{t.n, k, t.n - 1, k, k + width - 1, true});
}

Value Product(const Quoly& a, const Quoly& b) {
  Value p = IntegerValue(0);
  QuolyMult(*p, a, b);
  return p;
}

Value Reciprocal(const Quoly& p) {
  Value r = IntegerValue(1);
  QuolyDiv(*r, *r, p);
  return r;
}

// target := target - a * b.
void SubtractProduct(Quoly& target, const Quoly& a, const Quoly& b) {
  Value p = Product(a, b);
  QuolySub(target, *p);
}

// ---- Exact division ------------------------------------------------------------------------------

// a / b, when b divides a; the truncated quotient after the internal error otherwise.
Value ExactQuotient(const Quoly& a, const Quoly& b, std::string_view method) {
  if (a.isNumber && b.isNumber && !WordMode) {
    NumberRecord q = NewNumberRecord(), r = NewNumberRecord();
    NumDivMod(*r, *q, *b.numerator.number, *a.numerator.number);
    if (!NumEqual(*r, NumZero)) InternalError(true, method);
    return NumberValue(std::move(q));
  }
  if (a.isNumber && b.isNumber) {  // a field: every non-zero number divides
    Value q = IntegerValue(0);
    QuolyDiv(*q, a, b);
    return q;
  }
  Value q;
  if (!TrialDivide(a, b, &q, false)) {
    InternalError(true, method);
    Value r;
    QuotientAndRemainder(a, b, q, r);
  }
  return q;
}

// ---- Units of a composite modulus ------------------------------------------------------------

bool CompositeModulus() { return ModularRing && !FiniteField && !ModulusIsPrime; }

bool IsUnit(const Quoly& q) { return std::gcd(q.numerator.number->word, Modulus) == 1; }

// Over a composite modulus only a unit may be a pivot: the first unit of column k at or below
// the diagonal, or nothing.
Pivot UnitPivot(const Table& t, int64_t k) {
  for (int64_t i = k; i < t.n; ++i) {
    if (!QuolyIsZero(*t.At(i, k)) && IsUnit(*t.At(i, k))) return Pivot{true, i, k};
  }
  return Pivot{};
}

// The determinant of the trailing block from (k, k) by the word elimination, which needs no
// unit pivot.
Value TrailingWordDeterminant(const Table& t, int64_t k) {
  const WordRing ring = CurrentWordRing();
  const int64_t m = t.n - k;
  std::vector<uint32_t> words(static_cast<size_t>(m * m));
  for (int64_t i = 0; i < m; ++i) {
    for (int64_t j = 0; j < m; ++j) words[i * m + j] = EntryWord(ring, *t.At(k + i, k + j));
  }
  return WordValue(ring, WordDeterminant(ring, words.data(), m));
}

// The determinant of the trailing block from (k, k) by minors.
Value TrailingMinors(const Table& t, int64_t k) {
  const int64_t m = t.n - k;
  std::vector<Quoly*> block(static_cast<size_t>(m * m));
  for (int64_t j = 0; j < m; ++j) {
    for (int64_t i = 0; i < m; ++i) block[i + j * m] = t.At(k + i, k + j);
  }
  return DenseMinorsDeterminant(block.data(), m, false);
}

// ---- Standard elimination steps ---------------------------------------------------------------

// Row k times 1/p from column k + 1 on (p the pivot at (k, k)).
void NormaliseRow(const Table& t, int64_t k, const Quoly& p) {
  const Value inverse = Reciprocal(p);
  for (int64_t j = k + 1; j < t.n; ++j) {
    Quoly& e = *t.At(k, j);
    if (!QuolyIsZero(e)) QuolyMult(e, e, *inverse);
  }
}

// Row i minus v times the normalised row k, from column k + 1 on.
void SubtractRowMultiple(const Table& t, int64_t i, int64_t k, const Quoly& v) {
  for (int64_t j = k + 1; j < t.n; ++j) {
    const Quoly& e = *t.At(k, j);
    if (!QuolyIsZero(e)) SubtractProduct(*t.At(i, j), v, e);
  }
}

// ---- The operation log of the inverse ---------------------------------------------------------

// One elementary operation: equal indices with a value divide that line by it; no value
// interchanges the two lines; otherwise the value times the second line is subtracted from the
// first.
struct LoggedOperation {
  int64_t first;
  int64_t second;
  Value value;
};
using OperationLog = std::vector<LoggedOperation>;

// The row operations, most recent first, applied to the columns of x from the right: x := x * E
// for each elementary matrix E.
void ReplayOnColumns(const Table& x, const OperationLog& log) {
  for (auto op = log.rbegin(); op != log.rend(); ++op) {
    CheckInterrupt();
    if (!op->value) {
      SwapColumns(x, op->first, op->second);
    } else if (op->first == op->second) {
      const Value inverse = Reciprocal(*op->value);
      for (int64_t i = 0; i < x.n; ++i) QuolyMult(*x.At(i, op->first), *x.At(i, op->first), *inverse);
    } else {
      for (int64_t i = 0; i < x.n; ++i) {
        const Quoly& e = *x.At(i, op->first);
        if (!QuolyIsZero(e)) SubtractProduct(*x.At(i, op->second), *op->value, e);
      }
    }
  }
}

// The column interchanges, most recent first, applied to the rows of x from the left.
void ReplayOnRows(const Table& x, const OperationLog& log) {
  for (auto op = log.rbegin(); op != log.rend(); ++op) SwapRows(x, op->first, op->second);
}

// A unit upper triangular table := its inverse, column by column from the right, each column
// from the bottom: v(i, j) = -(u(i, j) + sum over i < k < j of u(i, k) v(k, j)). The entries
// u(i, k) it reads lie left of column j and are not yet replaced.
void InvertUnitUpper(const Table& t) {
  for (int64_t j = t.n - 1; j > 0; --j) {
    CheckInterrupt();
    for (int64_t i = j - 1; i >= 0; --i) {
      Value sum(CopyValue(*t.At(i, j)));
      for (int64_t k = i + 1; k < j; ++k) {
        if (QuolyIsZero(*t.At(i, k)) || QuolyIsZero(*t.At(k, j))) continue;
        Value p = Product(*t.At(i, k), *t.At(k, j));
        QuolyAdd(*sum, *p);
      }
      QuolyNegate(*sum);
      Replace(t.At(i, j), std::move(sum));
    }
  }
}

}  // namespace

// ---- The methods ---------------------------------------------------------------------------------

Value GaussBareissDeterminant(Quoly** table, int64_t n) {
  const Table t{table, n};
  MethodProgress progress("Gauss-Bareiss method, size ", n);
  bool negate = false;
  const Quoly* previous = nullptr;
  for (int64_t k = 0; k + 1 < n; ++k) {
    progress.Step(k + 1);
    const Pivot pivot = FindPivot(t, k, PivotWidth(static_cast<int>(EntryKind::General), true, k, n));
    if (!pivot.found) return IntegerValue(0);
    negate ^= PivotToDiagonal(t, k, pivot);
    const Quoly& p = *t.At(k, k);
    for (int64_t j = k + 1; j < n; ++j) {
      CheckInterrupt();
      for (int64_t i = k + 1; i < n; ++i) {
        Value v = Product(*t.At(i, j), p);
        SubtractProduct(*v, *t.At(k, j), *t.At(i, k));
        Replace(t.At(i, j), previous != nullptr ? ExactQuotient(*v, *previous, " Gauss-Bareiss") : std::move(v));
      }
    }
    previous = &p;
  }
  Value det(CopyValue(*t.At(n - 1, n - 1)));
  if (negate) QuolyNegate(*det);
  return det;
}

Value StandardDeterminant(Quoly** table, int64_t n, EntryKind kind, int64_t minorsCutoff) {
  const Table t{table, n};
  MethodProgress progress("Standard G.E. method, rank ", n);
  Value det = IntegerValue(1);
  bool negate = false;
  for (int64_t k = 0; k < n; ++k) {
    progress.Step(k + 1);
    Pivot pivot = FindPivot(t, k, PivotWidth(static_cast<int>(kind), false, k, n));
    if (!pivot.found) return IntegerValue(0);
    const bool normalises = n - k > minorsCutoff && k + 1 < n;
    if (normalises && kind == EntryKind::ModularNumbers && CompositeModulus() &&
        !IsUnit(*t.At(pivot.row, pivot.column))) {
      pivot = UnitPivot(t, k);
      if (!pivot.found) {
        QuolyMult(*det, *det, *TrailingWordDeterminant(t, k));
        break;
      }
    }
    negate ^= PivotToDiagonal(t, k, pivot);
    if (n - k <= minorsCutoff) {
      progress.Note(" Finish by minors, rank ", n - k);
      QuolyMult(*det, *det, *TrailingMinors(t, k));
      break;
    }
    const Quoly& p = *t.At(k, k);
    QuolyMult(*det, *det, p);
    if (k == n - 1) break;
    NormaliseRow(t, k, p);
    for (int64_t i = k + 1; i < n; ++i) {
      CheckInterrupt();
      const Quoly& v = *t.At(i, k);
      if (!QuolyIsZero(v)) SubtractRowMultiple(t, i, k, v);
    }
  }
  if (negate) QuolyNegate(*det);
  return det;
}

bool StandardInverse(Quoly** table, int64_t n, EntryKind kind) {
  const Table t{table, n};
  MethodProgress progress("Standard G.E. method, rank ", n);
  OperationLog rowLog, columnLog;
  for (int64_t k = 0; k < n; ++k) {
    progress.Step(k + 1);
    const Pivot pivot = FindPivot(t, k, PivotWidth(static_cast<int>(kind), false, k, n));
    if (!pivot.found) return false;
    if (pivot.row != k) {
      SwapRows(t, k, pivot.row);
      rowLog.push_back({k, pivot.row, Value()});
    }
    if (pivot.column != k) {
      SwapColumns(t, k, pivot.column);
      columnLog.push_back({k, pivot.column, Value()});
    }
    // The pivot moves into the log, and the row is divided by it.
    Value p(std::exchange(t.At(k, k), NewIntegerValue(1)));
    bool isMinusOne = false;
    if (!p->isNumber || !NumIsUnit(*p->numerator.number, isMinusOne) || isMinusOne) {
      NormaliseRow(t, k, *p);
      rowLog.push_back({k, k, std::move(p)});
    }
    for (int64_t i = k + 1; i < n; ++i) {
      CheckInterrupt();
      if (QuolyIsZero(*t.At(i, k))) continue;
      Value v(std::exchange(t.At(i, k), NewIntegerValue(0)));
      SubtractRowMultiple(t, i, k, *v);
      rowLog.push_back({i, k, std::move(v)});
    }
  }
  progress.Note(" Now inverting upper triangular matrix, rank ", n);
  InvertUnitUpper(t);
  progress.Note("Restoring row and column ops. ", -1);
  ReplayOnColumns(t, rowLog);
  ReplayOnRows(t, columnLog);
  return true;
}

}  // namespace zandrel
