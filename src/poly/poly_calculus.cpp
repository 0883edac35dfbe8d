// Derivatives, and the substitution of 1 for a variable that is being cancelled.
#include <cstdint>
#include <utility>

#include "core/errors.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {

constexpr int32_t kLargestDigit = 268435455;

// The falling factorial e (e-1) ... (e-k+1) in the ring; over Z/m every factor is reduced first.
NumberRecord DerivativeMultiplier(int32_t e, int32_t k) {
  NumberRecord multiplier = NewNumberRecord();
  CoefSetInt(*multiplier, 1);
  NumberRecord factor = NewNumberRecord();
  for (int32_t i = 0; i < k; ++i) {
    const int64_t f = int64_t{e} - i;
    if (!WordMode && (f > kLargestDigit || f < -kLargestDigit)) InternalErrorMessage(" outsized exponent in derivative");
    CoefSetInt(*factor, f);
    CoefMul(*multiplier, *multiplier, *factor);
  }
  return multiplier;
}

// Whether the term of exponent e has no k-th derivative in the ring.
bool DerivativeVanishes(int32_t e, int32_t k) {
  if (e >= 0 && e < k) return true;
  if (WordMode && FiniteField) return k > 1 || e % 2 == 0;
  if (WordMode && ModularRing) {
    const int64_t r = ((int64_t{e} % Modulus) + Modulus) % Modulus;
    return r < k;
  }
  return false;
}

// A copy of a number node's number as a constant polynomial.
PolyNode* ConstantCopy(const PolyNode* p) { return ConstantPoly(CopyNumberRecord(*p->coefficient.number)).release(); }

PolyNode* Derivative(int32_t k, const PolyNode* p) {
  TermList result;
  for (; p != nullptr; p = p->next) {
    if (DerivativeVanishes(p->exponent, k)) continue;
    const int32_t e = ExponentSum(p->exponent, -int64_t{k});
    if (WordMode && FiniteField) {
      result.AppendCoefficient(p->isNumber ? ConstantCopy(p) : CopyPoly(p->coefficient.poly), e);
      continue;
    }
    const NumberRecord multiplier = DerivativeMultiplier(p->exponent, k);
    if (p->isNumber) {
      result.AppendCoefficient(ConstantPoly(CoefProduct(*p->coefficient.number, *multiplier)).release(), e);
    } else {
      PolyNode* c = nullptr;
      PolyTimesNumber(c, p->coefficient.poly, *multiplier);
      result.AppendCoefficient(c, e);
    }
  }
  return result.Finish();
}

// The sum of the coefficients of a list (its value at v = 1), as a polynomial one level down.
PolyNode* CoefficientSum(const PolyNode* p) {
  OwnedPoly sum(ConstantPoly(0));
  for (; p != nullptr; p = p->next) {
    const OwnedPoly constant(p->isNumber ? ConstantCopy(p) : nullptr);
    PolyNode* s = sum.release();
    PolyAddInto(s, p->isNumber ? constant.get() : p->coefficient.poly, s);
    sum.reset(s);
  }
  return sum.release();
}

// p with the variable `depth` levels below p's own replaced by 1; at depth 1 the result does not
// involve p's variable, and is wrapped to stay at p's level.
PolyNode* SubstituteOneAt(int depth, const PolyNode* p) {
  if (IsConstant(p)) return CopyPoly(p);
  if (depth == 1) return MakeTerm(CoefficientSum(p), 0);
  TermList result;
  for (; p != nullptr; p = p->next) {
    result.AppendCoefficient(p->isNumber ? ConstantCopy(p) : SubstituteOneAt(depth - 1, p->coefficient.poly), p->exponent);
  }
  return result.Finish();
}

}  // namespace

void PolyDerivative(int32_t k, PolyNode*& p) {
  PolyNode* derivative = Derivative(k, p);
  GivePoly(p);
  p = derivative;
}

void SubstituteOne(int k, PolyNode*& p) {
  PolyNode* image = SubstituteOneAt(k, p);
  GivePoly(p);
  p = image;
}

}  // namespace zandrel
