/*
 * Exact trial division of values as polynomials, using only the numerators that FractionView
 * shows. TrialDivide refuses word mode unless the ring is modular with a prime modulus. A zero
 * dividend divides with quotient 0. Otherwise PolynomialsDivide first moves Laurent operands to
 * non-negative exponents. A constant divisor goes to DividesByNumber, and a constant dividend over
 * a non-constant divisor fails. Any other case goes to trial_poly_divide, or to its quotient-free
 * form on a copy. QuotientAndRemainder runs PolyQuoRem once for each result.
 */
#include "value/quoly_divide.h"

#include <utility>

#include "core/errors.h"
#include "core/settings.h"
#include "numbers/integer/local_number.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_coef.h"
#include "poly/poly_divide.h"
#include "poly/poly_monomial.h"
#include "poly/poly_vars.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

// Whether every number of n is a multiple of c (the rationals; over a field every non-zero c
// divides), and n / c.
bool DividesByNumber(const Number& c, const PolyNode* n, Value* quotient) {
  const CoefDivisor divisor = PrepareCoefDivisor(c);
  struct Check {
    const CoefDivisor& divisor;
    bool Divisible(const PolyNode* p) const {
      for (; p != nullptr; p = p->next) {
        if (p->isNumber ? !Divides(*p->coefficient.number) : !Divisible(p->coefficient.poly)) return false;
      }
      return true;
    }
    bool Divides(const Number& x) const {
      LocalNumber q;
      return CoefQuotient(q, divisor, x);
    }
  } check{divisor};
  // Every coefficient is checked before the quotient is built, so a failing case builds nothing.
  if (!check.Divisible(n)) return false;
  if (quotient != nullptr) {
    PolyNode* q = nullptr;
    PolyQuot(q, ConstantPoly(CopyNumberRecord(c)).get(), n);
    *quotient = PolyValue(OwnedPoly(q));
  }
  return true;
}

// With Laurent polynomials, the monomial factors are units: both operands are moved to their
// smallest exponents 0, and the quotient is moved back by the difference.
bool PolynomialsDivide(const PolyNode* n, const PolyNode* m, Value* quotient, bool acceptPretest) {
  ExponentVector shiftN(PolyVarCount + 1), shiftM(PolyVarCount + 1);
  OwnedPoly laurentN, laurentM;
  if (LaurentPolys) {
    shiftN = SmallestExponents(n);
    shiftM = SmallestExponents(m);
    // Negating the smallest exponents gives the shift that moves them to 0. A smallest x exponent
    // of -2 gives a shift of +2.
    for (int64_t& e : shiftN) e = -e;
    for (int64_t& e : shiftM) e = -e;
    laurentN.reset(ShiftByMonomial(n, shiftN));
    laurentM.reset(ShiftByMonomial(m, shiftM));
    n = laurentN.get();
    m = laurentM.get();
  }
  // This test runs after the shift, so a single Laurent monomial counts as a constant.
  if (IsConstant(m)) return DividesByNumber(*m->coefficient.number, n, quotient);
  if (IsConstant(n)) return false;
  if (quotient == nullptr) {
    // consumeN lets the division use up its dividend, so it gets a copy and n itself is kept.
    PolyNode* copy = CopyPoly(n);
    return trial_poly_divide_noq({.consumeN = true, .acceptPretest = acceptPretest, .pretest = true}, PolyVarList,
                                 m, copy);
  }
  PolyNode* q = nullptr;
  if (!trial_poly_divide(true, PolyVarList, q, m, n)) return false;
  OwnedPoly owned(q);
  if (LaurentPolys) {
    // The quotient moves back by shiftM - shiftN. If n starts at x^-2 and m at x^-1, the shifts
    // are 2 and 1, and the quotient is multiplied by x^(1-2) = x^-1.
    for (size_t k = 0; k < shiftN.size(); ++k) shiftN[k] = shiftM[k] - shiftN[k];
    owned.reset(ShiftByMonomial(owned.get(), shiftN));
  }
  *quotient = PolyValue(std::move(owned));
  return true;
}

}  // namespace

bool TrialDivide(const Quoly& n, const Quoly& m, Value* quotient, bool acceptPretest) {
  if (WordMode && !(ModularRing && ModulusIsPrime)) ReportError(281);
  const FractionView a(n), b(m);
  // A zero dividend counts as divisible whatever the divisor is.
  if (PolyIsZero(a.numerator)) {
    if (quotient != nullptr) *quotient = IntegerValue(0);
    return true;
  }
  return PolynomialsDivide(a.numerator, b.numerator, quotient, acceptPretest);
}

void QuotientAndRemainder(const Quoly& a, const Quoly& b, Value& quotient, Value& remainder) {
  const FractionView n(a), m(b);
  PolyNode* q = nullptr;
  // The character chooses which result PolyQuoRem gives: '\\' the quotient and '|' the remainder.
  // The division therefore runs twice on the same operands.
  PolyQuoRem('\\', PolyVarList, q, m.numerator, n.numerator);
  quotient = PolyValue(OwnedPoly(q));
  PolyNode* r = nullptr;
  PolyQuoRem('|', PolyVarList, r, m.numerator, n.numerator);
  remainder = PolyValue(OwnedPoly(r));
}

}  // namespace zandrel
