// The multiplication dispatcher: Karatsuba for balanced operands above MulCutoff digits,
// schoolbook otherwise.
#include <algorithm>
#include <bit>

#include "numbers/kernels.h"
#include "numbers/thresholds.h"

namespace zandrel {

bool UsesKaratsuba(int32_t na, int32_t nb) {
  return na > MulCutoff && nb > MulCutoff && na < 2 * nb && nb < 2 * na;
}

// One bound for both methods, in terms of n = max(na, nb): the schoolbook needs 2(na + nb) <= 4n;
// a Karatsuba level needs at most 2n + 10 for its sums and middle product and recurses on
// operands of at most n/2 + 1 digits, so S(n) = 6n + 64 * bit_width(n) covers the whole tree.
int64_t MulScratchDigits(int32_t na, int32_t nb) {
  const int64_t n = std::max(na, nb);
  return 6 * n + 64 * std::bit_width(static_cast<uint64_t>(n));
}

void MulMagnitudes(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  if (UsesKaratsuba(na, nb)) {
    MulKaratsuba(r, a, na, b, nb, scratch);
  } else {
    MulSchoolbook(r, a, na, b, nb, scratch);
  }
}

}  // namespace zandrel
