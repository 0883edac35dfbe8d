// Small pieces shared by the gcd routines: degrees and leading parts at a level, wrapping a
// coefficient back to its level, exact division, and the normalisations of a gcd.
#pragma once

#include <cstdint>

#include "numbers/integer/number.h"
#include "poly/poly_node.h"
#include "poly/poly_vars.h"

namespace zandrel {

// The degree of p in the variable of its outermost list (0 for a constant or a wrapper).
inline int32_t LevelDegree(const PolyNode* p) { return p->isNumber ? 0 : p->exponent; }
// The exponent of the last term of p's outermost list.
int32_t LowestLevelExponent(const PolyNode* p);
// Whether p is a wrapper: it does not involve its level's variable and is not a constant.
inline bool IsWrapper(const PolyNode* p) { return !p->isNumber && p->next == nullptr && p->exponent == 0; }

// The level of p's main variable: 1 + the number of wrappers at its head (0 for a constant).
inline int MainLevel(const PolyNode* p) {
  if (IsConstant(p)) return 0;
  int level = 1;
  for (; IsWrapper(p); p = p->coefficient.poly) ++level;
  return level;
}

// c as a polynomial one level up (a wrapper, or c itself when constant); c is taken over.
inline PolyNode* WrapOnce(PolyNode* c) { return MakeTerm(c, 0); }
// Whether every coefficient of p's outermost list is a number: p is univariate at its level.
bool AllCoefficientsNumbers(const PolyNode* p);

// out := p, out's old value given back.
inline void Deliver(PolyNode*& out, PolyNode* p) {
  GivePoly(out);
  out = p;
}

// A copy of the leading coefficient of p's outermost list, wrapped to p's level.
PolyNode* WrappedLeadingCoefficient(const PolyNode* p);

// n := n / d for a d known to divide n exactly (a constant d divides every number).
void DivideExactly(PolyVar* var, PolyNode*& n, const PolyNode* d);
// n := n * f for a polynomial f at n's level.
void MultiplyBy(PolyVar* var, PolyNode*& n, const PolyNode* f);

// The normalisation of a gcd: a positive leading number in rational mode, a leading number 1 over
// a modular ground ring.
void NormaliseGcd(PolyNode*& g);
// p := p with a leading number 1 (word mode).
void MakeMonic(PolyNode*& p);

}  // namespace zandrel
