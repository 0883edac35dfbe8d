#include "linalg/division_free.h"

#include <vector>

#include "core/interrupt.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

// Berkowitz's method builds the characteristic polynomial det(t I - A) = sum c[k] t^(n-k) of
// the leading r x r blocks for r = 1..n. With the block of r + 1 rows split as [[M, R], [S, a]],
// the coefficients of the larger block are the product of the lower triangular Toeplitz matrix
// whose first column is (1, -a, -S R, -S M R, ..., -S M^(r-1) R) by those of M.

const Quoly& Entry(Quoly* const* table, int64_t n, int64_t i, int64_t j) { return *table[i + j * n]; }

// The sum of table[first + k * step] * b[k] over k: a row of the table (step n) times b.
Value DotProduct(Quoly* const* table, int64_t first, int64_t step, const std::vector<Value>& b) {
  Value sum = IntegerValue(0);
  Value term = IntegerValue(0);
  for (size_t k = 0; k < b.size(); ++k) {
    QuolyMult(*term, *table[first + static_cast<int64_t>(k) * step], *b[k]);
    QuolyAdd(*sum, *term);
  }
  return sum;
}

// The first column of the Toeplitz matrix for the block of r + 1 rows.
std::vector<Value> ToeplitzColumn(Quoly* const* table, int64_t n, int64_t r) {
  std::vector<Value> column;
  column.push_back(IntegerValue(1));
  column.push_back(Value(CopyValue(Entry(table, n, r, r))));
  QuolyNegate(*column.back());
  std::vector<Value> v;  // M^k R
  for (int64_t i = 0; i < r; ++i) v.emplace_back(CopyValue(Entry(table, n, i, r)));
  for (int64_t k = 0; k < r; ++k) {
    column.push_back(DotProduct(table, r, n, v));  // S M^k R, S being row r
    QuolyNegate(*column.back());
    if (k + 1 == r) break;
    std::vector<Value> next;
    for (int64_t i = 0; i < r; ++i) next.push_back(DotProduct(table, i, n, v));  // row i of M
    v = std::move(next);
    CheckInterrupt();
  }
  return column;
}

}  // namespace

Value DivisionFreeDeterminant(Quoly* const* table, int64_t n) {
  std::vector<Value> c;  // the characteristic polynomial of the leading block so far
  c.push_back(IntegerValue(1));
  Value term = IntegerValue(0);
  for (int64_t r = 0; r < n; ++r) {
    const std::vector<Value> t = ToeplitzColumn(table, n, r);
    std::vector<Value> next;
    for (size_t i = 0; i < c.size() + 1; ++i) {
      Value sum = IntegerValue(0);
      for (size_t j = 0; j <= i && j < c.size(); ++j) {
        QuolyMult(*term, *t[i - j], *c[j]);
        QuolyAdd(*sum, *term);
      }
      next.push_back(std::move(sum));
    }
    c = std::move(next);
  }
  // c[n] = (-1)^n det A.
  Value det = std::move(c.back());
  if (n % 2 == 1) QuolyNegate(*det);
  return det;
}

}  // namespace zandrel
