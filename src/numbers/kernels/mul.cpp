// The multiplication dispatcher: Karatsuba for balanced operands of at least
// KaratsubaMinLength<R>() limbs (in base 2^28: more than MulCutoff digits), schoolbook otherwise.
#include <algorithm>
#include <bit>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"

namespace zandrel {

template <class R>
bool UsesKaratsuba(int32_t na, int32_t nb) {
  constexpr int32_t kMinLength = KaratsubaMinLength<R>();
  return na >= kMinLength && nb >= kMinLength && na < 2 * nb && nb < 2 * na;
}

// Every method's need is covered by the larger of the two; the schoolbook needs 2(na + nb) + 4.
// Karatsuba's need only grows with the lengths, so its figure also covers the shorter products
// of its recursion.
template <>
int64_t MulScratchDigits<BinaryDigits>(int32_t na, int32_t nb) {
  return std::max<int64_t>(2 * (int64_t{na} + nb) + 4, KaratsubaScratchDigits(na, nb));
}

// With n = max(na, nb): the schoolbook needs 2(na + nb) <= 4n groups of columns; a Karatsuba
// level needs at most 2n + 12 for its two sums and middle product and recurses on operands of
// at most n/2 + 2 groups, so S(n) = 6n + 64 * bit_width(n) covers the whole tree.
template <>
int64_t MulScratchDigits<DecimalGroups>(int32_t na, int32_t nb) {
  const int64_t n = std::max(na, nb);
  return 6 * n + 64 * std::bit_width(static_cast<uint64_t>(n));
}

template <class R>
void MulMagnitudes(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb, Limb<R>* scratch) {
  if (UsesKaratsuba<R>(na, nb)) {
    MulKaratsuba<R>(r, a, na, b, nb, scratch);
  } else {
    MulSchoolbook<R>(r, a, na, b, nb, scratch);
  }
}

template bool UsesKaratsuba<BinaryDigits>(int32_t, int32_t);
template bool UsesKaratsuba<BinaryPairs>(int32_t, int32_t);
template bool UsesKaratsuba<DecimalGroups>(int32_t, int32_t);
template void MulMagnitudes<BinaryDigits>(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t, int32_t*);
template void MulMagnitudes<BinaryPairs>(int64_t*, const int64_t*, int32_t, const int64_t*, int32_t, int64_t*);
template void MulMagnitudes<DecimalGroups>(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t, int32_t*);

}  // namespace zandrel
