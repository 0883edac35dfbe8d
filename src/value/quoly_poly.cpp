#include "value/quoly_poly.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/settings.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_content.h"
#include "poly/poly_divide.h"
#include "poly/poly_monomial.h"
#include "poly/poly_vars.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

OwnedPoly Copy(const PolyNode* p) { return OwnedPoly(p == nullptr ? nullptr : CopyPoly(p)); }

OwnedPoly Product(const PolyNode* a, const PolyNode* b) {
  PolyNode* product = nullptr;
  PolyMult(PolyVarList, product, a, b);
  return OwnedPoly(product);
}

// a * b where nil stands for 1.
OwnedPoly ProductOrCopy(const PolyNode* a, const PolyNode* b) {
  if (a == nullptr) return Copy(b);
  if (b == nullptr) return Copy(a);
  return Product(a, b);
}

// Runs an in-place polynomial routine on an owned polynomial; whatever the routine leaves in its
// reference (the result, or after a failure the old value or nil) stays owned.
template <typename Update>
void UpdateOwned(OwnedPoly& owner, Update update) {
  PolyNode* p = owner.release();
  struct Reown {
    OwnedPoly& owner;
    PolyNode*& p;
    ~Reown() { owner.reset(p); }
  } reown{owner, p};
  update(p);
}

bool IsOneNumber(const Number& n) { return WordMode ? n.word == 1 : n.count == 1 && n.digits[0] == 1; }

// The number of a monomial (its leading and only coefficient).
Number& MonomialCoefficient(PolyNode* p) {
  while (!p->isNumber) p = p->coefficient.poly;
  return *p->coefficient.number;
}

void ShiftBoth(Fraction& f, const ExponentVector& shift) {
  f.numerator.reset(ShiftByMonomial(f.numerator.get(), shift));
  if (f.denominator == nullptr) {
    f.denominator.reset(ShiftByMonomial(ConstantPoly(1).get(), shift));
  } else {
    f.denominator.reset(ShiftByMonomial(f.denominator.get(), shift));
  }
}

// Without Laurent polynomials a numerator with negative exponents gets the monomial that clears
// them as (a factor of) its denominator.
void ClearNegativeExponents(Fraction& f) {
  ExponentVector shift = SmallestExponents(f.numerator.get());
  for (int64_t& e : shift) e = e < 0 ? -e : 0;
  if (AnyNonZero(shift)) ShiftBoth(f, shift);
}

// A denominator that divides the numerator exactly leaves the quotient; in the rationals both are
// first made primitive, so that the quotient of their primitive parts is integral whenever the
// numerator is a multiple of the denominator. False, with f unchanged, when it does not divide.
bool DivideExactly(Fraction& f) {
  if (WordMode) {
    bool failed = false;
    PolyNode* quotient = nullptr;
    poly_divide(failed, PolyVarList, quotient, f.denominator.get(), f.numerator.get());
    OwnedPoly q(quotient);
    if (failed) return false;
    f.numerator = std::move(q);
    f.denominator.reset();
    return true;
  }
  const NumberRecord numeratorContent = NumContent(f.numerator.get());
  const NumberRecord denominatorContent = NumContent(f.denominator.get());
  const OwnedPoly n(PolyDivideByNumber(f.numerator.get(), *numeratorContent));
  const OwnedPoly d(PolyDivideByNumber(f.denominator.get(), *denominatorContent));
  bool failed = false;
  PolyNode* quotient = nullptr;
  poly_divide(failed, PolyVarList, quotient, d.get(), n.get());
  OwnedPoly q(quotient);
  if (failed) return false;
  PolyNode* numerator = nullptr;
  PolyTimesNumber(numerator, q.get(), *numeratorContent);
  f.numerator.reset(numerator);
  f.denominator = ConstantPoly(CopyNumberRecord(*denominatorContent));
  return true;
}

// A monomial denominator: with Laurent polynomials it moves into the numerator as negative
// exponents; without, the variable powers it shares with the numerator cancel.
void CancelMonomialDenominator(Fraction& f) {
  const ExponentVector d = SmallestExponents(f.denominator.get());
  ExponentVector shift(d.size());
  if (LaurentPolys) {
    for (size_t k = 0; k < d.size(); ++k) shift[k] = -d[k];
  } else {
    const ExponentVector n = SmallestExponents(f.numerator.get());
    for (size_t k = 0; k < d.size(); ++k) shift[k] = -std::min(n[k], d[k]);
  }
  if (AnyNonZero(shift)) ShiftBoth(f, shift);
}

// The number c of a denominator c or c x^k is divided into the numerator in a modular ring (the
// denominator becomes monic), and cancelled against the numerator's integer content in the
// rationals, where it is made positive.
void NormaliseDenominatorNumber(Fraction& f) {
  Number& d = MonomialCoefficient(f.denominator.get());
  NumberRecord factor = NewNumberRecord();
  if (WordMode) {
    factor->word = CheckedInverse(d.word);
    UpdateOwned(f.numerator, [&](PolyNode*& p) { PolyTimesNumber(p, p, *factor); });
    UpdateOwned(f.denominator, [&](PolyNode*& p) { PolyTimesNumber(p, p, *factor); });
  } else {
    factor = NumContent(f.numerator.get());
    NumGcd(*factor, *factor, d);
    if (NumLess(d, NumZero)) NumNegate(*factor);
    if (!IsOneNumber(*factor)) {
      f.numerator.reset(PolyDivideByNumber(f.numerator.get(), *factor));
      f.denominator.reset(PolyDivideByNumber(f.denominator.get(), *factor));
    }
  }
  if (PolyIsOne(f.denominator.get())) f.denominator.reset();
}

}  // namespace

Fraction ToFraction(const Quoly& q) {
  Fraction f;
  if (q.isNumber) {
    f.numerator = ConstantPoly(CopyNumberRecord(*q.numerator.number));
    return f;
  }
  f.numerator = Copy(q.numerator.poly);
  f.denominator = Copy(q.denominator);
  return f;
}

void SetFromFraction(Quoly& out, Fraction f) {
  if (PolyIsZero(f.numerator.get())) f.denominator.reset();
  if (!LaurentPolys) ClearNegativeExponents(f);
  if (f.denominator != nullptr && !IsConstant(f.denominator.get())) {
    if (IsMonomial(f.denominator.get())) {
      CancelMonomialDenominator(f);
    } else if (!DivideExactly(f)) {
      ReportNotImplemented();  // quotients of polynomials in lowest terms
    }
  }
  if (f.denominator != nullptr) NormaliseDenominatorNumber(f);
  ReleaseQuolyParts(out);
  if (f.denominator == nullptr && IsConstant(f.numerator.get())) {
    PolyNode* constant = f.numerator.release();
    out.isNumber = true;
    out.numerator.number = std::exchange(constant->coefficient.number, nullptr);
    GivePoly(constant);
    return;
  }
  out.isNumber = false;
  out.isRational = f.denominator != nullptr && IsConstant(f.numerator.get()) && IsConstant(f.denominator.get());
  out.numerator.poly = f.numerator.release();
  out.denominator = f.denominator.release();
}

FractionView::FractionView(const Quoly& q)
    : numerator(q.isNumber ? nullptr : q.numerator.poly), denominator(q.isNumber ? nullptr : q.denominator) {
  if (!q.isNumber) return;
  constant_ = ConstantPoly(CopyNumberRecord(*q.numerator.number));
  numerator = constant_.get();
}

void FractionAddSub(Quoly& out, const Quoly& a, const Quoly& b, bool subtract) {
  const FractionView x(a), y(b);
  Fraction sum;
  // a/b + c/d = (a d + c b) / (b d); equal denominators are not multiplied.
  const bool sameDenominator = x.denominator == nullptr ? y.denominator == nullptr
                               : y.denominator != nullptr && PolyEqual(x.denominator, y.denominator);
  PolyNode* result = nullptr;
  if (sameDenominator) {
    if (subtract) {
      PolySub(result, y.numerator, x.numerator);
    } else {
      PolyAdd(result, y.numerator, x.numerator);
    }
    sum.numerator.reset(result);
    sum.denominator = Copy(x.denominator);
    return SetFromFraction(out, std::move(sum));
  }
  OwnedPoly left = ProductOrCopy(x.numerator, y.denominator);
  OwnedPoly right = ProductOrCopy(y.numerator, x.denominator);
  PolyNode* l = left.release();
  PolyNode* r = right.release();
  if (subtract) {
    PolySubBoth(result, r, l);
  } else {
    PolyAddBoth(result, r, l);
  }
  sum.numerator.reset(result);
  sum.denominator = ProductOrCopy(x.denominator, y.denominator);
  SetFromFraction(out, std::move(sum));
}

namespace {

// out := (n1 n2) / (d1 d2), nil factors standing for 1 (n1 and n2 not both nil).
void SetProductFraction(Quoly& out, const PolyNode* n1, const PolyNode* n2, const PolyNode* d1, const PolyNode* d2) {
  Fraction product;
  product.numerator = ProductOrCopy(n1, n2);
  product.denominator = ProductOrCopy(d1, d2);
  SetFromFraction(out, std::move(product));
}

}  // namespace

void FractionMult(Quoly& out, const Quoly& a, const Quoly& b) {
  const FractionView x(a), y(b);
  SetProductFraction(out, x.numerator, y.numerator, x.denominator, y.denominator);
}

void FractionDiv(Quoly& out, const Quoly& a, const Quoly& b) {
  const FractionView x(a), y(b);
  SetProductFraction(out, x.numerator, y.denominator, x.denominator, y.numerator);
}

void FractionPower(int64_t n, Quoly& q) {
  Fraction f = ToFraction(q);
  UpdateOwned(f.numerator, [&](PolyNode*& p) { PolyPower(PolyVarList, n, p); });
  if (f.denominator != nullptr) UpdateOwned(f.denominator, [&](PolyNode*& p) { PolyPower(PolyVarList, n, p); });
  SetFromFraction(q, std::move(f));
}

namespace {

// The normal forms of the stored values in the new Laurent mode, made before any value changes.
struct Renormalised {
  Quoly* value;
  Value image;
};
std::vector<Renormalised> renormalised;

void StageRenormalised(Quoly& value) {
  if (value.isNumber || value.isRational) return;
  Value image(TakeQuoly());
  SetFromFraction(*image, ToFraction(value));
  renormalised.push_back({&value, std::move(image)});
}

}  // namespace

void SetLaurentPolys(bool on) {
  struct Staging {
    bool previous = LaurentPolys;
    bool done = false;
    ~Staging() {
      if (!done) LaurentPolys = previous;
      renormalised.clear();
    }
  } staging;
  LaurentPolys = on;
  VisitStoredValues(StageRenormalised);
  for (Renormalised& r : renormalised) {
    std::swap(r.value->isNumber, r.image->isNumber);
    std::swap(r.value->isRational, r.image->isRational);
    std::swap(r.value->numerator, r.image->numerator);
    std::swap(r.value->denominator, r.image->denominator);
  }
  staging.done = true;
}

void MakeVariableValue(int level, Quoly& out) {
  OwnedPoly v = VarPoly(level);
  ReleaseQuolyParts(out);
  out.isNumber = false;
  out.isRational = false;
  out.numerator.poly = v.release();
}

bool ValueIsVariable(const Quoly& q, int& level) {
  if (q.isNumber || q.denominator != nullptr) return false;
  const PolyNode* p = q.numerator.poly;
  level = 1;
  for (; !p->isNumber && p->next == nullptr && p->exponent == 0; p = p->coefficient.poly) ++level;
  return !p->isNumber && p->next == nullptr && p->exponent == 1 && PolyIsOne(p->coefficient.poly);
}

bool QuolyEqual(const Quoly& a, const Quoly& b) {
  if (a.isNumber || b.isNumber) return a.isNumber && b.isNumber && NumEqual(*a.numerator.number, *b.numerator.number);
  if ((a.denominator == nullptr) != (b.denominator == nullptr)) return false;
  return PolyEqual(a.numerator.poly, b.numerator.poly) &&
         (a.denominator == nullptr || PolyEqual(a.denominator, b.denominator));
}

}  // namespace zandrel
