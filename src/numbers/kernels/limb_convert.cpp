// Conversion between base-2^28 digits and 64-bit limbs, the operand form of GMP's low level.
//
// Digit i holds bits [28 i, 28 i + 28) of the magnitude. Sixteen digits fill exactly seven
// limbs, so the conversion runs block by block with shifts fixed at compile time (unrolled, so
// that a block's limbs stay in registers); the last block may be partial, and then only the
// digits and limbs that exist are read and written.
#include <algorithm>

#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

constexpr int32_t kBlockDigits = 16;
constexpr int32_t kBlockLimbs = 7;
static_assert(kBlockDigits * kDigitBits == kBlockLimbs * 64);

// limbs[0..LimbsForDigits(digits)) := the magnitudes of d[0..digits), digits <= 16, whose signs
// `signMask` (0 or -1) flips.
template <bool kWhole>
inline void PackBlock(uint64_t* limbs, const int32_t* d, int32_t digits, int32_t signMask) {
  uint64_t out[kBlockLimbs] = {};
#pragma GCC unroll 16
  for (int32_t j = 0; j < kBlockDigits; ++j) {
    if (!kWhole && j >= digits) break;
    const uint64_t digit = static_cast<uint32_t>((d[j] ^ signMask) - signMask);
    const int32_t bit = kDigitBits * j;
    out[bit / 64] |= digit << (bit % 64);
    if (bit % 64 > 64 - kDigitBits) out[bit / 64 + 1] |= digit >> (64 - bit % 64);
  }
  const int64_t used = kWhole ? kBlockLimbs : LimbsForDigits(digits);
#pragma GCC unroll 7
  for (int32_t k = 0; k < kBlockLimbs; ++k) {
    if (kWhole || k < used) limbs[k] = out[k];
  }
}

// d[0..digits) := sign times the first `digits` (<= 16) digits held in limbs[0..limbCount),
// the limbs beyond limbCount (< 7) reading as zero.
template <bool kWhole>
inline void UnpackBlock(int32_t* d, int32_t digits, const uint64_t* limbs, int32_t limbCount, int32_t sign) {
  uint64_t in[kBlockLimbs];
#pragma GCC unroll 7
  for (int32_t k = 0; k < kBlockLimbs; ++k) in[k] = kWhole || k < limbCount ? limbs[k] : 0;
#pragma GCC unroll 16
  for (int32_t j = 0; j < kBlockDigits; ++j) {
    if (!kWhole && j >= digits) break;
    const int32_t bit = kDigitBits * j;
    uint64_t digit = in[bit / 64] >> (bit % 64);
    if (bit % 64 > 64 - kDigitBits) digit |= in[bit / 64 + 1] << (64 - bit % 64);
    d[j] = sign * static_cast<int32_t>(digit & kDigitMask);
  }
}

}  // namespace

int32_t DigitsToLimbs(uint64_t* limbs, const int32_t* d, int32_t n) {
  assert(n >= 1);
  // Every digit carries the sign of the top one: flipping with that sign's mask gives |digit|.
  const int32_t signMask = d[n - 1] >> 31;
  const int32_t blocks = n / kBlockDigits;
  for (int32_t b = 0; b < blocks; ++b) {
    PackBlock<true>(limbs + kBlockLimbs * b, d + kBlockDigits * b, kBlockDigits, signMask);
  }
  if (const int32_t rest = n - kBlockDigits * blocks; rest > 0) {
    PackBlock<false>(limbs + kBlockLimbs * blocks, d + kBlockDigits * blocks, rest, signMask);
  }
  auto count = static_cast<int32_t>(LimbsForDigits(n));
  while (count > 1 && limbs[count - 1] == 0) --count;
  return count;
}

void LimbsToDigits(int32_t* d, int32_t count, const uint64_t* limbs, int32_t nl, int32_t sign) {
  assert(sign == 1 || sign == -1);
  // Whole blocks while both the digits wanted and the limbs present cover them.
  const int32_t blocks = std::min(count / kBlockDigits, nl / kBlockLimbs);
  for (int32_t b = 0; b < blocks; ++b) {
    UnpackBlock<true>(d + kBlockDigits * b, kBlockDigits, limbs + kBlockLimbs * b, kBlockLimbs, sign);
  }
  for (int32_t b = blocks; kBlockDigits * b < count; ++b) {
    const int32_t digits = std::min(kBlockDigits, count - kBlockDigits * b);
    const int32_t limbCount = std::clamp(nl - kBlockLimbs * b, 0, kBlockLimbs);
    UnpackBlock<false>(d + kBlockDigits * b, digits, limbs + kBlockLimbs * b, limbCount, sign);
  }
}

}  // namespace zandrel
