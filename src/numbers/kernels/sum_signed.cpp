// Sum of two signed-digit vectors: r := a + sign_b * b in base `base`.
//
// Contract: a and b are in signed-digit form (all non-zero digits of a vector carry its sign,
// |digit| < base, top digit non-zero unless the vector is the single digit 0); r has room for
// max(na, nb) + 1 digits and is a, b, or disjoint from both. The result is in the same form.
//
// Method: the sign s of the result is found first, from the longer operand or, for equal
// lengths, from the first non-zero aligned sum scanning down from the top. Then one pass from
// the bottom brings every digit into [0, base) after multiplication by s. That pass needs a
// single correction per digit: the true value times s is non-negative, so at most one of the
// two aligned digits can have the sign -s (both having it would make the sum's sign -s), hence
// s * (a_i + sign_b * b_i) + carry lies in [-base, 2 * base - 1].
#include <algorithm>

#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

int32_t SignOf(int32_t x) { return (x > 0) - (x < 0); }

// Sign of a + sign_b * b; 0 when the sum is zero.
int32_t SumSign(const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t signB) {
  if (na > nb) return SignOf(a[na - 1]);
  if (nb > na) return signB * SignOf(b[nb - 1]);
  for (int32_t i = na - 1; i >= 0; --i) {
    const int32_t sum = a[i] + signB * b[i];
    if (sum != 0) return SignOf(sum);
  }
  return 0;
}

}  // namespace

int32_t SignedSum(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t signB,
                  int32_t base) {
  const int32_t n = std::max(na, nb);
  assert(SameOrDisjoint(r, n + 1, a, na) && SameOrDisjoint(r, n + 1, b, nb));
  assert(signB == 1 || signB == -1);
  const int32_t sign = SumSign(a, na, b, nb, signB);
  if (sign == 0) {
    r[0] = 0;
    return 1;
  }
  int32_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t sum = (i < na ? a[i] : 0) + signB * (i < nb ? b[i] : 0);
    int32_t u = sign * sum + carry;
    carry = 0;
    if (u < 0) {
      u += base;
      carry = -1;
    } else if (u >= base) {
      u -= base;
      carry = 1;
    }
    r[i] = sign * u;
  }
  assert(carry >= 0);
  if (carry != 0) {
    r[n] = sign;
    return n + 1;
  }
  return TrimmedLength(r, n);
}

}  // namespace zandrel
