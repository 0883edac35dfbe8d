// Sums, differences and products of decimal group vectors (base 10^8), and the dispatcher that
// chooses between the schoolbook and Karatsuba products.
//
// Contract: as in decimal_kernels.h. A sum of two groups and a carry stays below 2 * 10^8 < 2^31,
// so 32-bit arithmetic with one comparison per group suffices; the carry is applied by
// arithmetic rather than a branch, since carries are unpredictable.
#include <algorithm>
#include <bit>
#include <cassert>

#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/kernels.h"

namespace zandrel {

int32_t AddGroups(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  assert(na >= nb && SameOrDisjoint(r, na, a, na) && SameOrDisjoint(r, na, b, nb));
  int32_t carry = 0;
  int32_t i = 0;
  for (; i < nb; ++i) {
    const int32_t sum = a[i] + b[i] + carry;
    carry = sum >= kGroupBase;
    r[i] = sum - kGroupBase * carry;
  }
  for (; i < na && carry != 0; ++i) {
    const int32_t sum = a[i] + 1;
    carry = sum == kGroupBase;
    r[i] = carry != 0 ? 0 : sum;
  }
  if (r != a) std::copy(a + i, a + na, r + i);
  return carry;
}

int32_t SubGroups(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  assert(na >= nb && SameOrDisjoint(r, na, a, na) && SameOrDisjoint(r, na, b, nb));
  int32_t borrow = 0;
  int32_t i = 0;
  for (; i < nb; ++i) {
    const int32_t difference = a[i] - b[i] - borrow;
    borrow = difference < 0;
    r[i] = difference + kGroupBase * borrow;
  }
  for (; i < na && borrow != 0; ++i) {
    borrow = a[i] == 0;
    r[i] = borrow != 0 ? kGroupBase - 1 : a[i] - 1;
  }
  if (r != a) std::copy(a + i, a + na, r + i);
  return borrow;
}

// Each step d * a_i + carry < 2^31 * 10^8 + 2^31 stays far below 2^64; the final carry is below
// 2^31 and so takes at most two groups.
int32_t MulGroupsWord(int32_t* r, const int32_t* a, int32_t n, uint32_t d) {
  assert(d < 0x80000000u && SameOrDisjoint(r, n + 2, a, n));
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t product = uint64_t(uint32_t(a[i])) * d + carry;
    r[i] = static_cast<int32_t>(product % kGroupBase);
    carry = product / kGroupBase;
  }
  r[n] = static_cast<int32_t>(carry % kGroupBase);
  r[n + 1] = static_cast<int32_t>(carry / kGroupBase);
  return TrimmedLength(r, n + 2);
}

bool UsesDecimalKaratsuba(int32_t na, int32_t nb) {
  return na >= DecimalMulCutoff && nb >= DecimalMulCutoff && na < 2 * nb && nb < 2 * na;
}

// With n = max(na, nb): the schoolbook needs 2(na + nb) <= 4n digits of columns; a Karatsuba
// level needs at most 2n + 12 for its two sums and middle product and recurses on operands of
// at most n/2 + 2 groups, so S(n) = 6n + 64 * bit_width(n) covers the whole tree.
int64_t MulGroupsScratch(int32_t na, int32_t nb) {
  const int64_t n = std::max(na, nb);
  return 6 * n + 64 * std::bit_width(static_cast<uint64_t>(n));
}

void MulGroups(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  if (UsesDecimalKaratsuba(na, nb)) {
    MulGroupsKaratsuba(r, a, na, b, nb, scratch);
  } else {
    MulGroupsSchoolbook(r, a, na, b, nb, scratch);
  }
}

}  // namespace zandrel
