// Between univariate polynomial lists over Z/m (or GF(2^n)) and the dense word arrays of
// uni_gcd_dense.h.
#pragma once

#include "poly/poly_node.h"
#include "poly/uni_gcd_dense.h"

namespace zandrel {

// The words of a univariate p from its constant term up. A Laurent p is first raised to a lowest
// exponent 0: its monomial factor is a unit.
DensePoly ToDense(const PolyNode* p);
// The list of a dense polynomial in the variable of the outer list.
OwnedPoly FromDense(const DensePoly& d);
// The same placed `wrappers` levels down (under that many exponent-0 wrappers).
OwnedPoly FromDenseAtLevel(const DensePoly& d, int wrappers);
// p with its exponent-0 wrappers skipped.
const PolyNode* Unwrapped(const PolyNode* p);

}  // namespace zandrel
