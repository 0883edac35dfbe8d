// Binary gcd of two positive machine integers.
//
// The common factors of two are set aside (k of them) and the rest removed from each operand;
// then the difference of the two odd values, freed of its factors of two, replaces the larger
// one. The difference is even and the gcd of odd numbers is odd, so dropping its twos keeps the
// gcd; the process ends when the difference is 0 (gcd = y) or 1 (gcd = 1), and the gcd is
// multiplied back by 2^k.
#include <bit>

#include "numbers/kernels/kernels.h"

namespace zandrel {

uint32_t WordGcd(uint32_t x, uint32_t y) {
  assert(x > 0 && y > 0);
  uint32_t u = x;
  uint32_t v = y;
  const int commonTwos = std::countr_zero(u | v);
  const uint32_t powerOfTwo = LowBitMask[commonTwos] + 1;
  u >>= std::countr_zero(u);
  v >>= std::countr_zero(v);
  for (;;) {
    uint32_t difference = u > v ? u - v : v - u;
    if (difference == 0) return v * powerOfTwo;
    difference >>= std::countr_zero(difference);
    if (difference == 1) return powerOfTwo;
    (u > v ? u : v) = difference;
  }
}

}  // namespace zandrel
