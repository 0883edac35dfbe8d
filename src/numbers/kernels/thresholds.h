// Digit counts at which the big-integer routines change method.
#pragma once

#include <cstdint>
#include <type_traits>

#include "numbers/kernels/radix.h"

namespace zandrel {

// Karatsuba multiplication when both operands have more digits than this (and neither has
// twice as many as the other); schoolbook otherwise.
constexpr int32_t MulCutoff = 16;

// Base-10^8 products use Karatsuba's method when both operands have at least this many groups
// (and neither has twice as many as the other).
constexpr int32_t DecimalMulCutoff = 11;

// The fewest limbs of radix R that both operands of a balanced product need for Karatsuba's
// method. Pairs of base-2^28 digits follow MulCutoff, so that their recursion stops at leaves of
// at most MulCutoff digits as a recursion on single digits would.
template <class R>
constexpr int32_t KaratsubaMinLength() {
  if constexpr (std::is_same_v<R, BinaryDigits>) {
    return MulCutoff + 1;
  } else if constexpr (std::is_same_v<R, BinaryPairs>) {
    return MulCutoff / 2 + 1;
  } else {
    static_assert(std::is_same_v<R, DecimalGroups>);
    return DecimalMulCutoff;
  }
}

// Schoolbook products whose shorter operand has at most this many digits run on pairs of digits
// and sum each column in a register; longer ones add rows of digit products into an array of
// column sums, which vectorises.
constexpr int32_t SchoolbookColumnsCutoff = 16;

// Square roots of at least this many digits start Newton's iteration from the recursively
// computed root of their leading half; shorter ones start from a double-precision estimate.
constexpr int32_t SqrtCutoff = 16;

// Long division works on pairs of digits once both the divisor and the quotient have at least
// this many digits; below, packing the operands costs more than it saves.
constexpr int32_t DivPairsCutoff = 4;

// ---- GMP's low-level layer -------------------------------------------------------------------
// Above these sizes an operation converts its operands to 64-bit limbs and calls GMP, whose
// methods outgrow the conversion; below them the kernels of this folder are faster. Each was
// chosen by timing both ways (bench/), and the figures in the comments are counts of base-2^28
// digits.

// Products whose shorter operand has at least this many digits, and squares of at least this
// many digits.
constexpr int32_t GmpMulCutoff = 8;
constexpr int32_t GmpSqrCutoff = 12;
inline bool UsesGmpMul(int32_t na, int32_t nb) { return na >= GmpMulCutoff && nb >= GmpMulCutoff; }

// Divisions of u by v (|u| >= |v|) whose divisor and quotient both have at least GmpDivCutoff
// digits, or whose dividend has at least GmpLongDivCutoff.
constexpr int32_t GmpDivCutoff = 4;
constexpr int32_t GmpLongDivCutoff = 32;
inline bool UsesGmpDivision(int32_t nu, int32_t nv) {
  return (nv >= GmpDivCutoff && nu - nv + 1 >= GmpDivCutoff) || nu >= GmpLongDivCutoff;
}

// Greatest common divisors of operands of at least two digits each, and square roots of at
// least two digits: GMP is faster at every such size.
inline bool UsesGmpGcd(int32_t na, int32_t nb) { return na >= 2 && nb >= 2; }
inline bool UsesGmpSqrt(int32_t n) { return n >= 2; }

// Conversions to decimal of numbers of at least this many digits, and from decimal of constants
// of at least this many decimal digits.
constexpr int32_t GmpToDecimalCutoff = 12;
constexpr int32_t GmpFromDecimalCutoff = 80;
inline bool UsesGmpToDecimal(int32_t n) { return n >= GmpToDecimalCutoff; }
inline bool UsesGmpFromDecimal(int64_t decimalDigits) { return decimalDigits >= GmpFromDecimalCutoff; }

}  // namespace zandrel
