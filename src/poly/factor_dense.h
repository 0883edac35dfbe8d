// The factorisation of univariate polynomials over a prime field Z/p on dense word arrays (the
// representation of uni_gcd_dense.h): square-free decomposition, distinct-degree factorisation
// and equal-degree splitting. The ground ring must be Z/p with p prime while these run (the gcds
// work in it).
#pragma once

#include <cstdint>
#include <vector>

#include "poly/uni_gcd_dense.h"

namespace zandrel {

// A factor with a number: its multiplicity, or during the distinct-degree step the degree of its
// irreducible factors.
struct DenseFactor {
  DensePoly poly;
  int32_t count;
};

// The square-free decomposition of a monic f of degree at least 1 over Z/p: the factors of
// multiplicity e, each monic, in the order the modular square-free algorithm records them (every
// new factor in front).
std::vector<DenseFactor> DenseSquareFree(uint32_t p, DensePoly f);

// The distinct-degree factorisation of a monic square-free f: for each degree d that occurs, in
// increasing order, the product of the irreducible factors of degree d. With `firstOnly` only the
// first such product is found.
std::vector<DenseFactor> DenseDistinctDegree(uint32_t p, const DensePoly& f, bool firstOnly);

// The irreducible factors of f, a monic product of distinct irreducible polynomials of degree d,
// appended to `out` in increasing order of their coefficient words (from the top down). A
// polynomial that will not split, which happens only when p is not prime, is error 301.
void DenseSplitEqualDegree(uint32_t p, int32_t d, const DensePoly& f, std::vector<DensePoly>& out);

// The quotient of a by a monic b that divides it.
DensePoly DenseExactQuotient(uint32_t p, const DensePoly& a, const DensePoly& b);

}  // namespace zandrel
