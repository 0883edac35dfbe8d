// The Number layer: shifts, square roots and conversion to machine integers.
#include <cassert>
#include <cmath>
#include <cstring>

#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"
#include "numbers/integer/number.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

using namespace number_internal;

namespace {

// n := n * 2^k for n >= 0 in rational form, within n's block when it has room.
void ShiftLeftDigits(Number& n, int64_t k) {
  assert(Sign(n) >= 0);
  if (IsZero(n)) return;
  const int32_t wholeDigits = static_cast<int32_t>(k / kDigitBits);
  const int32_t bits = static_cast<int32_t>(k % kDigitBits);
  const int32_t count = n.count + wholeDigits;
  const DigitBlock block = BlockWithRoom(n, int64_t{count} + 1);
  std::memmove(block.digits + wholeDigits, n.digits, sizeof(int32_t) * n.count);
  std::memset(block.digits, 0, sizeof(int32_t) * wholeDigits);
  block.digits[count] = ShiftLeftBits(block.digits + wholeDigits, block.digits + wholeDigits, n.count, bits);
  Adopt(n, block, count + 1);
}

// sqrt(w) rounded to the nearest integer in double precision (the root of 99 is 10): NumSqrt's
// result for a word and for a one-digit Number.
int32_t RoundedRoot(int32_t w) { return static_cast<int32_t>(std::llround(std::sqrt(double(w)))); }

}  // namespace

void NumShiftRight(int64_t k, Number& n) {
  assert(k >= 0);
  if (WordMode) {
    assert(n.word >= 0);
    n.word = k >= 31 ? 0 : n.word >> k;
    return;
  }
  assert(Sign(n) >= 0);
  const int64_t wholeDigits = k / kDigitBits;
  if (wholeDigits >= n.count) {
    NumSetDigit(n, 0);
    return;
  }
  const int32_t count = n.count - static_cast<int32_t>(wholeDigits);
  std::memmove(n.digits, n.digits + wholeDigits, sizeof(int32_t) * count);
  ShiftRightBits(n.digits, n.digits, count, static_cast<int32_t>(k % kDigitBits));
  n.count = TrimmedLength(n.digits, count);
}

void NumShiftLeft(int64_t k, Number& n) {
  assert(k >= 0);
  if (WordMode) {
    n.word = k >= 32 ? 0 : static_cast<int32_t>(uint32_t(n.word) << k);
    return;
  }
  ShiftLeftDigits(n, k);
}

void NumShiftDigits(int32_t k, Number& n) { ShiftLeftDigits(n, int64_t{k} * kDigitBits); }

void NumSqrt(Number& n) {
  if (WordMode) {
    assert(n.word >= 0);
    n.word = RoundedRoot(n.word);
    return;
  }
  assert(Sign(n) >= 0);
  if (!UsesGmpSqrt(n.count)) return NumSetDigit(n, RoundedRoot(n.digits[0]));
  DigitArena arena;
  const LimbVector x = MagnitudeLimbs(n, arena);
  const mp_size_t rootCount = (x.count + 1) / 2;
  mp_limb_t* root = TakeLimbs(arena, rootCount);
  ProveGmpWorkspace(x.count);
  mpn_sqrtrem(root, nullptr, x.limbs, x.count);
  SetFromLimbs(n, root, rootCount, +1);
}

bool NumToInt(const Number& n, int32_t& value) {
  if (WordMode) {
    value = n.word;
    return true;
  }
  if (n.count == 1) {
    value = n.digits[0];
    return true;
  }
  // Two digits with a top digit below 8 are below 8 * 2^28 = 2^31 in magnitude.
  if (n.count == 2 && std::abs(n.digits[1]) < 8) {
    value = n.digits[1] * kDigitBase + n.digits[0];
    return true;
  }
  return false;
}

}  // namespace zandrel
