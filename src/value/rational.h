// Rational numbers: values holding a fraction a/b in lowest terms with b > 1, and the
// arithmetic that combines them with each other and with integers without polynomial machinery.
//
// Every routine writes its result into `dst` (whose previous parts are given back afterwards,
// so dst may be an operand) and leaves its operands unchanged. A result whose denominator is 1
// is an integer; a zero result is the integer 0. Divisors are non-zero: callers check.
#pragma once

#include "numbers/integer/number.h"
#include "value/quoly.h"

namespace zandrel {

// dst := y + x, or y - x when `subtract`.
void RatAddSub(Quoly& dst, const Quoly& x, const Quoly& y, bool subtract);
// dst := n + x, or n - x when `subtract`.
void IntAddSubRat(Quoly& dst, const Quoly& x, const Number& n, bool subtract);
void RatMul(Quoly& dst, const Quoly& x, const Quoly& y);      // x * y
void RatMulInt(Quoly& dst, const Quoly& x, const Number& n);  // x * n
void RatDivInt(Quoly& dst, const Quoly& y, const Number& n);  // y / n
void IntDivInt(Quoly& dst, const Number& u, const Number& v); // u / v
void IntDivRat(Quoly& dst, const Number& n, const Quoly& x);  // n / x

}  // namespace zandrel
