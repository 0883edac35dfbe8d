// Powers, reciprocals and absolute values of values.
#pragma once

#include "value/quoly.h"

namespace zandrel {

// value := value^exponent, for the "^" operator; the exponent is a number value.
void PowerOperator(const Quoly& exponent, Quoly& value);
// value := 1 / value.
void Reciprocal(Quoly& value);
// The "|...|" operator.
void AbsoluteValue(Quoly& value);

}  // namespace zandrel
