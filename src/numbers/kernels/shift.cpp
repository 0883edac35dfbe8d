// Bit shifts of magnitudes by less than one digit.
//
// Contract: digits in [0, 2^28); 0 <= bits < 28; the output is the input or disjoint from it.
// Whole-digit shifts are moves of the vector, done by the callers.
#include <cstring>

#include "numbers/kernels/kernels.h"

namespace zandrel {

int32_t ShiftLeftBits(int32_t* r, const int32_t* a, int32_t n, int32_t bits) {
  assert(bits >= 0 && bits < kDigitBits && SameOrDisjoint(r, n, a, n));
  if (bits == 0) {
    if (r != a) std::memcpy(r, a, sizeof(int32_t) * n);
    return 0;
  }
  const int32_t back = kDigitBits - bits;
  const int32_t out = a[n - 1] >> back;
  // From the top down, so that r may be a.
  for (int32_t i = n - 1; i > 0; --i) {
    r[i] = static_cast<int32_t>(((static_cast<uint32_t>(a[i]) << bits) & kDigitMask) |
                                static_cast<uint32_t>(a[i - 1] >> back));
  }
  r[0] = static_cast<int32_t>((static_cast<uint32_t>(a[0]) << bits) & kDigitMask);
  return out;
}

void ShiftRightBits(int32_t* r, const int32_t* a, int32_t n, int32_t bits) {
  assert(bits >= 0 && bits < kDigitBits && SameOrDisjoint(r, n, a, n));
  if (bits == 0) {
    if (r != a) std::memcpy(r, a, sizeof(int32_t) * n);
    return;
  }
  const int32_t back = kDigitBits - bits;
  // From the bottom up, so that r may be a.
  for (int32_t i = 0; i + 1 < n; ++i) {
    r[i] = static_cast<int32_t>((static_cast<uint32_t>(a[i]) >> bits) |
                                ((static_cast<uint32_t>(a[i + 1]) & LowBitMask[bits]) << back));
  }
  r[n - 1] = a[n - 1] >> bits;
}

}  // namespace zandrel
