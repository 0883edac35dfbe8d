// Reading integer constants from their decimal digits.
//
// Leading zeros are dropped; the rest are cut into groups of eight from the right, so the first
// group holds the remaining leading digits, and the groups are combined by Horner's rule,
// value := value * 10^8 + group, in the ground ring.
#include <algorithm>
#include <string>

#include "core/console.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

using namespace number_internal;

namespace {

// The decimal digits of a constant, without leading zeros, cut into groups.
class DigitGroups {
 public:
  explicit DigitGroups(std::string_view digits) : digits_(digits) {
    const std::size_t first = digits_.find_first_not_of('0');
    digits_ = first == std::string_view::npos ? std::string_view("0") : digits_.substr(first);
  }

  int32_t Count() const { return static_cast<int32_t>((digits_.size() + kGroupDigits - 1) / kGroupDigits); }

  // Group i, counted from the most significant.
  int32_t operator[](int32_t i) const {
    const int32_t end = static_cast<int32_t>(digits_.size()) - kGroupDigits * (Count() - 1 - i);
    int32_t value = 0;
    for (int32_t j = std::max(0, end - kGroupDigits); j < end; ++j) value = 10 * value + (digits_[j] - '0');
    return value;
  }

  int32_t DigitCount() const { return static_cast<int32_t>(digits_.size()); }
  std::string_view Text() const { return digits_; }

 private:
  std::string_view digits_;
};

// Rational mode: the digits of the value, each Horner step one pass of a[i] * 10^8 + carry.
void ReadDigits(const DigitGroups& groups, Number& result) {
  // 10^d < 2^(28 (0.1187 d + 1)), so this many base-2^28 digits hold any d-digit constant.
  const DigitBlock block = BlockWithRoom(result, int64_t{groups.DigitCount()} * 119 / 1000 + 2);
  int32_t* digits = block.digits;
  digits[0] = groups[0];
  int32_t count = 1;
  for (int32_t g = 1; g < groups.Count(); ++g) {
    uint64_t carry = static_cast<uint32_t>(groups[g]);
    for (int32_t i = 0; i < count; ++i) {
      const uint64_t step = uint64_t(uint32_t(digits[i])) * kGroupBase + carry;
      digits[i] = static_cast<int32_t>(step & kDigitMask);
      carry = step >> kDigitBits;
    }
    for (; carry != 0; carry >>= kDigitBits) digits[count++] = static_cast<int32_t>(carry & kDigitMask);
  }
  Adopt(result, block, count);
}

// Rational mode, long constants: GMP's conversion of the digit values.
void ReadDigitsByGmp(const DigitGroups& groups, Number& result) {
  const std::string_view text = groups.Text();
  DigitArena arena;
  auto* values = reinterpret_cast<unsigned char*>(arena.Take((int64_t{groups.DigitCount()} + 3) / 4));
  for (std::size_t i = 0; i < text.size(); ++i) values[i] = static_cast<unsigned char>(text[i] - '0');
  // A limb holds more than 19 decimal digits; GMP wants one limb more than the longest result.
  const int64_t room = groups.DigitCount() / 19 + 2;
  mp_limb_t* limbs = TakeLimbs(arena, room);
  ProveGmpWorkspace(room);
  const mp_size_t count = mpn_set_str(limbs, values, text.size(), 10);
  SetFromLimbs(result, limbs, count, +1);
}

// A modular ground ring: the residue of the value, reduced after every step.
int32_t ReadResidue(const DigitGroups& groups) {
  const int64_t m = Modulus;
  const int64_t scale = kGroupBase % m;
  int64_t residue = groups[0] % m;
  for (int32_t g = 1; g < groups.Count(); ++g) residue = (residue * scale % m + groups[g]) % m;
  return static_cast<int32_t>(residue);
}

int32_t SignOf(int64_t x) { return (x > 0) - (x < 0); }

// Word mode without a modular ring: Horner's rule wrapped to 32 bits after every step (each
// step is exact in 64 bits; the conversion to int32_t keeps the low 32 bits). Values that
// cannot be right are reported, and the wrapped word is used.
int32_t ReadWrappedWord(const DigitGroups& groups) {
  int32_t word = groups[0];
  for (int32_t g = 1; g < groups.Count(); ++g) {
    word = static_cast<int32_t>(static_cast<uint32_t>(int64_t{word} * kGroupBase + groups[g]));
  }
  // Two groups are judged by their exact value, which 64 bits hold: the wrapped word of a value
  // such as 2^32 + 1 is small and positive, and would pass for right.
  constexpr int64_t kLargestTwoGroupWord = 2147483629;
  const int64_t twoGroups = groups.Count() == 2 ? int64_t{groups[0]} * kGroupBase + groups[1] : 0;
  const bool overflow = groups.Count() > 2 || SignOf(word) != SignOf(groups[0]) ||
                        twoGroups > kLargestTwoGroupWord || twoGroups < -kLargestTwoGroupWord;
  if (overflow) {
    WriteText(" *** Warning. overflow while reading constant. ");
    WriteText(std::to_string(word));
    WriteLineEnd();
    FlushOutput();
  }
  return word;
}

}  // namespace

void ReadDecimalDigits(std::string_view digits, Number& result) {
  const DigitGroups groups(digits);
  if (!WordMode) {
    if (UsesGmpFromDecimal(groups.DigitCount())) return ReadDigitsByGmp(groups, result);
    ReadDigits(groups, result);
  } else if (ModularRing) {
    result.word = ReadResidue(groups);
  } else {
    result.word = ReadWrappedWord(groups);
  }
}

}  // namespace zandrel
