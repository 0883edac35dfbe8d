#include "value/quoly_poly.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/settings.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_content.h"
#include "poly/poly_divide.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_gcd.h"
#include "poly/poly_modout.h"
#include "poly/poly_monomial.h"
#include "poly/poly_vars.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

OwnedPoly Copy(const PolyNode* p) { return OwnedPoly(p == nullptr ? nullptr : CopyPoly(p)); }

OwnedPoly Product(const PolyNode* a, const PolyNode* b) { return ProductOf(PolyVarList, a, b); }

// a * b where nil stands for 1.
OwnedPoly ProductOrCopy(const PolyNode* a, const PolyNode* b) {
  if (a == nullptr) return Copy(b);
  if (b == nullptr) return Copy(a);
  return Product(a, b);
}

bool IsOneNumber(const Number& n) { return WordMode ? n.word == 1 : n.count == 1 && n.digits[0] == 1; }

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

// With Laurent polynomials a monomial factor of the denominator moves into the numerator as
// negative exponents.
void MoveDenominatorMonomial(Fraction& f) {
  ExponentVector shift = SmallestExponents(f.denominator.get());
  for (int64_t& e : shift) e = -e;
  if (AnyNonZero(shift)) ShiftBoth(f, shift);
}

// A monomial denominator: with Laurent polynomials it moves into the numerator as negative
// exponents; without, the variable powers it shares with the numerator cancel.
void CancelMonomialDenominator(Fraction& f) {
  if (LaurentPolys) return MoveDenominatorMonomial(f);
  const ExponentVector d = SmallestExponents(f.denominator.get());
  const ExponentVector n = SmallestExponents(f.numerator.get());
  ExponentVector shift(d.size());
  for (size_t k = 0; k < d.size(); ++k) shift[k] = -std::min(n[k], d[k]);
  if (AnyNonZero(shift)) ShiftBoth(f, shift);
}

// Both parts divided by the gcd of their integer contents (rational mode).
void NormaliseNumbers(Fraction& f) {
  NumberRecord c = NumContent(f.numerator.get());
  if (IsOneNumber(*c)) return;
  const NumberRecord d = NumContent(f.denominator.get());
  NumGcd(*c, *c, *d);
  if (IsOneNumber(*c)) return;
  f.numerator.reset(PolyDivideByNumber(f.numerator.get(), *c));
  f.denominator.reset(PolyDivideByNumber(f.denominator.get(), *c));
}

// Plain machine words (modular reduction switched off) are no ring with gcds: their quotients are
// kept as they are made.
bool PlainWords() { return WordMode && !ModularRing; }

// The part of d's leading coefficient that lies in the field levels: the leading coefficients are
// followed down to the first list at a field level (nil when a number is reached first).
const PolyNode* FieldPartOfLead(const PolyNode* d, int& level) {
  for (level = 1; !d->isNumber; d = d->coefficient.poly, ++level) {
    if (IsFieldLevel(level)) return d;
  }
  return nullptr;
}

PolyNode* WrappedTo(int level, PolyNode* p) {
  for (int k = 1; k < level; ++k) p = WrapOnce(p);
  return p;
}

// With fields, both parts are multiplied by the inverse of the field part of the denominator's
// leading coefficient, so that the denominator's leading coefficient becomes a number; a
// denominator that lies wholly in the field levels becomes a number.
void InvertFieldLead(Fraction& f) {
  int level = 0;
  const PolyNode* part = FieldPartOfLead(f.denominator.get(), level);
  if (part == nullptr || IsConstant(part)) return;
  OwnedPoly inverse, unused;
  poly_mod_invert(PolyVarAt(level), inverse, unused, part);
  const OwnedPoly factor(WrappedTo(level, inverse.release()));
  f.numerator = Product(f.numerator.get(), factor.get());
  f.denominator = Product(f.denominator.get(), factor.get());
  if (!WordMode) NormaliseNumbers(f);
}

// The denominator's normal form: positive leading number in the rationals, monic in a modular
// ring, no monomial factor with Laurent polynomials, and absent when it is 1.
void NormaliseDenominator(Fraction& f) {
  if (f.denominator == nullptr) return;
  if (FieldsActive() && !PlainWords() && !IsConstant(f.denominator.get())) InvertFieldLead(f);
  if (PlainWords()) {
    // no inverses: the denominator stays as it is
  } else if (WordMode) {
    const Number& lead = LeadingNumber(f.denominator.get());
    if (!IsOneNumber(lead)) {
      NumberRecord inverse = NewNumberRecord();
      inverse->word = CheckedInverse(lead.word);
      UpdateOwned(f.numerator, [&](PolyNode*& p) { PolyTimesNumber(p, p, *inverse); });
      UpdateOwned(f.denominator, [&](PolyNode*& p) { PolyTimesNumber(p, p, *inverse); });
    }
  } else {
    if (IsMonomial(f.denominator.get())) NormaliseNumbers(f);
    if (NumLess(LeadingNumber(f.denominator.get()), NumZero)) {
      PolyNegate(f.numerator.get());
      PolyNegate(f.denominator.get());
    }
  }
  if (LaurentPolys && !IsConstant(f.denominator.get())) MoveDenominatorMonomial(f);
  if (PolyIsOne(f.denominator.get())) f.denominator.reset();
}

// ---- Exact division by a common factor ------------------------------------------------------------

// p / g for a g known to divide p; with Laurent polynomials p may have negative exponents, which
// are cleared for the division and put back. A division that fails is an internal error.
OwnedPoly ExactQuotient(const PolyNode* p, const PolyNode* g, const char* which) {
  if (IsConstant(g)) {
    PolyNode* q = nullptr;
    PolyQuot(q, g, p);
    return OwnedPoly(q);
  }
  ExponentVector shift = SmallestExponents(p);
  for (int64_t& e : shift) e = e < 0 ? -e : 0;
  const bool shifted = AnyNonZero(shift);
  OwnedPoly lifted(shifted ? ShiftByMonomial(p, shift) : nullptr);
  bool failed = false;
  PolyNode* raw = nullptr;
  poly_divide(failed, PolyVarList, raw, g, shifted ? lifted.get() : p);
  OwnedPoly q(raw);
  if (failed) InternalError(true, std::string(" reduce ") + which);
  if (!shifted) return q;
  for (int64_t& e : shift) e = -e;
  return OwnedPoly(ShiftByMonomial(q.get(), shift));
}

bool IsUnitGcd(const PolyNode* g) { return IsConstant(g) && (WordMode || IsOneNumber(*g->coefficient.number)); }

// x / g and y / g with fields, where g may divide x and y only modulo the modding polynomials:
// each is pseudo-divided, m_x x = q_x g, and x/y = (q_x m_y) / (q_y m_x) with the number
// multipliers reduced by their gcd.
void FieldCancel(OwnedPoly& x, OwnedPoly& y, const PolyNode* g, const char* whichX, const char* whichY) {
  struct Divided {
    OwnedPoly multiplier, quo;
  };
  auto divide = [&](const OwnedPoly& n, const char* which) {
    PolyNode *multiplier = nullptr, *rem = nullptr, *quo = nullptr;
    num_pseudo_div(PolyVarList, multiplier, rem, quo, g, n.get());
    Divided d{OwnedPoly(multiplier), OwnedPoly(quo)};
    const OwnedPoly remainder(rem);
    if (!PolyIsZero(remainder.get())) InternalError(true, std::string(" reduce ") + which);
    if (!IsConstant(d.multiplier.get())) InternalError(true, "non-numbers. reduce.");
    return d;
  };
  Divided dx = divide(x, whichX[0] == '1' ? "3" : "4");
  Divided dy = divide(y, whichY[0] == '1' ? "3" : "4");
  if (!WordMode) {
    NumberRecord c = CopyNumberRecord(*dx.multiplier->coefficient.number);
    NumGcd(*c, *c, *dy.multiplier->coefficient.number);
    dx.multiplier.reset(PolyDivideByNumber(dx.multiplier.get(), *c));
    dy.multiplier.reset(PolyDivideByNumber(dy.multiplier.get(), *c));
  }
  x = Product(dx.quo.get(), dy.multiplier.get());
  y = Product(dy.quo.get(), dx.multiplier.get());
}

// p / g when g divides p exactly as polynomials.
bool TryExactQuotient(OwnedPoly& p, const PolyNode* g) {
  bool failed = false;
  PolyNode* raw = nullptr;
  poly_divide(failed, PolyVarList, raw, g, p.get());
  OwnedPoly q(raw);
  if (!failed) p = std::move(q);
  return !failed;
}

// Cancels the gcd of x and y from both; the gcd is returned (nil when it is a unit).
OwnedPoly CancelCommonFactor(OwnedPoly& x, OwnedPoly& y, const char* whichX, const char* whichY) {
  if (PlainWords()) return nullptr;
  PolyNode* raw = nullptr;
  PolyGcdEntry(raw, x.get(), y.get());
  OwnedPoly g(raw);
  if (IsUnitGcd(g.get())) return nullptr;
  if (FieldsActive() && !IsConstant(g.get())) {
    OwnedPoly qx(CopyPoly(x.get())), qy(CopyPoly(y.get()));
    if (TryExactQuotient(qx, g.get()) && TryExactQuotient(qy, g.get())) {
      x = std::move(qx);
      y = std::move(qy);
    } else {
      FieldCancel(x, y, g.get(), whichX, whichY);
    }
    return g;
  }
  x = ExactQuotient(x.get(), g.get(), whichX);
  y = ExactQuotient(y.get(), g.get(), whichY);
  return g;
}

// ---- Building the value --------------------------------------------------------------------------

// out := f, whose parts have no common factor; only the denominator's normal form is left to make.
void SetFromReducedFraction(Quoly& out, Fraction f) {
  if (PolyIsZero(f.numerator.get())) f.denominator.reset();
  NormaliseDenominator(f);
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
    } else {
      CancelCommonFactor(f.denominator, f.numerator, "2", "1");
    }
  }
  SetFromReducedFraction(out, std::move(f));
}

Value PolyValue(OwnedPoly p) {
  Fraction f;
  f.numerator = std::move(p);
  Value value(TakeQuoly());
  SetFromFraction(*value, std::move(f));
  return value;
}

FractionView::FractionView(const Quoly& q)
    : numerator(q.isNumber ? nullptr : q.numerator.poly), denominator(q.isNumber ? nullptr : q.denominator) {
  if (!q.isNumber) return;
  constant_ = ConstantPoly(CopyNumberRecord(*q.numerator.number));
  numerator = constant_.get();
}

namespace {

// x + y or x - y for polynomials (nil stands for 0 nowhere: both are given).
OwnedPoly SumOrDifference(PolyNode* x, PolyNode* y, bool subtract) {
  PolyNode* result = nullptr;
  if (subtract) {
    PolySubBoth(result, y, x);
  } else {
    PolyAddBoth(result, y, x);
  }
  return OwnedPoly(result);
}

// a/b +- c/d with b and d both proper denominators: over their gcd g, the numerator a d' +- c b'
// (b', d' the cofactors), whose common factor with g is cancelled at the end.
Fraction AddQuotients(const FractionView& x, const FractionView& y, bool subtract) {
  Fraction sum;
  OwnedPoly g, bCofactor, dCofactor;
  if (PolyEqual(x.denominator, y.denominator)) {
    g = Copy(x.denominator);
    sum.numerator = SumOrDifference(CopyPoly(x.numerator), CopyPoly(y.numerator), subtract);
  } else {
    bCofactor = Copy(x.denominator);
    dCofactor = Copy(y.denominator);
    g = CancelCommonFactor(bCofactor, dCofactor, "1", "2");
    OwnedPoly left = Product(x.numerator, dCofactor.get());
    OwnedPoly right = Product(y.numerator, bCofactor.get());
    sum.numerator = SumOrDifference(left.release(), right.release(), subtract);
  }
  if (PolyIsZero(sum.numerator.get())) return sum;
  if (g != nullptr) CancelCommonFactor(g, sum.numerator, "2", "1");
  OwnedPoly denominator = ProductOrCopy(bCofactor.get(), dCofactor.get());
  sum.denominator = denominator == nullptr ? std::move(g) : ProductOrCopy(denominator.get(), g.get());
  if (sum.denominator != nullptr && PolyIsZero(sum.denominator.get())) ReportError(210);
  return sum;
}

}  // namespace

void FractionAddSub(Quoly& out, const Quoly& a, const Quoly& b, bool subtract) {
  const FractionView x(a), y(b);
  Fraction sum;
  if (x.denominator != nullptr && y.denominator != nullptr) {
    sum = AddQuotients(x, y, subtract);
  } else {
    // p +- c/d = (p d +- c) / d is in lowest terms already.
    OwnedPoly left = ProductOrCopy(x.numerator, y.denominator);
    OwnedPoly right = ProductOrCopy(y.numerator, x.denominator);
    sum.numerator = SumOrDifference(left.release(), right.release(), subtract);
    sum.denominator = Copy(x.denominator != nullptr ? x.denominator : y.denominator);
  }
  SetFromReducedFraction(out, std::move(sum));
}

namespace {

// (n1/d1) * (n2/d2) for fractions in lowest terms, nil denominators standing for 1: each numerator
// is cancelled against the other's denominator before the products are formed.
void SetCrossCancelledProduct(Quoly& out, const PolyNode* n1, const PolyNode* d1, const PolyNode* n2, const PolyNode* d2) {
  if (d1 != nullptr && d2 != nullptr) {
    if (PolyEqual(d1, n2) && PolyEqual(d2, n1)) return SetValueToInteger(out, 1);
    if (PolyEqual(d1, d2)) {
      Fraction f{ProductOrCopy(n1, n2), Product(d1, d2)};
      return SetFromReducedFraction(out, std::move(f));
    }
  }
  OwnedPoly a = Copy(n1), b = Copy(d1), c = Copy(n2), d = Copy(d2);
  if (b != nullptr) {
    if (PolyEqual(b.get(), c.get())) {
      b.reset(), c.reset();
    } else {
      CancelCommonFactor(b, c, "2", "1");
    }
  }
  if (d != nullptr) {
    if (PolyEqual(d.get(), a.get())) {
      d.reset(), a.reset();
    } else {
      CancelCommonFactor(d, a, "2", "1");
    }
  }
  Fraction f;
  f.numerator = a == nullptr && c == nullptr ? ConstantPoly(1) : ProductOrCopy(a.get(), c.get());
  f.denominator = ProductOrCopy(b.get(), d.get());
  SetFromReducedFraction(out, std::move(f));
}

}  // namespace

void FractionMult(Quoly& out, const Quoly& a, const Quoly& b) {
  const FractionView x(a), y(b);
  if (PolyIsZero(x.numerator) || PolyIsZero(y.numerator)) return SetValueToInteger(out, 0);
  SetCrossCancelledProduct(out, x.numerator, x.denominator, y.numerator, y.denominator);
}

void FractionDiv(Quoly& out, const Quoly& a, const Quoly& b) {
  const FractionView x(a), y(b);
  if (PolyIsZero(x.numerator)) return SetValueToInteger(out, 0);
  // The divisor inverted: its denominator (1 when absent) over its numerator.
  const OwnedPoly one = y.denominator == nullptr ? ConstantPoly(1) : nullptr;
  SetCrossCancelledProduct(out, x.numerator, x.denominator, y.denominator != nullptr ? y.denominator : one.get(),
                           y.numerator);
}

void FractionPower(int64_t n, Quoly& q) {
  Fraction f = ToFraction(q);
  UpdateOwned(f.numerator, [&](PolyNode*& p) { PolyPower(PolyVarList, n, p); });
  if (f.denominator != nullptr) {
    UpdateOwned(f.denominator, [&](PolyNode*& p) { PolyPower(PolyVarList, n, p); });
    if (PolyIsZero(f.denominator.get())) ReportError(210);
  }
  SetFromReducedFraction(q, std::move(f));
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
  if (on && NonFieldModOut) ReportError(271);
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
  for (Renormalised& r : renormalised) SwapValueParts(*r.value, *r.image);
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
