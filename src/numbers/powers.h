// Powers, reciprocals and absolute values of values.
#pragma once

#include <cstdint>

#include "numbers/number.h"
#include "poly/quoly.h"

namespace zandrel {

// value := value^exponent, for the "^" operator; the exponent is a number value.
void PowerOperator(const Quoly& exponent, Quoly& value);
// n := n^e for e >= 0 in the current ring.
void NumPowerWord(int32_t e, Number& n);
// value := 1 / value.
void Reciprocal(Quoly& value);
// The "|...|" operator.
void AbsoluteValue(Quoly& value);

}  // namespace zandrel
