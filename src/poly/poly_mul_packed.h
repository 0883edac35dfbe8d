// Products of polynomials by packed kernels: both operands become arrays of 64-bit monomial keys
// and machine-word (or packed big-integer) coefficients, the product is formed there, and its
// canonical node lists are built straight from the result, in one pass, without list arithmetic.
//
// PackedPolyMult takes a product when all of these hold:
//  - the ground ring is the rationals (rational mode, big-integer coefficients) or Z/m in word mode
//    with reduction on (WordMode, ModularRing, not a finite field);
//  - no exponent is negative;
//  - both operands have at least kMinPackedTerms terms (monomials), and there are at least
//    kMinPackedProducts term products in all;
//  - the product's exponent box, the product over the levels of (deg_a + deg_b + 1), is below 2^63;
//  - the coefficients fit in signed words (always so over Z/m), or Kronecker substitution (into at
//    most 2^25 limbs) is estimated to beat the node-list product (taken as 100 ns plus 2 ns per
//    pair of coefficient limbs, per term product).
// The kernel is the accumulating one or Kronecker substitution, whichever is estimated faster
// (only the latter for coefficients beyond a word).
// It declines otherwise (false, out untouched): GF(2^8), GF(2^16), word mode without reduction,
// Laurent polynomials, constants and monomials, and sparse products with big coefficients.
// The product is not reduced by any modding polynomial: a caller that has one reduces it.
#pragma once

#include <cstdint>

#include "poly/poly_node.h"

namespace zandrel {

constexpr int64_t kMinPackedTerms = 2;
constexpr int64_t kMinPackedProducts = 32;

// out := a * b by packed kernels; false (out untouched) when the operands are outside their reach.
// out may be a or b; its old content is given back once the product is complete.
bool PackedPolyMult(PolyNode*& out, const PolyNode* a, const PolyNode* b);

}  // namespace zandrel
