// The fast read-in of polynomials ("&_n"): the nested form that the display writes, built
// straight into canonical form from the tokens, without polynomial arithmetic.
//
// A polynomial is a sum of terms separated by "+" or "-"; a term is an optional "-", a
// coefficient (an integer, or a parenthesised polynomial), and the powers of polynomial
// variables, newest variable first, each optionally raised to "^" and a non-zero exponent. The
// terms come in the order the nested display writes them (by decreasing exponent of the newest
// variable, the terms without it after those with a positive exponent); anything out of that
// order is error 159.
#pragma once

#include "core/console.h"
#include "poly/poly_node.h"
#include "value/quoly.h"

namespace zandrel {

// Asks for one warning about the first minus sign read while integers are read unreduced over a
// modular ring (the reading of a saved session sets it for each file; the warning, and the error
// routine, clear it).
extern bool WarnNegativeReadin;

// Reads one polynomial whose first token is in CurrentToken, and leaves the token after it. The
// result is in canonical form; `level` is the level of the newest variable it involves (0 for a
// constant). With NoModOutReadin over a modular ground ring its integers are not reduced.
OwnedPoly ReadPolyNested(TextInput& in, int& level);

// The value after "&_n": a polynomial, optionally in parentheses (a polynomial variable right
// after the parenthesis makes it the coefficient of the first term), optionally followed by "/"
// and a denominator read the same way. A constant becomes a number.
Value ReadPolyValue(TextInput& in);

}  // namespace zandrel
