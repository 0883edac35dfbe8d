// The multiplication dispatcher: Karatsuba for balanced operands above MulCutoff digits,
// schoolbook otherwise.
#include <algorithm>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"

namespace zandrel {

bool UsesKaratsuba(int32_t na, int32_t nb) {
  return na > MulCutoff && nb > MulCutoff && na < 2 * nb && nb < 2 * na;
}

// Every method's need is covered by the larger of the two; the schoolbook needs 2(na + nb) + 4.
// Karatsuba's need only grows with the lengths, so its figure also covers the shorter products
// of its recursion.
int64_t MulScratchDigits(int32_t na, int32_t nb) {
  return std::max<int64_t>(2 * (int64_t{na} + nb) + 4, KaratsubaScratchDigits(na, nb));
}

void MulMagnitudes(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  if (UsesKaratsuba(na, nb)) {
    MulKaratsuba(r, a, na, b, nb, scratch);
  } else {
    MulSchoolbook(r, a, na, b, nb, scratch);
  }
}

}  // namespace zandrel
