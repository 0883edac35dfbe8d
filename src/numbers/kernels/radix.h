// The radixes of digit vectors. The sum, product and division kernels are templates over a
// radix, which names the type that stores one limb, the type that holds a product of two limbs
// plus a carry, and the base B.
//
// Three radixes are in use: base-2^28 digits, the digits of every Number; pairs of them packed
// into 56-bit limbs, on which long products and divisions run; and base-10^8 groups, the decimal
// form that conversion and display work on.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace zandrel {

// 128-bit integers (a compiler extension) for products of two 56-bit quantities.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

template <class LimbType, class WideType, int64_t kBaseValue, class PairsRadix = void>
struct Radix {
  // Signed, so that a difference of limbs with a borrow is a plain value.
  using Limb = LimbType;
  using Unsigned = std::make_unsigned_t<LimbType>;
  // Unsigned, and wide enough for a product of two limbs plus a limb-sized carry.
  using Wide = WideType;
  // The radix of two of these limbs packed into one, where products pack them; void otherwise.
  using Pairs = PairsRadix;
  static constexpr Limb kBase = static_cast<Limb>(kBaseValue);
  // A power-of-two base, 2^kBits, splits sums by a shift and a mask.
  static constexpr bool kBinary = std::has_single_bit(static_cast<uint64_t>(kBaseValue));
  static constexpr int kBits = kBinary ? std::countr_zero(static_cast<uint64_t>(kBaseValue)) : 0;

  // floor(t / B): the carry that a sum of limbs (or, negated, the borrow that a difference)
  // passes to the next limb. A shift for a power-of-two base; otherwise comparisons, which cover
  // the sums of the kernels, -2B <= t < 2B, and take just one for an unsigned t.
  template <class T>
  static constexpr T Carry(T t) {
    if constexpr (kBinary) {
      return t >> kBits;
    } else if constexpr (std::is_unsigned_v<T>) {
      assert(t < 2 * T{kBase});
      return T{t >= T{kBase}};
    } else {
      assert(-2 * T{kBase} <= t && t < 2 * T{kBase});
      return T{t >= kBase} - T{t < 0} - T{t < -kBase};
    }
  }

  // t mod B, in [0, B): the limb that such a sum or difference leaves.
  template <class T>
  static constexpr T Low(T t) {
    if constexpr (kBinary) {
      return t & (T{kBase} - 1);
    } else {
      return t - Carry(t) * T{kBase};
    }
  }
};

template <class R>
using Limb = typename R::Limb;

// True when products in radix R run on pairs of its limbs.
template <class R>
constexpr bool kPacksPairs = !std::is_void_v<typename R::Pairs>;

constexpr int32_t kDigitBits = 28;
constexpr int32_t kDigitBase = int32_t{1} << kDigitBits;  // B = 268435456
constexpr int32_t kDigitMask = kDigitBase - 1;

// Pairs of digits as 56-bit limbs, the low digit first: limbs[i] = d[2i] + d[2i+1] * B. Long
// products and divisions run on limbs, with 128-bit products.
constexpr int32_t kLimbBits = 2 * kDigitBits;

constexpr int32_t kGroupBase = 100000000;  // 10^8

using BinaryPairs = Radix<int64_t, UInt128, int64_t{1} << kLimbBits>;
using BinaryDigits = Radix<int32_t, uint64_t, kDigitBase, BinaryPairs>;
using DecimalGroups = Radix<int32_t, uint64_t, kGroupBase>;

}  // namespace zandrel
