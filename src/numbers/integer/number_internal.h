// Helpers shared by the files of the Number layer: digit blocks for results, signs and
// magnitudes of rational-form Numbers.
#pragma once

#include <gmp.h>

#include <cstdint>

#include "memory/pools.h"
#include "numbers/kernels/digit_arena.h"
#include "numbers/kernels/kernels.h"
#include "numbers/integer/number.h"

namespace zandrel::number_internal {

struct DigitBlock {
  int32_t* digits;
  int32_t capacity;
};

// A block of at least `minimum` digits from the pool.
DigitBlock FreshBlock(int64_t minimum);

// n's own block when it has room for `minimum` digits, else a fresh one. Only for results that
// may be built over n's current value.
DigitBlock BlockWithRoom(const Number& n, int64_t minimum);

// A block for a result that replaces dst and is computed from x and y: fresh when dst is x or y.
DigitBlock ResultBlock(const Number& dst, int64_t minimum, const Number& x, const Number& y);

// n := the `count` digits at the start of `block`, which is trimmed to normal form; n's previous
// block goes back to the pool unless it is `block` itself.
void Adopt(Number& n, DigitBlock block, int32_t count);

// A result's block while the result is computed into it, for computations that may throw before
// the result is adopted (a scratch allocation, a second result block, an interrupt poll): a fresh
// block then goes back to the pool. A block the destination owns already stays with it.
class PendingBlock {
 public:
  // `block` is a fresh one, or `destination`'s own (from BlockWithRoom or ResultBlock).
  PendingBlock(const Number& destination, DigitBlock block)
      : block_(block), fresh_(destination.count == 0 || block.digits != destination.digits) {}
  ~PendingBlock() {
    if (fresh_) GiveDigits(block_.digits, block_.capacity);
  }
  PendingBlock(const PendingBlock&) = delete;
  PendingBlock& operator=(const PendingBlock&) = delete;

  int32_t* Digits() const { return block_.digits; }
  DigitBlock Block() const { return block_; }
  // n := the first `count` digits, as Adopt.
  void AdoptInto(Number& n, int32_t count) {
    fresh_ = false;
    Adopt(n, block_, count);
  }

 private:
  DigitBlock block_;
  bool fresh_;
};

inline int32_t Sign(const Number& n) {
  const int32_t top = n.digits[n.count - 1];
  return (top > 0) - (top < 0);
}

inline bool IsZero(const Number& n) { return n.count == 1 && n.digits[0] == 0; }

// Numbers of at most four digits (below 2^112) as machine integers.
constexpr int32_t kShortDigits = 4;
Int128 ShortValue(const Number& n);
void SetShort(Number& n, Int128 v);

// dst := src's value, leaving src empty (in word mode the word is copied).
void TakeValue(Number& dst, Number& src);

void NegateDigits(int32_t* digits, int32_t count);

// The magnitude of n: its own digits when n >= 0, else their negation copied into `arena`.
const int32_t* Magnitude(const Number& n, DigitArena& arena);

// ---- number_limbs.cpp: operands and results of GMP's low-level layer ----------------------------

static_assert(sizeof(mp_limb_t) == sizeof(uint64_t) && GMP_NUMB_BITS == 64, "GMP limbs are 64-bit words");

// A magnitude as GMP limbs, least significant first, trimmed (count >= 1).
struct LimbVector {
  mp_limb_t* limbs;
  mp_size_t count;
};

// GMP takes its working memory from the heap and cannot survive a request that fails, so right
// before a call on operands of `operandLimbs` limbs in all (once every other piece of scratch is
// taken), as much memory as its methods need at most is requested and given back at once: an
// exhausted heap reaches the low-heap handler here, where the computation can still be
// abandoned. The memory given back is there for GMP's requests (see InstallLowHeapHandler).
void ProveGmpWorkspace(int64_t operandLimbs);

// Room for `count` limbs in the arena.
mp_limb_t* TakeLimbs(DigitArena& arena, int64_t count);

// |n| as limbs in the arena.
LimbVector MagnitudeLimbs(const Number& n, DigitArena& arena);

// A block for the result `sign` * limbs[0..count): n's own when it has room, so take it only
// once every operand has been read.
DigitBlock LimbResultBlock(const Number& n, mp_size_t count);

// Fills `block` with sign * limbs[0..count); returns the digit count to adopt.
int32_t FillFromLimbs(DigitBlock block, const mp_limb_t* limbs, mp_size_t count, int32_t sign);

// n := sign * limbs[0..count).
void SetFromLimbs(Number& n, const mp_limb_t* limbs, mp_size_t count, int32_t sign);

}  // namespace zandrel::number_internal
