// Pseudo-division, and the quotient and remainder of the language's operators.
//
// Over the integers the leading coefficient lc of m cannot be divided into the remainder's, so
// each step multiplies the remainder by lc instead: r := lc * (r without its leading term) -
// lead(r) v^(deg r - deg m) * (m without its leading term). After k = deg n - deg m + 1 steps,
// lc^k * n = quo * m + rem. When lc is invertible (a number over Z/p) the division is the true one.
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/integer/local_number.h"
#include "numbers/integer/truncated_division.h"
#include "numbers/ring/ground_ring.h"
#include "poly/divide_terms.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_divide.h"

namespace zandrel {

namespace {

// Whether the leading coefficient of m has an inverse to divide by: a number in a modular ground
// ring with a prime modulus.
bool LeadInvertible(const PolyNode* lc) { return IsConstant(lc) && ModularRing && ModulusIsPrime; }

// a - b for polynomials of the division's own, either of which may be nil (nothing).
OwnedPoly Difference(OwnedPoly a, OwnedPoly b) {
  if (!b) return a ? std::move(a) : ConstantPoly(0);
  if (!a) {
    PolyNegate(b.get());
    return b;
  }
  PolyNode* subtrahend = b.release();
  PolyNode* minuend = a.release();
  PolyNode* difference = nullptr;
  PolySubBoth(difference, subtrahend, minuend);
  return OwnedPoly(difference);
}

// One step of pseudo-division: lc * (r without its leading term) - term * (m without its leading
// term), for the term lead(r) v^(deg r - deg m); lc is viewed as a polynomial of this level.
OwnedPoly PseudoStep(PolyVar* var, const PolyNode* lc, const PolyNode* term, const PolyNode* r, const PolyNode* m) {
  OwnedPoly scaled = r->next != nullptr ? ProductOf(var, lc, r->next) : nullptr;
  OwnedPoly product = m->next != nullptr ? ProductOf(var, term, m->next) : nullptr;
  return Difference(std::move(scaled), std::move(product));
}

// The leading term of r lowered by deg m, as a view sharing r's coefficient.
PolyNode QuotientTermView(const PolyNode* r, const PolyNode* m, PolyNode& scratch) {
  return TermView(ExponentSum(Degree(r), -int64_t{Degree(m)}), CoefficientView(r, scratch));
}

// The true division, for an invertible leading coefficient.
QuoRem TrueDivision(PolyVar* var, const PolyNode* m, const PolyNode* n, bool wantQuo) {
  QuoRem result;
  LevelLongDivision(ExactDivision{}, var, m, n, wantQuo ? &result.quo : nullptr, &result.rem);
  return result;
}

// A polynomial handed to a routine that replaces it in place; whatever the reference holds when
// the scope ends is given back.
struct InPlacePoly {
  PolyNode* p;
  ~InPlacePoly() { GivePoly(p); }
};

// lc^k (k >= 1), lc viewed as a polynomial of this level.
OwnedPoly LeadPower(PolyVar* var, const PolyNode* lc, int64_t k) {
  InPlacePoly power{CopyPoly(lc)};
  PolyPower(var, k, power.p);
  return OwnedPoly(std::exchange(power.p, nullptr));
}

// p := p * lc^k (k >= 1).
void TimesLeadPower(PolyVar* var, OwnedPoly& p, const PolyNode* lc, int64_t k) {
  p = ProductOf(var, LeadPower(var, lc, k).get(), p.get());
}

OwnedPoly PseudoRemainder(bool full, PolyVar* var, const PolyNode* m, const PolyNode* n) {
  if (Degree(n) < Degree(m)) return OwnedPoly(CopyPoly(n));
  PolyNode lcScratch;
  const PolyNode* lcCoefficient = CoefficientView(m, lcScratch);
  if (LeadInvertible(lcCoefficient)) return std::move(TrueDivision(var, m, n, false).rem);
  const PolyNode lc = TermView(0, lcCoefficient);
  OwnedPoly owned;
  const PolyNode* r = n;
  int64_t steps = 0;
  while (!PolyIsZero(r) && Degree(r) >= Degree(m)) {
    CheckInterrupt();
    PolyNode scratch;
    const PolyNode term = QuotientTermView(r, m, scratch);
    owned = PseudoStep(var, &lc, &term, r, m);
    r = owned.get();
    ++steps;
  }
  if (!owned) owned.reset(CopyPoly(n));
  const int64_t missing = int64_t{Degree(n)} - Degree(m) + 1 - steps;
  if (full && missing > 0 && !PolyIsZero(owned.get())) TimesLeadPower(var, owned, &lc, missing);
  return owned;
}

// quo := lc * quo + c v^e: the new term has the lowest exponent yet.
void ScaleAndAppend(PolyVar* var, OwnedPoly& quo, const PolyNode* lc, OwnedPoly c, int32_t e) {
  OwnedPoly term(MakeTerm(c.release(), e));
  if (quo) quo = ProductOf(var, lc, quo.get());
  if (!quo || PolyIsZero(quo.get())) {
    quo = std::move(term);
    return;
  }
  PolyNode* last = quo.get();
  while (last->next != nullptr) last = last->next;
  last->next = term.release();
}

QuoRem PseudoDivision(PolyVar* var, bool wantRem, const PolyNode* m, const PolyNode* n) {
  QuoRem result;
  if (Degree(n) < Degree(m)) {
    result.quo = ConstantPoly(0);
    if (wantRem) result.rem.reset(CopyPoly(n));
    return result;
  }
  PolyNode lcScratch;
  const PolyNode* lcCoefficient = CoefficientView(m, lcScratch);
  if (LeadInvertible(lcCoefficient)) {
    QuoRem division = TrueDivision(var, m, n, true);
    result.quo = std::move(division.quo);
    if (wantRem) result.rem = std::move(division.rem);
    return result;
  }
  const PolyNode lc = TermView(0, lcCoefficient);
  int64_t missing = int64_t{Degree(n)} - Degree(m) + 1;
  OwnedPoly owned;
  const PolyNode* r = n;
  while (!PolyIsZero(r) && Degree(r) >= Degree(m)) {
    CheckInterrupt();
    PolyNode scratch;
    OwnedPoly c(CopyPoly(CoefficientView(r, scratch)));
    const int32_t e = ExponentSum(Degree(r), -int64_t{Degree(m)});
    const PolyNode term = TermView(e, c.get());
    OwnedPoly next = PseudoStep(var, &lc, &term, r, m);
    ScaleAndAppend(var, result.quo, &lc, std::move(c), e);
    owned = std::move(next);
    r = owned.get();
    --missing;
  }
  if (!result.quo) {
    result.quo = ConstantPoly(0);
  } else if (missing > 0) {
    TimesLeadPower(var, result.quo, &lc, missing);
  }
  if (wantRem) {
    result.rem = owned ? std::move(owned) : OwnedPoly(CopyPoly(n));
    if (missing > 0 && !PolyIsZero(result.rem.get())) TimesLeadPower(var, result.rem, &lc, missing);
  }
  return result;
}

}  // namespace

void PseudoDivNoQ(bool full, PolyVar* var, PolyNode*& rem, const PolyNode* m, const PolyNode* n) {
  if (Degree(m) < 1) return InternalErrorMessage("bad m^.exp in pseudo div no q: " + std::to_string(Degree(m)));
  Deliver(rem, PseudoRemainder(full, var, m, n));
}

void PseudoDivWithQ(PolyVar* var, bool wantRem, PolyNode*& rem, PolyNode*& quo, const PolyNode* m, const PolyNode* n) {
  QuoRem result = PseudoDivision(var, wantRem, m, n);
  if (wantRem) Deliver(rem, std::move(result.rem));
  Deliver(quo, std::move(result.quo));
}

// ---- num_pseudo_div -----------------------------------------------------------------------------------

namespace {

struct MultipliedQuotient {
  OwnedPoly multiplier;
  OwnedPoly quo;
  OwnedPoly rem;
};

// 1 * n = 0 * m + n: what a division that cannot go on leaves.
MultipliedQuotient Unmultiplied(const PolyNode* n) {
  return {ConstantPoly(1), ConstantPoly(0), OwnedPoly(CopyPoly(n))};
}

MultipliedQuotient NumPseudoDivision(PolyVar* var, const PolyNode* m, const PolyNode* n);

// n / m for an m that does not involve var's variable: each coefficient c_i of n is divided by m's
// coefficient mc one level down, mu_i c_i = q_i mc. Their multipliers are made common as the terms
// come: when mu_i differs from the multiplier mu so far, the quotient so far takes mu_i, q_i takes
// mu and the multiplier becomes mu mu_i.
MultipliedQuotient EachCoefficientPseudoDivision(PolyVar* var, const PolyNode* mc, const PolyNode* n) {
  PolyVar* below = NextVar(var);
  OwnedPoly multiplier = ConstantPoly(1);  // a polynomial one level down
  OwnedPoly quo;
  for (const PolyNode* t = n; t != nullptr; t = t->next) {
    if (t->isNumber) {
      InternalErrorMessage("n number in num_pseudo poly div.");
      return Unmultiplied(n);
    }
    MultipliedQuotient part = NumPseudoDivision(below, mc, t->coefficient.poly);
    if (!PolyIsZero(part.rem.get())) {
      InternalErrorMessage("r not 0 in num_pseudo poly div.");
      return Unmultiplied(n);
    }
    if (!PolyEqual(multiplier.get(), part.multiplier.get())) {
      if (quo) {
        const PolyNode lift = TermView(0, part.multiplier.get());
        quo = ProductOf(var, &lift, quo.get());
      }
      part.quo = ProductOf(below, multiplier.get(), part.quo.get());
      multiplier = ProductOf(below, multiplier.get(), part.multiplier.get());
    }
    OwnedPoly term(MakeTerm(part.quo.release(), t->exponent));
    if (!quo) {
      quo = std::move(term);
    } else {
      PolyNode* sum = nullptr;
      PolyNode* a = quo.release();
      PolyNode* b = term.release();
      PolyAddBoth(sum, a, b);
      quo.reset(sum);
    }
  }
  WrapLevels(1, multiplier);
  return {std::move(multiplier), std::move(quo), ConstantPoly(0)};
}

MultipliedQuotient NumPseudoDivision(PolyVar* var, const PolyNode* m, const PolyNode* n) {
  if (Degree(n) < Degree(m) || PolyIsZero(n)) return Unmultiplied(n);
  if (IsWrapper(m) && IsWrapper(n)) {
    const int levels = StripCommonWrappers(var, m, n);
    MultipliedQuotient result = NumPseudoDivision(var, m, n);
    WrapLevels(levels, result.multiplier);
    WrapLevels(levels, result.quo);
    WrapLevels(levels, result.rem);
    return result;
  }
  if (IsWrapper(m)) return EachCoefficientPseudoDivision(var, m->coefficient.poly, n);
  PolyNode lcScratch;
  const PolyNode* lcCoefficient = CoefficientView(m, lcScratch);
  MultipliedQuotient result;
  if (LeadInvertible(lcCoefficient)) {
    QuoRem division = TrueDivision(var, m, n, true);
    result.quo = std::move(division.quo);
    result.rem = std::move(division.rem);
    if (!PolyIsZero(result.rem.get())) InternalErrorMessage("rem not 0 in num_pseudo_div.");
    result.multiplier = ConstantPoly(1);
    return result;
  }
  QuoRem division = PseudoDivision(var, true, m, n);
  const PolyNode lc = TermView(0, lcCoefficient);
  result.multiplier = LeadPower(var, &lc, int64_t{Degree(n)} - Degree(m) + 1);
  result.quo = std::move(division.quo);
  result.rem = std::move(division.rem);
  return result;
}

}  // namespace

void num_pseudo_div(PolyVar* var, PolyNode*& multiplier, PolyNode*& rem, PolyNode*& quo, const PolyNode* m,
                    const PolyNode* n) {
  MultipliedQuotient result = NumPseudoDivision(var, m, n);
  Deliver(multiplier, std::move(result.multiplier));
  Deliver(rem, std::move(result.rem));
  Deliver(quo, std::move(result.quo));
}

// ---- PolyQuoRem ----------------------------------------------------------------------------------------

namespace {

// The language's integer quotient or remainder: truncating, the remainder lifted to be
// non-negative when NonNegativeMod is on.
void NumberQuoRem(bool remainder, Number& out, const Number& v, const Number& u) {
  LocalNumber quotient, rest;
  TruncatedDivMod(rest, quotient, v, u);
  if (remainder && NonNegativeMod && NumLess(rest, NumZero)) LiftRemainder(rest, quotient, v);
  NumCopy(out, remainder ? rest : quotient);
}

bool HasNegativeExponent(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->exponent < 0) return true;
    if (!p->isNumber && HasNegativeExponent(p->coefficient.poly)) return true;
  }
  return false;
}

// Every coefficient is a number: p is univariate at its level.
bool NumberCoefficients(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber && !IsConstant(p->coefficient.poly)) return false;
  }
  return true;
}

OwnedPoly QuoRemOf(bool remainder, PolyVar* var, const PolyNode* m, const PolyNode* n);

// n quo/rem m for an m that does not involve var's variable, coefficient by coefficient one level
// down; n's constant term is the remainder's own and no part of the quotient.
OwnedPoly EachCoefficientQuoRem(bool remainder, PolyVar* var, const PolyNode* mc, const PolyNode* n) {
  TermList result;
  for (const PolyNode* t = n; t != nullptr; t = t->next) {
    if (t->isNumber) {
      if (remainder) result.AppendNumber(CopyNumberRecord(*t->coefficient.number));
    } else {
      result.AppendCoefficient(QuoRemOf(remainder, NextVar(var), mc, t->coefficient.poly).release(), t->exponent);
    }
  }
  return OwnedPoly(result.Finish());
}

// Both operands involve var's variable.
OwnedPoly DivisionQuoRem(bool remainder, PolyVar* var, const PolyNode* m, const PolyNode* n) {
  if (ModularRing && (PolyVarCount == 1 || (NumberCoefficients(m) && NumberCoefficients(n)))) {
    PolyNode* rem = nullptr;
    PolyNode* quo = nullptr;
    UniDivRem(true, rem, quo, m, n);
    OwnedPoly r(rem), q(quo);
    return remainder ? std::move(r) : std::move(q);
  }
  if (remainder) return PseudoRemainder(true, var, m, n);
  return std::move(PseudoDivision(var, false, m, n).quo);
}

OwnedPoly QuoRemOf(bool remainder, PolyVar* var, const PolyNode* m, const PolyNode* n) {
  if (IsConstant(m) && IsConstant(n)) {
    NumberRecord result = NewNumberRecord();
    NumberQuoRem(remainder, *result, *m->coefficient.number, *n->coefficient.number);
    return ConstantPoly(std::move(result));
  }
  if (IsConstant(m)) {
    auto divide = [remainder, m](Number& out, const Number& c) {
      NumberQuoRem(remainder, out, *m->coefficient.number, c);
      return true;
    };
    return MapNumbers(n, divide);
  }
  if (IsConstant(n)) return remainder ? OwnedPoly(CopyPoly(n)) : ConstantPoly(0);
  if (LaurentPolys && (HasNegativeExponent(m) || HasNegativeExponent(n))) ReportError(205);
  const int levels = StripCommonWrappers(var, m, n);
  OwnedPoly result;
  if (IsWrapper(n)) {
    result = remainder ? OwnedPoly(CopyPoly(n)) : ConstantPoly(0);
  } else if (IsWrapper(m)) {
    result = EachCoefficientQuoRem(remainder, var, m->coefficient.poly, n);
  } else {
    result = DivisionQuoRem(remainder, var, m, n);
  }
  WrapLevels(levels, result);
  return result;
}

}  // namespace

void PolyQuoRem(char op, PolyVar* var, PolyNode*& out, const PolyNode* m, const PolyNode* n) {
  Deliver(out, QuoRemOf(op == '|', var, m, n));
}

}  // namespace zandrel
