// Random polynomials over Z/m, and random elements of the fields built by modding out: each
// variable contributes the exponents below its degree bound (the degree of its modding
// polynomial), each coefficient drawn from the clock-mixed generator.
#pragma once

#include "poly/poly_node.h"

namespace zandrel {

// A random polynomial in the `depth` oldest variables, at its place among all the levels (zero
// when every coefficient drawn is zero).
OwnedPoly RandomPolynomial(int depth);

// x^degree plus random lower terms, x the variable of `level`, whose coefficients are random
// polynomials in the older variables. The variable must carry a modding polynomial (otherwise
// an internal error, and nil).
OwnedPoly RandomMonicPolynomial(int level, int32_t degree);

}  // namespace zandrel
