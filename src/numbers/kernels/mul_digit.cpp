// Multiplication of a magnitude by one digit: r := a * d, 0 <= d < 2^28.
//
// Contract: r has room for n + 1 digits and is a or disjoint from a. Each 64-bit step
// d * a_i + carry stays below 2^56 + 2^28, so the carry is the product's bits 28 and up.
#include "numbers/kernels/kernels.h"

namespace zandrel {

int32_t MulDigit(int32_t* r, const int32_t* a, int32_t n, int32_t d) {
  assert(d >= 0 && d < kDigitBase && SameOrDisjoint(r, n + 1, a, n));
  if (d == 0) {
    r[0] = 0;
    return 1;
  }
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t product = uint64_t(uint32_t(a[i])) * uint32_t(d) + carry;
    r[i] = static_cast<int32_t>(product & kDigitMask);
    carry = product >> kDigitBits;
  }
  r[n] = static_cast<int32_t>(carry);
  return TrimmedLength(r, n + 1);
}

}  // namespace zandrel
