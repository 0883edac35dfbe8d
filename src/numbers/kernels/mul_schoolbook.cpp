// Schoolbook multiplication of magnitudes: r[0..na+nb) := a * b.
//
// Contract: as MulMagnitudes; `scratch` holds 2 * (na + nb) + 4 digits and starts on an 8-byte
// boundary.
//
// A short operand (at most SchoolbookColumnsCutoff digits) and the other are packed into limbs,
// pairs of digits, and multiplied column by column: a quarter of the products, each column sum
// in a 128-bit register. Otherwise the rows x_i * y are added into 64-bit column sums without
// carrying, which lets the compiler vectorise the inner loop. A product of two digits is below 2^56, so a column that starts below
// 2^28 can take 256 products before it could pass 2^64; the columns are therefore brought back
// to digits after every 256 rows, and once at the end.
#include <algorithm>
#include <cstring>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"

namespace zandrel {

namespace {

constexpr int32_t kRowsPerFold = 256;

// Carries the columns [from, to) into digits; the last carry goes into column `to`, or must be
// zero when `to` is the end.
void FoldColumns(uint64_t* columns, int32_t from, int32_t to, int32_t end) {
  uint64_t carry = 0;
  for (int32_t k = from; k < to; ++k) {
    const uint64_t sum = columns[k] + carry;
    columns[k] = sum & kDigitMask;
    carry = sum >> kDigitBits;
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

// Short x: x and y as limbs (pairs of digits), multiplied column by column.
void MulShortByColumns(int32_t* r, const int32_t* x, int32_t nx, const int32_t* y, int32_t ny, int32_t* scratch) {
  int64_t* pairsOfX = reinterpret_cast<int64_t*>(scratch);
  int64_t* pairsOfY = pairsOfX + (nx + 1) / 2;
  int64_t* product = pairsOfY + (ny + 1) / 2;
  PackDigitPairs(pairsOfX, x, nx);
  PackDigitPairs(pairsOfY, y, ny);
  MulLimbsByColumns(product, pairsOfX, (nx + 1) / 2, pairsOfY, (ny + 1) / 2);
  UnpackDigitPairs(r, product, nx + ny);
}

}  // namespace

// A column holds at most min(na, nb) < 2^15 products below 2^112 and a carry below 2^71, well
// inside 128 bits.
void MulLimbsByColumns(int64_t* r, const int64_t* a, int32_t na, const int64_t* b, int32_t nb) {
  assert(std::min(na, nb) < (1 << 15));
  UInt128 carry = 0;
  for (int32_t k = 0; k < na + nb - 1; ++k) {
    const int32_t first = k < nb ? 0 : k - nb + 1;
    const int32_t last = k < na ? k : na - 1;
    UInt128 column = carry;
    for (int32_t i = first; i <= last; ++i) column += UInt128(uint64_t(a[i])) * uint64_t(b[k - i]);
    r[k] = static_cast<int64_t>(static_cast<uint64_t>(column) & kLimbMask);
    carry = column >> kLimbBits;
  }
  r[na + nb - 1] = static_cast<int64_t>(carry);
}

void MulSchoolbook(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  assert(SameOrDisjoint(r, na + nb, a, na) && r != a && SameOrDisjoint(r, na + nb, b, nb) && r != b);
  assert(reinterpret_cast<uintptr_t>(scratch) % alignof(uint64_t) == 0);
  // Rows run over the shorter operand so the vectorised inner loop is the long one.
  const int32_t* x = na <= nb ? a : b;
  const int32_t* y = na <= nb ? b : a;
  const int32_t nx = std::min(na, nb);
  const int32_t ny = std::max(na, nb);
  if (nx <= SchoolbookColumnsCutoff) {
    MulShortByColumns(r, x, nx, y, ny, scratch);
    return;
  }
  const int32_t end = nx + ny;
  uint64_t* columns = reinterpret_cast<uint64_t*>(scratch);
  std::memset(columns, 0, sizeof(uint64_t) * end);
  for (int32_t first = 0; first < nx; first += kRowsPerFold) {
    const int32_t last = std::min(nx, first + kRowsPerFold);
    for (int32_t i = first; i < last; ++i) AddRow(columns + i, uint32_t(x[i]), y, ny);
    FoldColumns(columns, first, last + ny, end);
  }
  for (int32_t k = 0; k < end; ++k) r[k] = static_cast<int32_t>(columns[k]);
}

}  // namespace zandrel
