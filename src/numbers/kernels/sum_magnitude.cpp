// Comparison, addition and subtraction of magnitudes with an explicit carry or borrow.
//
// Contract: digits in [0, 2^28); the output r has na digits and is a, b, or disjoint from both.
// A 32-bit digit sum of two digits and a carry stays below 2^29, so the carry is bit 28.
#include "numbers/kernels/kernels.h"

namespace zandrel {

int CompareMagnitudes(const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  if (na != nb) return na < nb ? -1 : 1;
  for (int32_t i = na - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

int32_t AddMagnitudes(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  assert(na >= nb && SameOrDisjoint(r, na, a, na) && SameOrDisjoint(r, na, b, nb));
  int32_t carry = 0;
  int32_t i = 0;
  for (; i < nb; ++i) {
    const int32_t sum = a[i] + b[i] + carry;
    r[i] = sum & kDigitMask;
    carry = sum >> kDigitBits;
  }
  for (; i < na && carry != 0; ++i) {
    const int32_t sum = a[i] + carry;
    r[i] = sum & kDigitMask;
    carry = sum >> kDigitBits;
  }
  if (r != a) {
    for (; i < na; ++i) r[i] = a[i];
  }
  return carry;
}

int32_t SubMagnitudes(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  assert(na >= nb && SameOrDisjoint(r, na, a, na) && SameOrDisjoint(r, na, b, nb));
  int32_t borrow = 0;
  int32_t i = 0;
  for (; i < nb; ++i) {
    const int32_t difference = a[i] - b[i] - borrow;
    r[i] = difference & kDigitMask;
    borrow = static_cast<int32_t>(static_cast<uint32_t>(difference) >> 31);  // the sign bit
  }
  for (; i < na && borrow != 0; ++i) {
    const int32_t difference = a[i] - borrow;
    r[i] = difference & kDigitMask;
    borrow = static_cast<int32_t>(static_cast<uint32_t>(difference) >> 31);
  }
  if (r != a) {
    for (; i < na; ++i) r[i] = a[i];
  }
  return borrow;
}

}  // namespace zandrel
