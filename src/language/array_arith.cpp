// The arithmetic of array operands: sums, products, quotients, joins and powers.
#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "language/array_ops.h"
#include "language/lexer.h"
#include "linalg/determinant.h"
#include "linalg/matrix_product.h"
#include "memory/pools.h"
#include "language/eval.h"
#include "numbers/ring/ground_ring.h"
#include "value/powers.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

bool IsSquare(const ArrayOperand& op) { return op.rows * op.rows == op.elementCount; }

bool SameShape(const ArrayOperand& a, const ArrayOperand& b) {
  return a.rows == b.rows && a.elementCount == b.elementCount;
}

// A copy of `value` handed to an operation that may take over its parts.
Value Copy(const Quoly& value) { return Value(CopyValue(value)); }

// Merges right's rows into left's, entry by entry in column order; sums that vanish are removed.
void AddSparseRows(ArrayOperand& left, ArrayOperand& right, bool subtract) {
  OwnSparseRows(left);
  for (int64_t r = 1; r <= left.rows; ++r) {
    for (const ColmNode* node = SparseRowHead(right.sparse, r); node != nullptr; node = node->next) {
      Value term = Copy(*node->value);
      if (subtract) QuolyNegate(*term);
      AddIntoSparse(left.sparse, r, node->column, std::move(term));
    }
  }
}

void AddArrays(ArrayOperand& left, ArrayOperand& right, bool subtract) {
  if (!SameShape(left, right)) ReportError(39);
  if (left.IsSparse() && right.IsSparse()) return AddSparseRows(left, right, subtract);
  SpreadToDense(left, 43);
  SpreadToDense(right, 43);
  for (int64_t k = 0; k < left.elementCount; ++k) {
    Quoly& a = DenseAt(left, k);
    Quoly& b = DenseAt(right, k);
    if (subtract) {
      QuolySub(a, b);
    } else {
      QuolyAdd(a, b);
    }
  }
}

// The scalar s applied to every element e of the array: e + s, e - s, or s - e when the scalar
// stands on the left. A sparse array becomes dense.
void AddScalar(ArrayOperand& array, const Quoly& s, bool subtract, bool scalarOnLeft) {
  SpreadToDense(array, 250);
  for (int64_t k = 0; k < array.elementCount; ++k) {
    Quoly& e = DenseAt(array, k);
    Value t = Copy(s);
    if (!subtract) {
      QuolyAdd(e, *t);
    } else if (scalarOnLeft) {
      QuolyNegate(e);
      QuolyAdd(e, *t);
    } else {
      QuolySub(e, *t);
    }
  }
}

// The single element of a join operand that is a scalar or an array of one element, taken out.
Quoly* TakeSingle(ArrayOperand& op) {
  if (op.IsScalar()) return op.scalar.release();
  op.elementCount = 0;  // the operand no longer owns it
  return std::exchange(op.table[0], nullptr);
}

// The elements of a dense operand, taken out in storage order.
std::vector<Quoly*> TakeAll(ArrayOperand& op) {
  std::vector<Quoly*> all(op.table, op.table + op.elementCount);
  op.elementCount = 0;
  return all;
}

bool IsSingle(const ArrayOperand& op) { return op.elementCount <= 1; }

// The join's result arranged in storage order, with its number of rows.
struct Arrangement {
  int64_t rows = 0;
  bool oneDimensional = false;
  std::vector<Quoly*> elements;
};

// One element put before (left side) or after the other operand's elements: a row gains a column,
// anything else becomes one column of all its elements.
Arrangement JoinSingle(ArrayOperand& left, ArrayOperand& right) {
  const bool singleOnLeft = IsSingle(left);
  ArrayOperand& other = singleOnLeft ? right : left;
  Arrangement result;
  result.rows = other.rows <= 1 ? 1 : other.elementCount + 1;
  result.oneDimensional = other.rows > 1;
  Quoly* single = TakeSingle(singleOnLeft ? left : right);
  std::vector<Quoly*> rest = other.IsScalar() ? std::vector<Quoly*>{other.scalar.release()} : TakeAll(other);
  if (singleOnLeft) result.elements.push_back(single);
  result.elements.insert(result.elements.end(), rest.begin(), rest.end());
  if (!singleOnLeft) result.elements.push_back(single);
  return result;
}

// Two arrays: below each other when their columns agree, side by side when their rows do.
Arrangement JoinArrays(ArrayOperand& left, ArrayOperand& right) {
  Arrangement result;
  const int64_t columns = left.Columns();
  if (columns == right.Columns()) {
    result.rows = left.rows + right.rows;
    const std::vector<Quoly*> top = TakeAll(left);
    const std::vector<Quoly*> bottom = TakeAll(right);
    for (int64_t j = 0; j < columns; ++j) {
      result.elements.insert(result.elements.end(), top.begin() + j * (result.rows - right.rows),
                             top.begin() + (j + 1) * (result.rows - right.rows));
      result.elements.insert(result.elements.end(), bottom.begin() + j * right.rows,
                             bottom.begin() + (j + 1) * right.rows);
    }
    return result;
  }
  result.rows = left.rows;
  result.elements = TakeAll(left);
  const std::vector<Quoly*> after = TakeAll(right);
  result.elements.insert(result.elements.end(), after.begin(), after.end());
  return result;
}

// Powers by the inner-product method: a := a^n from the highest bit of n down.
void AltPower(ArrayOperand& a, int64_t n);

// to := a copy of the dense operand `from`.
void CopyDense(ArrayOperand& from, ArrayOperand& to) {
  MakeDense(to, from.rows, from.elementCount);
  for (int64_t k = 0; k < from.elementCount; ++k) to.table[k] = CopyValue(DenseAt(from, k));
}

}  // namespace

void AddOperands(ArrayOperand& left, ArrayOperand& right, bool subtract) {
  if (left.IsScalar() && right.IsScalar()) {
    if (subtract) return QuolySub(*left.scalar, *right.scalar);
    return QuolyAdd(*left.scalar, *right.scalar);
  }
  if (!left.IsScalar() && !right.IsScalar()) return AddArrays(left, right, subtract);
  if (right.IsScalar()) return AddScalar(left, *right.scalar, subtract, false);
  AddScalar(right, *left.scalar, subtract, true);
  MoveOperand(left, right);
}

void MultiplyOperands(ArrayOperand& left, ArrayOperand& right) {
  if (left.IsScalar() && right.IsScalar()) return QuolyMult(*left.scalar, *left.scalar, *right.scalar);
  if (!left.IsScalar() && !right.IsScalar()) {
    if (left.Columns() != right.rows) ReportError(39);
    return MatrixProduct(left, right);
  }
  const bool scalarOnLeft = left.IsScalar();
  ArrayOperand& array = scalarOnLeft ? right : left;
  const Quoly& s = scalarOnLeft ? *left.scalar : *right.scalar;
  MapElements(array, [&s](Quoly& e) { QuolyMult(e, e, s); });
  if (scalarOnLeft) MoveOperand(left, right);
}

void DivideOperands(ArrayOperand& left, ArrayOperand& right, const Token& divisor) {
  if (!right.IsScalar()) {
    if (IsSquare(right)) {
      InvertMatrix(right);
      return MultiplyOperands(left, right);
    }
    if (!left.IsScalar()) ReportError(39);
    SpreadToDense(right, 43);
    const Quoly& s = *left.scalar;
    MapElements(right, [&s, &divisor](Quoly& e) {
      if (QuolyIsZero(e)) ReportErrorAt(divisor, 22);
      QuolyDiv(e, s, e);
    });
    return MoveOperand(left, right);
  }
  const Quoly& s = *right.scalar;
  if (QuolyIsZero(s)) {
    ReportErrorOrWarningAt(divisor, 22);  // at a nested level: the quotient is 0
    MapElements(left, [](Quoly& e) { SetValueToInteger(e, 0); });
    return;
  }
  MapElements(left, [&s](Quoly& e) { QuolyDiv(e, e, s); });
}

void JoinOperands(ArrayOperand& left, ArrayOperand& right) {
  if (left.IsSparse() || right.IsSparse()) ReportError(242);
  if (left.IsScalar() && right.IsScalar()) ReportError(113);
  const bool single = IsSingle(left) || IsSingle(right);
  if (!single && left.Columns() != right.Columns() && left.rows != right.rows) ReportError(112);
  const int64_t count = std::max<int64_t>(left.elementCount, 1) + std::max<int64_t>(right.elementCount, 1);
  if (count > kMaxDenseElements) ReportError(111);
  // The result goes to left's table, which is taken before any element changes hands.
  if (left.workArray == 0) left.workArray = BorrowWorkArray();
  Arrangement joined = single ? JoinSingle(left, right) : JoinArrays(left, right);
  Quoly** table = WorkArray(left.workArray);
  std::copy(joined.elements.begin(), joined.elements.end(), table);
  left.ReleaseElements();
  left.table = table;
  left.rows = joined.rows;
  left.elementCount = static_cast<int64_t>(joined.elements.size());
  left.oneDimensional = joined.oneDimensional;
  left.owned = true;
}

void PowerOperand(ArrayOperand& a, const Quoly& exponent, const Token& caret) {
  if (a.IsScalar()) return PowerOperator(exponent, *a.scalar);
  if (!IsSquare(a)) ReportErrorAt(caret, 172);
  int32_t n = 0;
  if (!NumToInt(*exponent.numerator.number, n)) ReportErrorAt(caret, 32);  // a number beyond 32 bits
  MatrixPower(a, n);
}

// ---------------------------------------------------------------------------------------------
// The inner-product method.

namespace {

Value Sum(const Quoly& x, const Quoly& y) {
  Value s = Copy(x);
  Value t = Copy(y);
  QuolyAdd(*s, *t);
  return s;
}

Value Product(const Quoly& x, const Quoly& y) {
  Value p = Copy(x);
  QuolyMult(*p, *p, y);
  return p;
}

// sum over k of f(2k) * f(2k + 1), for the pairs of an inner dimension n.
template <class Entry>
Value PairSum(int64_t n, Entry f) {
  Value sum = IntegerValue(0);
  for (int64_t k = 0; k + 1 < n; k += 2) {
    Value p = Product(f(k), f(k + 1));
    QuolyAdd(*sum, *p);
  }
  return sum;
}

void AltPower(ArrayOperand& a, int64_t n) {
  if (n == 0) return MakeIdentity(a, a.rows, nullptr, false);
  int bit = 62;
  while ((n >> bit) == 0) --bit;
  Operand base;
  CopyDense(a, base);
  for (--bit; bit >= 0; --bit) {
    Operand square;
    CopyDense(a, square);
    AltmultOperands(a, square);
    if ((n >> bit) & 1) AltmultOperands(a, base);
  }
}

}  // namespace

// c(i, j) = sum over k of (a(i, 2k) + b(2k + 1, j)) (a(i, 2k + 1) + b(2k, j)) - row term of i -
// column term of j (+ a(i, n - 1) b(n - 1, j) for an odd n), counted from 0: the row terms
// a(i, 2k) a(i, 2k + 1) and column terms b(2k, j) b(2k + 1, j) are formed once each.
void AltmultOperands(ArrayOperand& a, ArrayOperand& b) {
  if (a.IsScalar() || b.IsScalar()) ReportError(72);
  if (a.IsSparse() || b.IsSparse()) ReportError(242);
  const int64_t rows = a.rows;
  const int64_t n = a.Columns();
  const int64_t columns = b.Columns();
  if (n != b.rows) ReportError(39);
  if (rows * columns > kMaxDenseElements) ReportError(43);
  std::vector<Value> rowTerms;
  for (int64_t i = 0; i < rows; ++i) rowTerms.push_back(PairSum(n, [&](int64_t k) -> Quoly& { return DenseAt(a, i, k); }));
  std::vector<Value> columnTerms;
  for (int64_t j = 0; j < columns; ++j) {
    columnTerms.push_back(PairSum(n, [&](int64_t k) -> Quoly& { return DenseAt(b, k, j); }));
  }
  Operand c;
  Quoly** table = MakeDense(c, rows, rows * columns);
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t j = 0; j < columns; ++j) {
      Value entry = IntegerValue(0);
      for (int64_t k = 0; k + 1 < n; k += 2) {
        Value x = Sum(DenseAt(a, i, k), DenseAt(b, k + 1, j));
        Value y = Sum(DenseAt(a, i, k + 1), DenseAt(b, k, j));
        QuolyMult(*x, *x, *y);
        QuolyAdd(*entry, *x);
      }
      QuolySub(*entry, *Copy(*rowTerms[i]));
      QuolySub(*entry, *Copy(*columnTerms[j]));
      if (n % 2 == 1) QuolyAdd(*entry, *Product(DenseAt(a, i, n - 1), DenseAt(b, n - 1, j)));
      table[i + j * rows] = entry.release();
    }
  }
  MoveOperand(a, c);
}

namespace {

// Whether the polynomial m is monic in its main variable: below the wrappers of the levels it
// does not involve, its first term's coefficient is the constant 1.
bool IsMonic(const Quoly& m) {
  const PolyNode* p = m.numerator.poly;
  while (!p->isNumber && p->exponent == 0 && p->next == nullptr) p = p->coefficient.poly;
  if (p->isNumber || p->exponent <= 0) return false;
  const PolyNode* lead = p->coefficient.poly;
  return lead->isNumber && lead->next == nullptr && NumEqual(*lead->coefficient.number, NumOne);
}

// Every element := element | m.
void ReduceElements(ArrayOperand& a, const Value& m, const Token& at) {
  for (int64_t k = 0; k < a.elementCount; ++k) {
    Value e(std::exchange(a.table[k], nullptr));
    if (e == nullptr) e = IntegerValue(0);
    RemainderValue(e, m, at);
    a.table[k] = e.release();
  }
}

}  // namespace

void MPowermodOperand(ArrayOperand& a, const Quoly& exponent, const Value& m, const Token& at) {
  if (a.IsScalar()) ReportError(72);
  if (a.IsSparse()) ReportError(242);
  if (!IsSquare(a)) ReportError(172);
  int32_t n = 0;
  if (!exponent.isNumber || !NumToInt(*exponent.numerator.number, n)) ReportError(227);
  if (n < 0) ReportError(287);
  if (m->isNumber) {
    if (ModularRing) ReportError(188);
    if (!NumLess(NumZero, *m->numerator.number)) ReportError(288);
  } else if (m->denominator != nullptr || !IsMonic(*m)) {
    ReportError(197);
  }
  for (int64_t k = 0; k < a.elementCount; ++k) {
    const Quoly& e = DenseAt(a, k);
    if (e.denominator != nullptr || e.isRational) ReportError(322);
  }
  if (n == 0) return MakeIdentity(a, a.rows, nullptr, false);
  int bit = 30;
  while ((n >> bit) == 0) --bit;
  ReduceElements(a, m, at);
  Operand base;
  CopyDense(a, base);
  for (--bit; bit >= 0; --bit) {
    Operand square;
    CopyDense(a, square);
    MatrixProduct(a, square);
    ReduceElements(a, m, at);
    if ((n >> bit) & 1) {
      MatrixProduct(a, base);
      ReduceElements(a, m, at);
    }
  }
}

void AltpowerOperand(ArrayOperand& a, int64_t n) {
  if (a.IsScalar()) ReportError(72);
  if (a.IsSparse()) ReportError(242);
  if (!IsSquare(a)) ReportError(172);
  if (n < 0) InvertMatrix(a);
  AltPower(a, n < 0 ? -n : n);
}

}  // namespace zandrel
