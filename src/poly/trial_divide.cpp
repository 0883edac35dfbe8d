// Trial division: whether m divides n, decided as early as possible. This is how gcd candidates
// are verified, so most answers are "no", and the evaluation pre-test finds many of them cheaply:
// if m divides n then, for any values of the variables below the main one, the image of m divides
// the image of n as univariate polynomials. Images whose degree has dropped prove nothing and are
// skipped.
#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

#include "core/errors.h"
#include "core/interrupt.h"
#include "numbers/integer/local_number.h"
#include "numbers/integer/random.h"
#include "numbers/ring/ground_ring.h"
#include "poly/divide_terms.h"
#include "poly/poly_coef.h"
#include "poly/poly_divide.h"

namespace zandrel {

namespace {

// acc := acc * x^k.
void MultiplyByPower(Number& acc, const Number& x, int32_t k) {
  if (k == 0) return;
  LocalNumber power;
  NumCopy(power, x);
  NumPowerWord(k, power);
  CoefMul(acc, acc, power);
}

// result := p at values[0] for the variable of p's outer list, values[1] for the next, ... by
// Horner's rule (exponents are not negative: callers split Laurent monomials off first).
void Evaluate(Number& result, const PolyNode* p, const Number* values) {
  LocalNumber acc, coefficient;
  CoefSetInt(acc, 0);
  int32_t previous = p->exponent;
  for (const PolyNode* t = p; t != nullptr; t = t->next) {
    MultiplyByPower(acc, values[0], previous - t->exponent);
    if (t->isNumber) {
      CoefAddTo(*t->coefficient.number, acc);
    } else {
      Evaluate(coefficient, t->coefficient.poly, values + 1);
      CoefAddTo(coefficient, acc);
    }
    previous = t->exponent;
  }
  MultiplyByPower(acc, values[0], previous);
  NumCopy(result, acc);
}

// p with the variables below its main one replaced by the values: univariate in the main one.
OwnedPoly Image(const PolyNode* p, const Number* values) {
  TermList image;
  for (const PolyNode* t = p; t != nullptr; t = t->next) {
    NumberRecord c = NewNumberRecord();
    if (t->isNumber) {
      NumCopy(*c, *t->coefficient.number);
    } else {
      Evaluate(*c, t->coefficient.poly, values);
    }
    image.AppendCoefficient(ConstantPoly(std::move(c)).release(), t->exponent);
  }
  return OwnedPoly(image.Finish());
}

// The number of trials after the first: more for larger operands, never more than the ring has
// non-zero residues.
int TrialCount(const PolyNode* m, const PolyNode* n) {
  const bool fewTerms = TermCountUpTo(10, n) + TermCountUpTo(10, m) < 14;
  const int32_t nodes = NodeCount17(n) + NodeCount17(m);
  int trials = fewTerms ? (nodes < 18 ? 3 : 5) : (nodes < 35 ? 4 : 6);
  if (ModularRing) trials = std::min(trials, Modulus - 1);
  return trials;
}

// An image of a polynomial: made at the points when p spans more than one level, else p itself.
class ImageOf {
 public:
  ImageOf(const PolyNode* p, int depth, const Number* values)
      : owned_(depth >= 2 ? Image(p, values) : nullptr), image_(owned_ ? owned_.get() : p) {}
  const PolyNode* Get() const { return image_; }

 private:
  OwnedPoly owned_;
  const PolyNode* image_;
};

bool ImagesDivide(PolyVar* var, const PolyNode* m, const PolyNode* n) {
  if (ModularRing && ModulusIsPrime) {
    PolyNode* rem = nullptr;
    PolyNode* quo = nullptr;
    UniDivRem(true, rem, quo, m, n);
    OwnedPoly remainder(rem), quotient(quo);
    return PolyIsZero(rem);
  }
  return DividesExactly(ExactDivision{}, var, m, n, nullptr);
}

}  // namespace

PretestVerdict EvaluationPretest(PolyVar* var, const PolyNode* m, const PolyNode* n) {
  const int depthM = PolyDepth(m);
  const int depthN = PolyDepth(n);
  const int levels = std::max(depthM, depthN);
  if (levels < 2) return PretestVerdict::Undecided;
  const int trials = TrialCount(m, n);
  const auto values = std::make_unique<LocalNumber[]>(levels - 1);
  for (int i = 0; i <= trials; ++i) {
    for (int j = 0; j < levels - 1; ++j) CoefSetInt(values[j], RandomWord15() % 5 + i);
    const ImageOf mImage(m, depthM, values.get());
    const ImageOf nImage(n, depthN, values.get());
    if (Degree(mImage.Get()) < Degree(m) || Degree(nImage.Get()) < Degree(n)) continue;
    return ImagesDivide(var, mImage.Get(), nImage.Get()) ? PretestVerdict::Divisible : PretestVerdict::NotDivisible;
  }
  return PretestVerdict::Undecided;
}

bool trial_poly_divide(bool pretest, PolyVar* var, PolyNode*& quo, const PolyNode* m, const PolyNode* n) {
  if (m == nullptr || n == nullptr) {
    InternalError(true, "pt nil in trial_poly_divide.");
    return false;
  }
  if (IsConstant(m)) {
    InternalError(true, "m is number in trial_poly_divide.");
    return false;
  }
  const ExactDivision how{pretest, false, "trial divide, counting to "};
  OwnedPoly q;
  if (!DividesExactly(how, var, m, n, &q)) return false;
  Deliver(quo, std::move(q));
  return true;
}

bool trial_poly_divide_noq(TrialFlags flags, PolyVar* var, const PolyNode* m, PolyNode*& n) {
  const OwnedPoly given(flags.consumeN ? std::exchange(n, nullptr) : nullptr);
  const PolyNode* dividend = flags.consumeN ? given.get() : n;
  if (m == nullptr || dividend == nullptr) {
    InternalError(true, "pt nil in trial_poly_divide_noq.");
    return false;
  }
  if (IsConstant(m)) {
    InternalError(true, "m number in trial_poly_divide_noq.");
    return false;
  }
  const ExactDivision how{flags.pretest, flags.acceptPretest, "trial divide noq, counting to "};
  return DividesExactly(how, var, m, dividend, nullptr);
}

// ---- leading_coef_check -----------------------------------------------------------------------------

namespace {

// The number at the end of p's chain of leading coefficients, one variable record per level; nil
// (after the internal error `text`) when the records end first.
const Number* LeadingNumber(PolyVar* var, const PolyNode* p, std::string_view text) {
  while (!p->isNumber) {
    if (var == nullptr) {
      InternalError(false, text);
      return nullptr;
    }
    p = p->coefficient.poly;
    var = var->next;
  }
  return p->coefficient.number;
}

// Whether d divides c in the ground ring: in Z/m exactly when gcd(d, m) divides c; every non-zero
// element of a finite field divides.
bool NumberDivides(const Number& d, const Number& c) {
  if (FiniteField) return true;
  if (ModularRing) return c.word % std::gcd(d.word, Modulus) == 0;
  LocalNumber q;
  return CoefQuotient(q, CoefDivisor{&d, 0}, c);
}

}  // namespace

bool leading_coef_check(PolyVar* var, const PolyNode* m, const PolyNode* n) {
  const Number* lm = LeadingNumber(var, m, "leading_coef_check m");
  if (lm == nullptr) return false;
  const Number* ln = LeadingNumber(var, n, "leading_coef_check n");
  if (ln == nullptr) return false;
  return NumberDivides(*lm, *ln);
}

}  // namespace zandrel
