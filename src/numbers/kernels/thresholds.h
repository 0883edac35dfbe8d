// Digit counts at which the big-integer routines change method.
#pragma once

#include <cstdint>

namespace zandrel {

// Schoolbook products whose shorter operand has at most this many digits run on pairs of digits
// and sum each column in a register; longer ones add rows of digit products into an array of
// column sums, which vectorises.
constexpr int32_t SchoolbookColumnsCutoff = 16;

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
inline bool UsesGmpSquare(int32_t n) { return n >= GmpSqrCutoff; }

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
