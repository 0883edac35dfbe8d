// Decimal groups: digit vectors in base 10^8, least significant group first, the form in which
// numbers are converted to and from decimal text.
//
// MulDigit of kernels.h serves them with the radix DecimalGroups, under the common contract
// stated there.
#pragma once

#include <cstdint>

#include "numbers/kernels/radix.h"

namespace zandrel {

constexpr int32_t kGroupDigits = 8;

// An upper bound on the number of groups of any magnitude of `digits` base-2^28 digits:
// such a magnitude has at most floor(8.4288 digits) + 1 decimal digits, so at most
// 1.0537 digits + 1 groups.
inline int32_t GroupBound(int64_t digits) { return static_cast<int32_t>(digits * 1054 / 1000 + 3); }

}  // namespace zandrel
