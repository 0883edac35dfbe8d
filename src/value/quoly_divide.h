// Divisibility and division with remainder of values: numbers, and polynomials without
// denominators.
#pragma once

#include "value/quoly.h"

namespace zandrel {

// Whether m divides n in the ring of polynomials over the ground ring (with Laurent polynomials,
// monomials are units). With `quotient` given it receives n / m when m divides n. The evaluation
// pre-test runs first; `acceptPretest` takes its positive verdict as final. Both values are
// without denominators, m is not zero; in word mode without a prime modular ring: error 281.
bool TrialDivide(const Quoly& n, const Quoly& m, Value* quotient, bool acceptPretest);
// The quotient and remainder of the division of a by b (b not zero, neither with a denominator).
void QuotientAndRemainder(const Quoly& a, const Quoly& b, Value& quotient, Value& remainder);

}  // namespace zandrel
