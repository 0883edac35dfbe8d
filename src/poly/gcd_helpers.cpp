/*
 * Implements the shared gcd helpers: queries on a polynomial's outermost list, and division and
 * multiplication that take a number path for a constant operand and a polynomial path otherwise.
 * NormaliseGcd picks the normal form by ring, and uses MakeMonic only over a prime modulus.
 */
#include "poly/gcd_helpers.h"

#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_divide.h"

namespace zandrel {

int32_t LowestLevelExponent(const PolyNode* p) {
  while (p->next != nullptr) p = p->next;
  return p->exponent;
}

bool AllCoefficientsNumbers(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber && !p->coefficient.poly->isNumber) return false;
  }
  return true;
}

PolyNode* WrappedLeadingCoefficient(const PolyNode* p) {
  if (p->isNumber) return ConstantPoly(CopyNumberRecord(*p->coefficient.number)).release();
  return WrapOnce(CopyPoly(p->coefficient.poly));
}

void DivideExactly(PolyVar* var, PolyNode*& n, const PolyNode* d) {
  if (IsConstant(d)) {
    // A constant 1 is skipped; any other constant goes through number division.
    if (!PolyIsOne(d)) PolyQuot(n, d, n);
  } else {
    fast_poly_divide(var, d, n);
  }
}

void MultiplyBy(PolyVar* var, PolyNode*& n, const PolyNode* f) {
  if (IsConstant(f)) {
    if (!PolyIsOne(f)) PolyTimesNumber(n, n, *f->coefficient.number);
  } else {
    PolyMult(var, n, n, f);
  }
}

void MakeMonic(PolyNode*& p) {
  const Number& lead = LeadingNumber(p);
  // With modulus 7 and a leading 3, p is multiplied by the inverse 5, and 3 * 5 = 15 = 1.
  if (lead.word == 1) return;
  NumberRecord inverse = NewNumberRecord();
  inverse->word = CheckedInverse(lead.word);
  PolyTimesNumber(p, p, *inverse);
}

void NormaliseGcd(PolyNode*& g) {
  if (!WordMode) {
    if (NumLess(LeadingNumber(g), NumZero)) PolyNegate(g);
  } else if (ModularRing && ModulusIsPrime) {
    MakeMonic(g);
  }
}

}  // namespace zandrel
