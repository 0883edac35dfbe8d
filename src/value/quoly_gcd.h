// The gcd of values without denominators: numbers and polynomials.
#pragma once

#include "value/quoly.h"

namespace zandrel {

// gcd(a, b) for a and b not both numbers: a number and a polynomial give the gcd of the number and
// the polynomial's numerical content; 0 and p give p normalised.
Value PolynomialGcd(const Quoly& a, const Quoly& b);

// g = s a + t b for univariate polynomials over Z/p (a number taken as a constant polynomial).
struct PolynomialCofactors {
  Value g, s, t;
};
PolynomialCofactors PolynomialExtendedGcd(const Quoly& a, const Quoly& b);

// The content of a polynomial value with respect to the variable of `level` (its main variable
// when 0): the gcd of its coefficients, placed back at their levels; p itself for a variable newer
// than its main one.
Value PolynomialContent(const Quoly& p, int level);

}  // namespace zandrel
