// Digit counts at which the big-integer routines change method.
#pragma once

#include <cstdint>

namespace zandrel {

// Karatsuba multiplication when both operands have more digits than this (and neither has
// twice as many as the other); schoolbook otherwise.
constexpr int32_t MulCutoff = 16;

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

}  // namespace zandrel
