// Substitution of values for polynomial variables, and derivatives of values.
#pragma once

#include "poly/poly_node.h"
#include "value/quoly.h"

namespace zandrel {

// target := target with the level-k variable replaced by v. A denominator that becomes 0 is
// error 22 (at a nested level a warning), and the value is then 1.
void Substitute(int level, const Quoly& v, Quoly& target);
// A derivative of polynomials, freshly built.
using PolyDerivation = PolyNode* (*)(const PolyNode* p, int level);
// q := the derivative of q by the quotient rule, `derive` giving those of its parts (the level-1
// variable when not given).
void QuolyDerivative(Quoly& q, PolyDerivation derive = nullptr, int level = 1);

}  // namespace zandrel
