// Conversion of a Number to decimal groups (ToDecimal).
//
// Numbers of at least GmpToDecimalCutoff digits are written in decimal by GMP and the digits
// gathered eight at a time; shorter ones are divided by 10^8 repeatedly, one group per pass.
#include <algorithm>

#include "numbers/decimal/decimal_io.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/digit_arena.h"
#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

using namespace number_internal;

namespace {

// groups := the groups of the magnitude a[0..n), n < GmpToDecimalCutoff, by repeated division by
// 10^8. Returns the number of groups.
int32_t ConvertByDivision(int32_t* groups, const int32_t* a, int32_t n) {
  assert(n < GmpToDecimalCutoff);
  int32_t quotient[GmpToDecimalCutoff];
  std::copy(a, a + n, quotient);
  n = TrimmedLength(quotient, n);
  int32_t count = 0;
  do {
    uint64_t remainder = 0;
    for (int32_t i = n - 1; i >= 0; --i) {
      const uint64_t current = (remainder << kDigitBits) | uint32_t(quotient[i]);
      quotient[i] = static_cast<int32_t>(current / kGroupBase);
      remainder = current % kGroupBase;
    }
    groups[count++] = static_cast<int32_t>(remainder);
    n = TrimmedLength(quotient, n);
  } while (n > 1 || quotient[0] != 0);
  return count;
}

// groups := the groups of |n| (n non-zero) from GMP's decimal digits, eight at a time from the
// least significant end. Returns the number of groups.
int32_t ConvertByGmp(int32_t* groups, const Number& n, DigitArena& arena) {
  const LimbVector x = MagnitudeLimbs(n, arena);
  // A limb has fewer than 19.3 decimal digits; GMP wants one byte more than the longest result.
  const int64_t room = 20 * int64_t{x.count} + 1;
  auto* text = reinterpret_cast<unsigned char*>(arena.Take((room + 3) / 4));
  ProveGmpWorkspace(x.count);
  const auto length = static_cast<int64_t>(mpn_get_str(text, 10, x.limbs, x.count));
  int32_t count = 0;
  for (int64_t end = length; end > 0; end -= kGroupDigits) {
    int32_t group = 0;
    for (int64_t i = std::max<int64_t>(0, end - kGroupDigits); i < end; ++i) group = 10 * group + text[i];
    groups[count++] = group;
  }
  return count;
}

}  // namespace

void ToDecimal(Number& groups, const Number& n) {
  DigitArena arena;
  // Scratch is taken while the result block is held.
  PendingBlock block(groups, ResultBlock(groups, GroupBound(n.count), n, n));
  const int32_t count = UsesGmpToDecimal(n.count) ? ConvertByGmp(block.Digits(), n, arena)
                                                  : ConvertByDivision(block.Digits(), Magnitude(n, arena), n.count);
  if (Sign(n) < 0) NegateDigits(block.Digits(), count);
  block.AdoptInto(groups, count);
}

}  // namespace zandrel
