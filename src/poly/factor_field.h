// Factorisation of polynomials: the square-free decomposition over any ground ring, and the
// complete factorisation into monic irreducible factors over a finite field: Z/M for a prime M,
// GF(2^8), GF(2^16), and the fields built from them by the field levels of poly mod out.
//
// Polynomials are at the top level (with exponent-0 wrappers above their main variable), so that
// products are reduced by the modding polynomials of the variables.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/poly_node.h"

namespace zandrel {

// A factor with its number: a multiplicity, or during the distinct-degree step the degree of the
// factor's irreducible factors.
struct FactorEntry {
  OwnedPoly poly;
  int32_t number;
};
using FactorList = std::vector<FactorEntry>;

// Whether p may not be factored: error := 298 when a variable at p's main level or older is modded
// out without being a field level; else, with `full`, error := 299 when p is not univariate over
// the coefficient field (it involves a variable between its main level and the field levels).
bool FactoringBlocked(bool full, int& error, const PolyNode* p);

// The square-free decomposition of p (consumed) into `list`: over the rationals by Yun's method
// (decreasing multiplicity), over Z/M and GF(2^n) by the modular method, each followed by the
// factors of the content in older variables. At the top over a modular ring p is made monic
// first. A number p gives an empty list.
void SquareFree(bool top, FactorList& list, OwnedPoly p);

// The complete factorisation of p (consumed) over GF(q), the field formed by the k oldest
// variables (k = -1: all field levels; 0: the prime field): monic irreducible factors with their
// multiplicities, each square-free factor in turn, by increasing degree. With `test` it stops at
// the first piece of information that decides irreducibility (see IrreducibilityAnswer).
// Error 300 for a k that does not fit the field levels.
void FactorOverField(int k, bool test, FactorList& list, OwnedPoly p);

// In characteristic 2: the m with q = 2^m.
int32_t FieldDegreeOverTwo(int k);

// The answer of the irreducibility test for a polynomial p (not a number): 1 when irreducible;
// otherwise 0, -1 (p may not be factored), a proper factor of p, or the number of its irreducible
// factors when they all have one degree. `factor` is set for the proper factor, else `number`.
struct IrreducibilityAnswer {
  int32_t number = 0;
  OwnedPoly factor;
};
IrreducibilityAnswer IrreducibilityTest(int k, const PolyNode* p);

}  // namespace zandrel
