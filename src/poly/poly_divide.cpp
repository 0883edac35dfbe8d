// Exact division: coefficients by a number, and multivariate long division that either reports
// failure (poly_divide) or trusts that the division is exact and works in place
// (fast_poly_divide).
//
// Long division at a level: while the remainder r has degree at least deg m, the quotient term is
// lc(r) / lc(m) times v^(deg r - deg m), the leading coefficients divided one level down (or by a
// number), and r := (r without its leading term) - term * (m without its leading term). The
// divisor is only read; the product of a term with m's tail is subtracted rather than added to a
// negated tail, so that m and n may even be the same polynomial.
#include "poly/poly_divide.h"

#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/integer/local_number.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/divide_terms.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"

namespace zandrel {

// ---- Coefficients by a number ---------------------------------------------------------------------

CoefDivisor PrepareCoefDivisor(const Number& d) {
  CoefDivisor divisor{&d, 0};
  if (ModularRing) divisor.inverse = CheckedInverse(d.word);
  return divisor;
}

bool CoefQuotient(Number& q, const CoefDivisor& d, const Number& c) {
  if (ModularRing) {
    q.word = ModMul(c.word, d.inverse);
    return true;
  }
  if (WordMode) {  // plain words, reduced by whoever switched word mode on
    const int64_t u = c.word, v = d.value->word;
    q.word = static_cast<int32_t>(u / v);
    return u % v == 0;
  }
  LocalNumber remainder;
  NumDivMod(remainder, q, *d.value, c);
  return NumEqual(remainder, NumZero);
}

void num_poly_quot(Number& q, const CoefDivisor& d, const Number& c) {
  if (!CoefQuotient(q, d, c)) InternalErrorMessage("non-0 rem, num_poly_quot");
}

OwnedPoly QuotientByNumber(const PolyNode* p, const CoefDivisor& d) {
  auto divide = [&d](Number& q, const Number& c) { return CoefQuotient(q, d, c); };
  return MapNumbers(p, divide);
}

namespace {

// The numbers of p divided in place by d, for a d known to divide them.
void DivideNumbersInPlace(PolyNode* p, const CoefDivisor& d) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      num_poly_quot(*p->coefficient.number, d, *p->coefficient.number);
    } else {
      DivideNumbersInPlace(p->coefficient.poly, d);
    }
  }
}

}  // namespace

void PolyQuot(PolyNode*& out, const PolyNode* d, const PolyNode* p) {
  if (!IsConstant(d)) {
    InternalErrorMessage(std::string("divisor not number in poly quot.") + (WordMode ? "  modularmode" : ""));
    return;
  }
  const CoefDivisor divisor = PrepareCoefDivisor(*d->coefficient.number);
  auto divide = [&divisor](Number& q, const Number& c) {
    num_poly_quot(q, divisor, c);
    if (CoefIsZero(q)) InternalErrorMessage("zero node t.");
    return true;
  };
  Deliver(out, MapNumbers(p, divide));
}

void FastestPolyQuot(PolyNode*& out, const PolyNode* d, const PolyNode* p) {
  if (!IsConstant(d)) {
    InternalErrorMessage("divisor not number in fastest poly quot.");
    return;
  }
  NumberRecord inverse = NewNumberRecord();
  inverse->word = CheckedInverse(d->coefficient.number->word);
  PolyTimesNumber(out, p, *inverse);
}

// ---- The exact-division engine -------------------------------------------------------------------

namespace {

// n / m for an m that does not involve var's variable: each coefficient of n divided by m's
// coefficient mc one level down.
bool EachCoefficientDivides(const ExactDivision& how, PolyVar* var, const PolyNode* mc, const PolyNode* n,
                            OwnedPoly* quo) {
  TermList quotient;
  for (const PolyNode* t = n; t != nullptr; t = t->next) {
    PolyNode scratch;
    OwnedPoly q;
    if (!DividesExactly(how, NextVar(var), mc, CoefficientView(t, scratch), quo != nullptr ? &q : nullptr)) {
      return false;
    }
    if (quo != nullptr) quotient.AppendCoefficient(q.release(), t->exponent);
  }
  if (quo != nullptr) quo->reset(quotient.Finish());
  return true;
}

// The next quotient coefficient lc(r) / lc(m), exactly; nil when it is not exact.
OwnedPoly LeadingQuotient(PolyVar* var, const PolyNode* lc, const CoefDivisor& divisor, const PolyNode* lr) {
  if (IsConstant(lc)) return QuotientByNumber(lr, divisor);
  OwnedPoly c;
  if (!DividesExactly(ExactDivision{}, NextVar(var), lc, lr, &c)) return nullptr;
  return c;
}

// Progress notes of a long division, when informative comments and extra verbosity are on.
class DivisionProgress {
 public:
  DivisionProgress(std::string_view text, int32_t steps) : on_(!text.empty() && InformativeComments && ExtraVerbosity) {
    if (on_) ProgressNote(true, true, true, steps, text);
  }
  void Step() {
    ++count_;
    if (on_) ProgressNote(false, false, false, count_, " ");
  }

 private:
  bool on_;
  int32_t count_ = 0;
};

}  // namespace

bool LevelLongDivision(const ExactDivision& how, PolyVar* var, const PolyNode* m, const PolyNode* n, OwnedPoly* quo,
                       OwnedPoly* rem) {
  PolyNode lcScratch;
  const PolyNode* lc = CoefficientView(m, lcScratch);
  const CoefDivisor divisor = IsConstant(lc) ? PrepareCoefDivisor(*lc->coefficient.number) : CoefDivisor{};
  DivisionProgress progress(how.progressText, ExponentSum(Degree(n), -int64_t{Degree(m)}));
  TermList quotient;
  RunningRemainder r(n);
  while (!PolyIsZero(r.Get()) && Degree(r.Get()) >= Degree(m)) {
    CheckInterrupt();
    progress.Step();
    PolyNode scratch;
    OwnedPoly c = LeadingQuotient(var, lc, divisor, CoefficientView(r.Get(), scratch));
    if (!c) return false;
    const int32_t e = ExponentSum(Degree(r.Get()), -int64_t{Degree(m)});
    r.DropLeadingTermAndSubtract(TermTimesTail(var, e, c.get(), m));
    if (quo != nullptr) quotient.AppendCoefficient(c.release(), e);
  }
  if (rem != nullptr) {
    *rem = r.Take();
  } else if (!PolyIsZero(r.Get())) {
    return false;
  }
  if (quo != nullptr) quo->reset(quotient.Finish());
  return true;
}

bool DividesExactly(const ExactDivision& how, PolyVar* var, const PolyNode* m, const PolyNode* n, OwnedPoly* quo) {
  if (Degree(n) < Degree(m)) {
    if (!PolyIsZero(n)) return false;
    if (quo != nullptr) *quo = ConstantPoly(0);
    return true;
  }
  if (IsWrapper(m) && IsWrapper(n)) {
    const int levels = StripCommonWrappers(var, m, n);
    if (!DividesExactly(how, var, m, n, quo)) return false;
    if (quo != nullptr) WrapLevels(levels, *quo);
    return true;
  }
  if (IsWrapper(m)) return EachCoefficientDivides(how, var, m->coefficient.poly, n, quo);
  if (how.pretest) {
    const PretestVerdict verdict = EvaluationPretest(var, m, n);
    if (verdict == PretestVerdict::NotDivisible) return false;
    if (verdict == PretestVerdict::Divisible && how.acceptPretest) return true;
  }
  return LevelLongDivision(how, var, m, n, quo, nullptr);
}

// ---- poly_divide ----------------------------------------------------------------------------------

void poly_divide(bool& failed, PolyVar* var, PolyNode*& quo, const PolyNode* m, const PolyNode* n) {
  failed = true;
  if (m == nullptr || n == nullptr) return InternalError(true, "pt nil in poly_divide.");
  if (IsConstant(m)) return InternalError(true, "m is number in poly_divide.");
  OwnedPoly q;
  failed = !DividesExactly(ExactDivision{}, var, m, n, &q);
  Deliver(quo, failed ? ConstantPoly(0) : std::move(q));
}

// ---- fast_poly_divide -----------------------------------------------------------------------------

namespace {

// Every coefficient of n divided in place by mc, the coefficient of a wrapper m.
void DivideEachCoefficientInPlace(PolyVar* var, const PolyNode* mc, PolyNode* n) {
  for (PolyNode* t = n; t != nullptr; t = t->next) {
    if (t->isNumber) {
      InternalError(true, "n is number in fast_poly_divide.");
      continue;
    }
    fast_poly_divide(NextVar(var), mc, t->coefficient.poly);
    CollapseConstantTerm(t);
  }
}

// The leading term of the remainder becomes the quotient term: exponent lowered by deg m,
// coefficient divided by lc(m).
void TurnIntoQuotientTerm(PolyVar* var, PolyNode* t, const PolyNode* m, const PolyNode* lc,
                          const CoefDivisor& divisor) {
  t->exponent = ExponentSum(t->exponent, -int64_t{Degree(m)});
  if (IsConstant(lc)) {
    DivideNumbersInPlace(t->coefficient.poly, divisor);
  } else {
    fast_poly_divide(NextVar(var), lc, t->coefficient.poly);
  }
  CollapseConstantTerm(t);
}

// n's list always holds the quotient terms made so far followed by the running remainder, so that
// an abandoned division leaves every node in n to be given back.
void LongDivisionInPlace(PolyVar* var, const PolyNode* m, PolyNode*& n) {
  PolyNode lcScratch;
  const PolyNode* lc = CoefficientView(m, lcScratch);
  const CoefDivisor divisor = IsConstant(lc) ? PrepareCoefDivisor(*lc->coefficient.number) : CoefDivisor{};
  PolyNode** remainder = &n;
  while (true) {
    PolyNode* t = *remainder;
    if (PolyIsZero(t)) {
      *remainder = nullptr;
      GivePoly(t);
      return;
    }
    if (t->isNumber) return InternalError(true, "head number in fast_poly divide.");
    if (Degree(t) < Degree(m)) return InternalError(true, "bad nexp in fast_poly divide.");
    OwnedPoly rest(t->next);
    t->next = nullptr;
    CheckInterrupt();
    TurnIntoQuotientTerm(var, t, m, lc, divisor);
    PolyNode* next = nullptr;
    if (m->next == nullptr) {
      next = rest ? rest.release() : ConstantPoly(0).release();
    } else {
      PolyNode* product = nullptr;
      PolyMult(var, product, t, m->next);
      if (rest) {
        PolyNode* minuend = rest.release();
        PolySubBoth(next, product, minuend);
      } else {
        PolyNegate(product);
        next = product;
      }
    }
    t->next = next;
    remainder = &t->next;
  }
}

}  // namespace

void fast_poly_divide(PolyVar* var, const PolyNode* m, PolyNode*& n) {
  if (m == nullptr || n == nullptr) return InternalError(true, "pt nil in fast_poly_divide.");
  if (IsConstant(m)) return InternalError(true, "m is number in fast_poly_divide.");
  if (IsConstant(n)) return InternalError(true, "n is number in fast_poly_divide.");
  if (Degree(n) < Degree(m)) {
    WriteLine("*** " + std::to_string(Degree(n)) + " " + std::to_string(Degree(m)));
    return InternalError(true, "bad exps in fast_poly divide. ");
  }
  if (IsWrapper(m) && IsWrapper(n)) {
    fast_poly_divide(NextVar(var), m->coefficient.poly, n->coefficient.poly);
    return CollapseConstantTerm(n);
  }
  if (IsWrapper(m)) return DivideEachCoefficientInPlace(var, m->coefficient.poly, n);
  LongDivisionInPlace(var, m, n);
}

}  // namespace zandrel
