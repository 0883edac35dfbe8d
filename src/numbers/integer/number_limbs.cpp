// The Number layer's boundary with GMP: magnitudes go out as limbs in per-call scratch, results
// come back as digits in the destination's block. Both crossings are linear.
#include <cassert>
#include <new>

#include "numbers/integer/number_internal.h"

namespace zandrel::number_internal {

namespace {

// GMP's peak working memory, measured for products, squares, divisions, gcds, square roots and
// decimal conversions, stays below 7 bytes per byte of operands; extended gcds grow their
// outputs as well.
constexpr int64_t kGmpWorkspacePerOperandByte = 8;
// Requests below this are served from the stack.
constexpr int64_t kGmpStackBytes = 65536;

}  // namespace

void ProveGmpWorkspace(int64_t operandLimbs) {
  const int64_t bytes = kGmpWorkspacePerOperandByte * int64_t{sizeof(mp_limb_t)} * operandLimbs;
  if (bytes < kGmpStackBytes) return;
  void* volatile probe = ::operator new(static_cast<std::size_t>(bytes));  // kept, not elided
  ::operator delete(probe);
}

mp_limb_t* TakeLimbs(DigitArena& arena, int64_t count) {
  // The arena's pieces start on 8-byte boundaries.
  return reinterpret_cast<mp_limb_t*>(arena.Take(2 * count));
}

LimbVector MagnitudeLimbs(const Number& n, DigitArena& arena) {
  mp_limb_t* limbs = TakeLimbs(arena, LimbsForDigits(n.count));
  return {limbs, DigitsToLimbs(limbs, n.digits, n.count)};
}

DigitBlock LimbResultBlock(const Number& n, mp_size_t count) { return BlockWithRoom(n, DigitsForLimbs(count)); }

int32_t FillFromLimbs(DigitBlock block, const mp_limb_t* limbs, mp_size_t count, int32_t sign) {
  const auto digits = static_cast<int32_t>(DigitsForLimbs(count));
  assert(digits <= block.capacity);
  LimbsToDigits(block.digits, digits, limbs, static_cast<int32_t>(count), sign);
  return digits;
}

void SetFromLimbs(Number& n, const mp_limb_t* limbs, mp_size_t count, int32_t sign) {
  const DigitBlock block = LimbResultBlock(n, count);
  Adopt(n, block, FillFromLimbs(block, limbs, count, sign));
}

}  // namespace zandrel::number_internal
