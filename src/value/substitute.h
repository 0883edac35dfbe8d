// Substitution of values for polynomial variables, and derivatives of values.
#pragma once

#include "value/quoly.h"

namespace zandrel {

// target := target with the level-k variable replaced by v. A denominator that becomes 0 is
// error 22 (at a nested level a warning), and the value is then 1.
void Substitute(int level, const Quoly& v, Quoly& target);
// q := the derivative of q in the level-1 variable.
void QuolyDerivative(Quoly& q);

}  // namespace zandrel
