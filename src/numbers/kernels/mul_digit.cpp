// Multiplication of a magnitude by one word: r := a * d, 0 <= d < 2^31.
//
// Contract: r has room for n + 1 limbs when d < B and n + 2 otherwise (for both radixes in use
// B^2 > 2^31), and is a or disjoint from a. Each 64-bit step d * a_i + carry stays below
// 2^31 * B + 2^31, far below 2^64; the carry is then below d, so it takes at most two limbs.
#include "numbers/kernels/kernels.h"

namespace zandrel {

template <class R>
int32_t MulDigit(Limb<R>* r, const Limb<R>* a, int32_t n, uint32_t d) {
  assert(d < 0x80000000u && SameOrDisjoint(r, n + (d < uint32_t(R::kBase) ? 1 : 2), a, n));
  typename R::Wide carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const typename R::Wide product = typename R::Wide(typename R::Unsigned(a[i])) * d + carry;
    r[i] = static_cast<Limb<R>>(product % R::kBase);
    carry = product / R::kBase;
  }
  int32_t count = n;
  for (; carry != 0; carry /= R::kBase) r[count++] = static_cast<Limb<R>>(carry % R::kBase);
  return TrimmedLength(r, count);
}

template int32_t MulDigit<BinaryDigits>(int32_t*, const int32_t*, int32_t, uint32_t);
template int32_t MulDigit<DecimalGroups>(int32_t*, const int32_t*, int32_t, uint32_t);

}  // namespace zandrel
