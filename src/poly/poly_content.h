// The integer content of a polynomial and exact division of its coefficients by a number.
#pragma once

#include "numbers/integer/number.h"
#include "poly/poly_node.h"

namespace zandrel {

// The gcd of the absolute values of all coefficients (rational mode; 0 for the zero polynomial).
NumberRecord NumContent(const PolyNode* p);
// p / c, every coefficient divisible by c (rational mode), freshly built.
PolyNode* PolyDivideByNumber(const PolyNode* p, const Number& c);

}  // namespace zandrel
