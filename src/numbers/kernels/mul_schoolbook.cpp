// Schoolbook multiplication of magnitudes: r[0..na+nb) := a * b.
//
// Contract: as MulSchoolbook in kernels.h; `scratch` holds MulScratchDigits(na, nb) digits and
// starts on an 8-byte boundary.
//
// A short operand (at most SchoolbookColumnsCutoff digits) and the other are packed into limbs,
// pairs of digits, and multiplied column by column: a quarter of the products, each column
// summed in a 128-bit register. Longer products add the rows x_i * y into 64-bit column sums
// without carrying, which lets the compiler vectorise the inner loop; the columns are brought
// back to digits after every RowsPerFold<R>() rows, and once at the end.
#include <algorithm>
#include <cstring>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"

namespace zandrel {

namespace {

// The rows that 64-bit column sums can take between folds: a column starts below 2B and each row
// adds a product of at most (B - 1)^2; the largest power of two that keeps the sum below 2^64
// (256 for base 2^28).
template <class R>
constexpr int32_t RowsPerFold() {
  constexpr UInt128 limit = UInt128{1} << 64;
  constexpr UInt128 product = UInt128(R::kBase - 1) * UInt128(R::kBase - 1);
  static_assert(2 * UInt128(R::kBase) + product < limit, "a row must fit in the column sums");
  int32_t rows = 1;
  while (2 * UInt128(R::kBase) + 2 * rows * product < limit) rows *= 2;
  return rows;
}

// Carries the columns [from, to) into limbs; the last carry goes into column `to`, or must be
// zero when `to` is the end.
template <class R>
void FoldColumns(uint64_t* columns, int32_t from, int32_t to, int32_t end) {
  uint64_t carry = 0;
  for (int32_t k = from; k < to; ++k) {
    const uint64_t sum = columns[k] + carry;
    columns[k] = sum % R::kBase;
    carry = sum / R::kBase;
  }
  if (to < end) {
    columns[to] += carry;
  } else {
    assert(carry == 0);
  }
}

void AddRow(uint64_t* __restrict columns, uint32_t x, const int32_t* __restrict y, int32_t ny) {
  for (int32_t j = 0; j < ny; ++j) columns[j] += uint64_t(x) * uint32_t(y[j]);
}

// Rows of x into 64-bit columns, x the shorter operand.
template <class R>
void MulByRows(int32_t* r, const int32_t* x, int32_t nx, const int32_t* y, int32_t ny, int32_t* scratch) {
  constexpr int32_t kRowsPerFold = RowsPerFold<R>();
  const int32_t end = nx + ny;
  uint64_t* columns = reinterpret_cast<uint64_t*>(scratch);
  std::memset(columns, 0, sizeof(uint64_t) * end);
  for (int32_t first = 0; first < nx; first += kRowsPerFold) {
    const int32_t last = std::min(nx, first + kRowsPerFold);
    for (int32_t i = first; i < last; ++i) AddRow(columns + i, uint32_t(x[i]), y, ny);
    FoldColumns<R>(columns, first, last + ny, end);
  }
  for (int32_t k = 0; k < end; ++k) r[k] = static_cast<int32_t>(columns[k]);
}

// Column by column, each column summed in R::Wide with the carry of the one before. A column
// holds at most min(na, nb) products below B^2 and a carry below 2 min(na, nb) B, so the
// shorter operand must have fewer than max(Wide) / 2B^2 limbs (2^15 for limbs of 56 bits).
template <class R>
void MulByColumns(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb) {
  using Wide = typename R::Wide;
  using Unsigned = typename R::Unsigned;
  assert(Wide(std::min(na, nb)) < Wide(-1) / 2 / (Wide(R::kBase) * Wide(R::kBase)));
  Wide carry = 0;
  for (int32_t k = 0; k < na + nb - 1; ++k) {
    const int32_t first = k < nb ? 0 : k - nb + 1;
    const int32_t last = k < na ? k : na - 1;
    Wide column = carry;
    for (int32_t i = first; i <= last; ++i) column += Wide(Unsigned(a[i])) * Unsigned(b[k - i]);
    r[k] = static_cast<Limb<R>>(column % R::kBase);
    carry = column / R::kBase;
  }
  r[na + nb - 1] = static_cast<Limb<R>>(carry);
}

// limbs[0..(n+1)/2) := the n digits d[0..n) in pairs.
void PackDigitPairs(int64_t* limbs, const int32_t* d, int32_t n) {
  for (int32_t i = 0; i + 1 < n; i += 2) limbs[i / 2] = int64_t(d[i]) | (int64_t(d[i + 1]) << kDigitBits);
  if (n % 2 == 1) limbs[n / 2] = d[n - 1];
}

// d[0..count) := the low `count` digits of the limbs.
void UnpackDigitPairs(int32_t* d, const int64_t* limbs, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    d[i] = static_cast<int32_t>((limbs[i / 2] >> (i % 2 * kDigitBits)) & kDigitMask);
  }
}

// r[0..na+nb) := a * b on pairs of digits; `scratch` holds the pairs of both operands and their
// product.
void MulAsPairs(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  const int32_t la = (na + 1) / 2;
  const int32_t lb = (nb + 1) / 2;
  int64_t* pairsOfA = reinterpret_cast<int64_t*>(scratch);
  int64_t* pairsOfB = pairsOfA + la;
  int64_t* product = pairsOfB + lb;
  PackDigitPairs(pairsOfA, a, na);
  PackDigitPairs(pairsOfB, b, nb);
  MulByColumns<BinaryPairs>(product, pairsOfA, la, pairsOfB, lb);
  UnpackDigitPairs(r, product, na + nb);
}

}  // namespace

void MulSchoolbook(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  assert(SameOrDisjoint(r, na + nb, a, na) && r != a && SameOrDisjoint(r, na + nb, b, nb) && r != b);
  assert(reinterpret_cast<uintptr_t>(scratch) % alignof(uint64_t) == 0);
  // Rows run over the shorter operand so the vectorised inner loop is the long one.
  const int32_t* x = na <= nb ? a : b;
  const int32_t* y = na <= nb ? b : a;
  const int32_t nx = std::min(na, nb);
  const int32_t ny = std::max(na, nb);
  if (nx <= SchoolbookColumnsCutoff) {
    MulAsPairs(r, x, nx, y, ny, scratch);
  } else {
    MulByRows<BinaryDigits>(r, x, nx, y, ny, scratch);
  }
}

}  // namespace zandrel
