// The radixes of digit vectors. Kernels that serve more than one radix are templates over it; a
// radix names the type that stores one limb, the type that holds a product of two limbs plus a
// carry, and the base B.
//
// Three radixes are in use: base-2^28 digits, the digits of every Number; pairs of them packed
// into 56-bit limbs, on which schoolbook products with a short operand run; and base-10^8
// groups, the decimal form of numbers, in which the table of powers of 2^28 is built.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace zandrel {

// 128-bit integers (a compiler extension) for products of two 56-bit quantities.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

template <class LimbType, class WideType, int64_t kBaseValue>
struct Radix {
  // Signed, so that a difference of limbs with a borrow is a plain value.
  using Limb = LimbType;
  using Unsigned = std::make_unsigned_t<LimbType>;
  // Unsigned, and wide enough for a product of two limbs plus a limb-sized carry.
  using Wide = WideType;
  static constexpr Limb kBase = static_cast<Limb>(kBaseValue);
  // A power-of-two base, 2^kBits, splits sums by a shift and a mask; Carry and Low exist only
  // for such bases.
  static constexpr bool kBinary = std::has_single_bit(static_cast<uint64_t>(kBaseValue));
  static constexpr int kBits = kBinary ? std::countr_zero(static_cast<uint64_t>(kBaseValue)) : 0;

  // floor(t / B) and t mod B, in [0, B), for a signed sum or difference t of limbs in a binary
  // radix: the carry (or, negated, the borrow) that it passes to the next limb and the limb that
  // it leaves.
  template <class T>
  static constexpr T Carry(T t) {
    static_assert(kBinary);
    return t >> kBits;
  }

  template <class T>
  static constexpr T Low(T t) {
    static_assert(kBinary);
    return t & (T{kBase} - 1);
  }
};

template <class R>
using Limb = typename R::Limb;

constexpr int32_t kDigitBits = 28;
constexpr int32_t kDigitBase = int32_t{1} << kDigitBits;  // B = 268435456
constexpr int32_t kDigitMask = kDigitBase - 1;

// Pairs of digits as 56-bit limbs, the low digit first: limbs[i] = d[2i] + d[2i+1] * B, with
// 128-bit products.
constexpr int32_t kLimbBits = 2 * kDigitBits;

constexpr int32_t kGroupBase = 100000000;  // 10^8

using BinaryPairs = Radix<int64_t, UInt128, int64_t{1} << kLimbBits>;
using BinaryDigits = Radix<int32_t, uint64_t, kDigitBase>;
using DecimalGroups = Radix<int32_t, uint64_t, kGroupBase>;

}  // namespace zandrel
