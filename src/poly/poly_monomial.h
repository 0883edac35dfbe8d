// Monomial factors of polynomials: exponent vectors indexed by level (entry 0 unused), the
// exponents of a monomial, the smallest exponents over all terms, and products by a monomial
// with exponents of either sign.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/poly_node.h"

namespace zandrel {

using ExponentVector = std::vector<int64_t>;  // [level], levels 1..PolyVarCount

// Whether p is a single term (a number times a product of variable powers).
bool IsMonomial(const PolyNode* p);
// For each level, the smallest exponent of its variable over all terms of p (0 where a term
// does not involve it).
ExponentVector SmallestExponents(const PolyNode* p);
// p * x^shift, freshly built; every resulting exponent must fit in 32 bits (else error 32).
PolyNode* ShiftByMonomial(const PolyNode* p, const ExponentVector& shift);
// Whether any entry is non-zero.
bool AnyNonZero(const ExponentVector& e);

}  // namespace zandrel
