// The language's integer division: the truncating quotient and a remainder with the sign of
// the dividend, optionally lifted to be non-negative.
#pragma once

#include "numbers/integer/number.h"

namespace zandrel {

// q := u div v truncated, r := u - q v (the sign of u), for v != 0.
void TruncatedDivMod(Number& r, Number& q, const Number& v, const Number& u);

// r := r + |v| and q := q - sign(v): a negative remainder made non-negative, with the quotient
// moved along so that u = q v + r still holds.
void LiftRemainder(Number& r, Number& q, const Number& v);

}  // namespace zandrel
