// Conversion between base-2^28 digits and 64-bit limbs, the operand form of GMP's low level.
//
// Digit i holds bits [28 i, 28 i + 28) of the magnitude. Sixteen digits fill exactly seven
// limbs, so whole blocks convert with shifts fixed at compile time (unrolled, no branches); the
// rest streams through a 64-bit accumulator.
#include <algorithm>

#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

constexpr int32_t kBlockDigits = 16;
constexpr int32_t kBlockLimbs = 7;
static_assert(kBlockDigits * kDigitBits == kBlockLimbs * 64);

// limbs[0..7) := the 16 digit magnitudes d[0..16), whose signs `signMask` (0 or -1) flips.
inline void PackBlock(uint64_t* limbs, const int32_t* d, int32_t signMask) {
  uint64_t out[kBlockLimbs] = {};
#pragma GCC unroll 16
  for (int32_t j = 0; j < kBlockDigits; ++j) {
    const uint64_t digit = static_cast<uint32_t>((d[j] ^ signMask) - signMask);
    const int32_t bit = kDigitBits * j;
    out[bit / 64] |= digit << (bit % 64);
    if (bit % 64 > 64 - kDigitBits) out[bit / 64 + 1] |= digit >> (64 - bit % 64);
  }
  for (int32_t k = 0; k < kBlockLimbs; ++k) limbs[k] = out[k];
}

// d[0..16) := sign times the 16 digits held in limbs[0..7).
inline void UnpackBlock(int32_t* d, const uint64_t* limbs, int32_t sign) {
#pragma GCC unroll 16
  for (int32_t j = 0; j < kBlockDigits; ++j) {
    const int32_t bit = kDigitBits * j;
    uint64_t digit = limbs[bit / 64] >> (bit % 64);
    if (bit % 64 > 64 - kDigitBits) digit |= limbs[bit / 64 + 1] << (64 - bit % 64);
    d[j] = sign * static_cast<int32_t>(digit & kDigitMask);
  }
}

}  // namespace

int32_t DigitsToLimbs(uint64_t* limbs, const int32_t* d, int32_t n) {
  assert(n >= 1);
  // Every digit carries the sign of the top one: flipping with that sign's mask gives |digit|.
  const int32_t signMask = d[n - 1] >> 31;
  const int32_t blocks = n / kBlockDigits;
  for (int32_t b = 0; b < blocks; ++b) PackBlock(limbs + kBlockLimbs * b, d + kBlockDigits * b, signMask);
  uint64_t pending = 0;  // the low `bits` bits of the next limb
  int32_t bits = 0;
  int32_t count = kBlockLimbs * blocks;
  for (int32_t i = kBlockDigits * blocks; i < n; ++i) {
    const uint64_t digit = static_cast<uint32_t>((d[i] ^ signMask) - signMask);
    pending |= digit << bits;
    bits += kDigitBits;
    if (bits >= 64) {
      limbs[count++] = pending;
      bits -= 64;
      pending = digit >> (kDigitBits - bits);  // the digit's bits that did not fit
    }
  }
  if (bits > 0) limbs[count++] = pending;
  while (count > 1 && limbs[count - 1] == 0) --count;
  return count;
}

void LimbsToDigits(int32_t* d, int32_t count, const uint64_t* limbs, int32_t nl, int32_t sign) {
  assert(sign == 1 || sign == -1);
  // Whole blocks while both the digits wanted and the limbs present cover them.
  const int32_t blocks = std::min(count / kBlockDigits, nl / kBlockLimbs);
  for (int32_t b = 0; b < blocks; ++b) UnpackBlock(d + kBlockDigits * b, limbs + kBlockLimbs * b, sign);
  uint64_t pending = 0;  // the bits of the current limb not yet used, `bits` of them
  int32_t bits = 0;
  int32_t next = kBlockLimbs * blocks;
  for (int32_t i = kBlockDigits * blocks; i < count; ++i) {
    uint64_t digit;
    if (bits >= kDigitBits) {
      digit = pending & kDigitMask;
      pending >>= kDigitBits;
      bits -= kDigitBits;
    } else {
      const uint64_t limb = next < nl ? limbs[next++] : 0;
      digit = (pending | limb << bits) & kDigitMask;
      pending = limb >> (kDigitBits - bits);
      bits += 64 - kDigitBits;
    }
    d[i] = sign * static_cast<int32_t>(digit);
  }
}

}  // namespace zandrel
