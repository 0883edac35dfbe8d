// Conversion of a Number to decimal groups (ToDecimal).
//
// Divide and conquer: a magnitude of n base-2^28 digits is split into a high part of n div 2
// digits and a low part of k = n - n div 2 digits, both are converted, and the result is
//   high * P(k) + low   in base 10^8,  P(k) = (2^28)^k written in decimal groups.
// Below 10 digits (16 for a whole Number) the groups come from repeated division by 10^8.
// The product is balanced (both factors have about 1.05 k groups), so Karatsuba's method keeps
// the conversion subquadratic. P(k) comes from the start-up table for k <= 130; larger powers
// are built for the call as P(k div 2) * P(k - k div 2) and kept while it lasts: the parts at
// one depth of the recursion have at most two lengths, so few distinct powers are needed.
//
// Parts keep their nominal lengths (a low part may start with zero digits), which is what
// keeps the set of powers small; zero high parts skip the product.
#include <algorithm>
#include <bit>
#include <deque>

#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/digit_arena.h"
#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

using namespace number_internal;

namespace {

constexpr int32_t kSmallNumberDigits = 16;  // whole Numbers below this are divided directly
constexpr int32_t kSmallPartDigits = 10;    // and so are parts inside the recursion
constexpr int32_t kPollDigits = 1024;       // parts this long poll for an interrupt before merging

// groups := the groups of the magnitude a[0..n), n < kSmallNumberDigits, by repeated division by
// 10^8. Returns the number of groups.
int32_t ConvertByDivision(int32_t* groups, const int32_t* a, int32_t n) {
  int32_t quotient[kSmallNumberDigits];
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

// The powers P(k) for k above the table, built for one conversion and given back after it.
class LargePowers {
 public:
  LargePowers() = default;
  LargePowers(const LargePowers&) = delete;
  LargePowers& operator=(const LargePowers&) = delete;
  // An entry whose product was abandoned holds no digits.
  ~LargePowers() {
    for (Entry& entry : entries_) NumRelease(entry.power);
  }

  const Number& Get(int32_t k) {
    if (k <= kDecimalPowerCount) return DecimalPower(k);
    for (const Entry& entry : entries_) {
      if (entry.k == k) return entry.power;
    }
    const Number& half = Get(k / 2);
    const Number& rest = Get(k - k / 2);  // a deque keeps `half` in place
    Entry& entry = entries_.emplace_back(Entry{k, Number{}});
    MultiplyInto(entry.power, half, rest);
    return entry.power;
  }

 private:
  struct Entry {
    int32_t k;
    Number power;
  };

  static void MultiplyInto(Number& c, const Number& a, const Number& b) {
    DigitArena arena;
    int32_t* scratch = arena.Take(MulScratchDigits<DecimalGroups>(a.count, b.count));
    const DigitBlock block = FreshBlock(int64_t{a.count} + b.count);
    MulMagnitudes<DecimalGroups>(block.digits, a.digits, a.count, b.digits, b.count, scratch);
    Adopt(c, block, a.count + b.count);
  }

  std::deque<Entry> entries_;
};

// Scratch of ConvertParts for n digits: the two part results of every level on the way down,
// at most 1.054 m + 8 digits for a part of m <= n / 2^j + 1 digits at depth j, so at most
// 2 GroupBound(n) + 12 per level in all; below them the largest product's scratch.
int64_t ConvertScratch(int32_t n) {
  const int64_t depth = std::bit_width(static_cast<uint64_t>(n));
  return 2 * int64_t{GroupBound(n)} + 12 * depth + MulScratchDigits<DecimalGroups>(GroupBound(n), GroupBound(n));
}

// groups := the groups of a[0..n) (leading zero digits allowed); groups has room for
// GroupBound(n) groups. Returns the trimmed number of groups.
int32_t ConvertParts(int32_t* groups, const int32_t* a, int32_t n, LargePowers& powers, int32_t* scratch) {
  if (n < kSmallPartDigits) return ConvertByDivision(groups, a, n);
  const int32_t k = n - n / 2;
  int32_t* high = scratch;
  int32_t* low = high + EvenDigits(GroupBound(n - k));
  int32_t* rest = low + EvenDigits(GroupBound(k));
  const int32_t nh = ConvertParts(high, a + k, n - k, powers, rest);
  const int32_t nl = ConvertParts(low, a, k, powers, rest);
  if (nh == 1 && high[0] == 0) {
    std::copy(low, low + nl, groups);
    return nl;
  }
  if (CommandInterrupt && n >= kPollDigits) CheckInterrupt();
  const Number& power = powers.Get(k);
  MulMagnitudes<DecimalGroups>(groups, high, nh, power.digits, power.count, rest);
  const int32_t count = nh + power.count;
  // high * P(k) + low < (high + 1) * P(k), which fits in nh + count(P(k)) groups: no carry out.
  [[maybe_unused]] const int32_t carry = AddMagnitudes<DecimalGroups>(groups, groups, count, low, nl);
  assert(carry == 0);
  return TrimmedLength(groups, count);
}

// groups := the groups of |n| (n non-zero) from GMP's decimal digits, eight at a time from the
// least significant end. Returns the number of groups.
int32_t ConvertByGmp(int32_t* groups, const Number& n, DigitArena& arena) {
  const LimbVector x = MagnitudeLimbs(n, arena);
  ProveGmpWorkspace(x.count);
  // A limb has fewer than 19.3 decimal digits; GMP wants one byte more than the longest result.
  const int64_t room = 20 * int64_t{x.count} + 1;
  auto* text = reinterpret_cast<unsigned char*>(arena.Take((room + 3) / 4));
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
  // The scratch and the large powers are taken while the result block is held.
  PendingBlock block(groups, ResultBlock(groups, GroupBound(n.count), n, n));
  int32_t count;
  if (UsesGmpToDecimal(n.count)) {
    count = ConvertByGmp(block.Digits(), n, arena);
  } else if (n.count < kSmallNumberDigits) {
    count = ConvertByDivision(block.Digits(), Magnitude(n, arena), n.count);
  } else {
    LargePowers powers;
    const int32_t* magnitude = Magnitude(n, arena);
    int32_t* scratch = arena.Take(ConvertScratch(n.count));
    count = ConvertParts(block.Digits(), magnitude, n.count, powers, scratch);
  }
  if (Sign(n) < 0) NegateDigits(block.Digits(), count);
  block.AdoptInto(groups, count);
}

}  // namespace zandrel
