// Schoolbook multiplication of decimal group vectors: r[0..na+nb) := a * b in base 10^8.
//
// Contract: as MulGroups; `scratch` holds 2 * (na + nb) digits, used as na + nb unsigned 64-bit
// column sums, and starts on an 8-byte boundary.
//
// The rows x_i * y go into 64-bit columns without carrying, so the inner loop vectorises. A
// product of two groups is below 10^16, and a column that starts below 2 * 10^8 can take 1024
// of them (about 1.0 * 10^19 < 2^64 = 1.8 * 10^19) before it must be carried; the columns are
// therefore brought back to groups after every 1024 rows, and once at the end.
#include <algorithm>
#include <cstring>

#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

constexpr int32_t kRowsPerFold = 1024;

// Carries the columns [from, to) into groups; the last carry goes into column `to`, or must be
// zero when `to` is the end.
void FoldColumns(uint64_t* columns, int32_t from, int32_t to, int32_t end) {
  uint64_t carry = 0;
  for (int32_t k = from; k < to; ++k) {
    const uint64_t sum = columns[k] + carry;
    columns[k] = sum % kGroupBase;
    carry = sum / kGroupBase;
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

}  // namespace

void MulGroupsSchoolbook(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb,
                         int32_t* scratch) {
  assert(SameOrDisjoint(r, na + nb, a, na) && r != a && SameOrDisjoint(r, na + nb, b, nb) && r != b);
  assert(reinterpret_cast<uintptr_t>(scratch) % alignof(uint64_t) == 0);
  // Rows run over the shorter operand so the vectorised inner loop is the long one.
  const int32_t* x = na <= nb ? a : b;
  const int32_t* y = na <= nb ? b : a;
  const int32_t nx = std::min(na, nb);
  const int32_t ny = std::max(na, nb);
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
