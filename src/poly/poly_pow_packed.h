// Powers of polynomials over Z by the graded power recurrence on packed terms.
//
// For f with a non-zero constant term c, split by total degree into f_0 = c, f_1, ..., f_D, the
// power g = f^n has homogeneous parts g_0 = c^n and, since f E(g) = n g E(f) for the Euler
// operator E (E(h) = k h for h homogeneous of degree k),
//   c k g_k = sum_{d=1..min(k,D)} ((n + 1) d - k) f_d g_{k-d},
// an exact division for each k in turn. Each term of f meets each term of g at most once, so the
// power costs about one product of f by f^n, without the intermediate powers.
//
// PackedPolyPower takes f^n when all of these hold:
//  - rational mode (integer coefficients), n >= 2;
//  - f has at least two terms, a non-zero constant term and no negative exponent;
//  - every exponent of f times n fits in an exponent, and the box of f^n's exponents is below 2^63;
//  - the recurrence is estimated to touch no more terms than repeated multiplication: the sizes
//    of f^j are estimated as the smaller of the count of products of j terms of f and the box of
//    its exponents, and the recurrence wins when |f^n| <= |f| + |f^2| + ... + |f^(n-1)| (so for
//    dense powers with n above about the number of variables, and not for sparse squares).
// Coefficients are machine words with 128-bit sums when (sum of |coefficients of f|)^n, a bound
// for |coefficients of f^n|, shows that they fit; GMP integers otherwise.
// It declines otherwise (false, out untouched).
#pragma once

#include <cstdint>

#include "poly/poly_node.h"

namespace zandrel {

// out := f^n by the graded recurrence; false (out untouched) when f, n are outside its reach.
// out may be f; its old content is given back once the power is complete.
bool PackedPolyPower(PolyNode*& out, const PolyNode* f, int64_t n);

}  // namespace zandrel
