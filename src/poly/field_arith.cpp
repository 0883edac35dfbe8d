// Arithmetic in the field levels: the inverse of a field element, and the gcd of polynomials
// whose coefficients lie in the field, by Euclid's algorithm with divisions through inverses.
#include <utility>

#include "core/errors.h"
#include "numbers/ring/ground_ring.h"
#include "poly/aux_primes.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_content.h"
#include "poly/poly_divide.h"
#include "poly/poly_gcd.h"
#include "poly/poly_modout.h"

namespace zandrel {

namespace {

// b - a.
OwnedPoly Minus(const PolyNode* b, const PolyNode* a) {
  PolyNode* difference = nullptr;
  PolySub(difference, a, b);
  return OwnedPoly(difference);
}

bool InvolvesVariable(const PolyNode* p) { return !IsConstant(p) && !IsWrapper(p); }

bool RationalMode() { return !WordMode; }

// A broken precondition of the field routines: reported, and the statement abandoned.
[[noreturn]] void FieldFailure(const char* text) {
  InternalError(true, text);
  EndStatement();
}

// The leading coefficient of p (involving its level's variable): a number node, or a polynomial
// one level down.
const PolyNode* LeadCoefficient(const PolyNode* p) { return p->isNumber ? p : p->coefficient.poly; }

// p made primitive over the integers: its numbers divided by their gcd.
void MakePrimitive(OwnedPoly& p) {
  const NumberRecord c = NumContent(p.get());
  p.reset(PolyDivideByNumber(p.get(), *c));
}

// The remainder r of a Euclidean sequence with its cofactor s: s * q = r modulo f.
struct Remainder {
  OwnedPoly r;
  OwnedPoly s;  // nil when the cofactor is not wanted
};

void MultiplyBoth(PolyVar* var, Remainder& x, const PolyNode* factor) {
  x.r = ProductOf(var, x.r.get(), factor);
  if (x.s != nullptr) x.s = ProductOf(var, x.s.get(), factor);
}

// Makes x.r's leading coefficient a number by multiplying (with x.s) by the inverse numerator of
// that coefficient; over Z/p the number then becomes 1.
void MakeNumberLead(PolyVar* var, Remainder& x) {
  const PolyNode* lead = LeadCoefficient(x.r.get());
  if (!IsConstant(lead)) {
    OwnedPoly numerator, denominator;
    poly_mod_invert(NextVar(var), numerator, denominator, lead);
    const OwnedPoly factor(WrapOnce(numerator.release()));
    MultiplyBoth(var, x, factor.get());
  }
  if (RationalMode()) return;
  const Number& number = LeadingNumber(x.r.get());
  if (number.word == 1) return;
  const OwnedPoly inverse = ConstantPoly(1);
  inverse->coefficient.number->word = CheckedInverse(number.word);
  MultiplyBoth(var, x, inverse.get());
}

// The multiplier of a pseudo-division by m with a number leading coefficient d: d^(k + 1) for
// deg n - deg m = k over the integers; 1 where d is invertible.
OwnedPoly PseudoMultiplier(const PolyNode* m, const PolyNode* n) {
  OwnedPoly multiplier = ConstantPoly(1);
  if (ModularRing && ModulusIsPrime) return multiplier;
  NumCopy(*multiplier->coefficient.number, LeadingNumber(m));
  NumPowerWord(n->exponent - m->exponent + 1, *multiplier->coefficient.number);
  return multiplier;
}

// One Euclidean step: the remainder of a by b (b with a number lead), with a's cofactor updated
// as mult * s_a - quo * s_b.
Remainder EuclidStep(PolyVar* var, const Remainder& a, const Remainder& b) {
  Remainder next;
  PolyNode* rem = nullptr;
  PolyNode* quo = nullptr;
  PseudoDivWithQ(var, true, rem, quo, b.r.get(), a.r.get());
  next.r.reset(rem);
  OwnedPoly quotient(quo);
  if (a.s != nullptr) {
    const OwnedPoly multiplier = PseudoMultiplier(b.r.get(), a.r.get());
    const OwnedPoly scaled = ProductOf(var, multiplier.get(), a.s.get());
    const OwnedPoly taken = ProductOf(var, quotient.get(), b.s.get());
    next.s = Minus(scaled.get(), taken.get());
  }
  return next;
}

// Over the integers the numbers of a remainder and its cofactor are divided by their common gcd.
void ShrinkNumbers(Remainder& x) {
  if (!RationalMode() || PolyIsZero(x.r.get())) return;
  NumberRecord c = NumContent(x.r.get());
  if (x.s != nullptr && !PolyIsZero(x.s.get())) NumGcd(*c, *c, *NumContent(x.s.get()));
  x.r.reset(PolyDivideByNumber(x.r.get(), *c));
  if (x.s != nullptr) x.s.reset(PolyDivideByNumber(x.s.get(), *c));
}

// The modding polynomial of a level as a list at that level.
const PolyNode* ModdingPolynomial(const PolyVar* var) { return var->modDisplay != nullptr ? var->modDisplay : var->modPoly; }

PolyNode* Wrapped(PolyNode* p, int times) {
  for (; times > 0; --times) p = WrapOnce(p);
  return p;
}

// numerator / denominator := u / r for a number r (rational mode): both divided by the gcd of
// their numbers, and negated when r is negative.
void DivideByNumber(OwnedPoly& u, OwnedPoly& denominator, const PolyNode* r) {
  if (!RationalMode()) {
    const OwnedPoly inverse = ConstantPoly(1);
    inverse->coefficient.number->word = CheckedInverse(r->coefficient.number->word);
    u = ProductOf(nullptr, u.get(), inverse.get());
    return;
  }
  NumberRecord c = NumContent(u.get());
  NumGcd(*c, *c, *r->coefficient.number);
  if (NumLess(*r->coefficient.number, NumZero)) NumNegate(*c);
  u.reset(PolyDivideByNumber(u.get(), *c));
  denominator.reset(PolyDivideByNumber(r, *c));
  if (PolyIsOne(denominator.get())) denominator.reset();
}

}  // namespace

void poly_mod_invert(PolyVar* var, OwnedPoly& numerator, OwnedPoly& denominator, const PolyNode* q) {
  if (IsConstant(q)) FieldFailure("poly invertibility failure. q is a number");
  int wrappers = 0;
  for (; IsWrapper(q); q = q->coefficient.poly, var = NextVar(var)) ++wrappers;
  if (var == nullptr || var->modPoly == nullptr) FieldFailure("poly invertibility failure. bad pp2");
  // Invariant: s * q = r modulo f, for both remainders.
  Remainder a{OwnedPoly(CopyPoly(ModdingPolynomial(var))), ConstantPoly(0)};
  Remainder b{OwnedPoly(CopyPoly(q)), ConstantPoly(1)};
  while (InvolvesVariable(b.r.get())) {
    MakeNumberLead(var, b);
    Remainder next = EuclidStep(var, a, b);
    ShrinkNumbers(next);
    a = std::move(b);
    b = std::move(next);
  }
  // q and f have a common factor: q is a zero divisor, which a field does not have.
  if (PolyIsZero(b.r.get())) ReportError(22);
  OwnedPoly u = std::move(b.s);
  OwnedPoly d;
  if (IsWrapper(b.r.get())) {
    OwnedPoly inverse;
    poly_mod_invert(var, inverse, d, b.r.get());
    u = ProductOf(var, u.get(), inverse.get());
  } else {
    DivideByNumber(u, d, b.r.get());
  }
  numerator.reset(Wrapped(u.release(), wrappers));
  denominator = std::move(d);
}

void FieldGcd(PolyVar* var, PolyNode*& g, const PolyNode* a, const PolyNode* b) {
  if (PolyIsZero(a) || PolyIsZero(b)) {
    Remainder x{OwnedPoly(CopyPoly(PolyIsZero(a) ? b : a)), nullptr};
    if (InvolvesVariable(x.r.get())) MakeNumberLead(var, x);
    if (!InvolvesVariable(x.r.get())) x.r = ConstantPoly(PolyIsZero(x.r.get()) ? 0 : 1);
    if (RationalMode() && !IsConstant(x.r.get())) MakePrimitive(x.r);
    return Deliver(g, x.r.release());
  }
  if (!InvolvesVariable(a) || !InvolvesVariable(b)) return Deliver(g, ConstantPoly(1).release());
  Remainder x{OwnedPoly(CopyPoly(a)), nullptr};
  Remainder y{OwnedPoly(CopyPoly(b)), nullptr};
  if (x.r->exponent < y.r->exponent) std::swap(x, y);
  while (true) {
    MakeNumberLead(var, y);
    if (RationalMode()) MakePrimitive(y.r);
    Remainder next = EuclidStep(var, x, y);
    if (PolyIsZero(next.r.get())) break;
    if (!InvolvesVariable(next.r.get())) return Deliver(g, ConstantPoly(1).release());
    x = std::move(y);
    y = std::move(next);
  }
  if (RationalMode() && NumLess(LeadingNumber(y.r.get()), NumZero)) PolyNegate(y.r.get());
  Deliver(g, y.r.release());
}

namespace {

// Whether p (at `level`) lies wholly in the field levels.
bool InFieldLevels(int level, const PolyNode* p) { return IsConstant(p) || IsFieldLevel(level + MainLevel(p) - 1); }

PolyNode* NumberContentGcd(const PolyNode* a, const PolyNode* b) {
  if (WordMode) return ConstantPoly(1).release();
  NumberRecord c = NumContent(a);
  NumGcd(*c, *c, *NumContent(b));
  return ConstantPoly(std::move(c)).release();
}

// d made primitive with a positive number leading its leading coefficient in var's variable,
// when d involves that variable and its leading coefficient lies in the field levels; else nil.
OwnedPoly FieldLedDivisor(PolyVar* var, const PolyNode* d) {
  if (!InvolvesVariable(d)) return nullptr;
  const PolyNode* lead = LeadCoefficient(d);
  if (!IsConstant(lead) && !InFieldLevels(var->level + 1, lead)) return nullptr;
  Remainder x{OwnedPoly(CopyPoly(d)), nullptr};
  MakeNumberLead(var, x);
  if (RationalMode()) {
    MakePrimitive(x.r);
    if (NumLess(LeadingNumber(x.r.get()), NumZero)) PolyNegate(x.r.get());
  }
  return std::move(x.r);
}

// d, when it divides n over the field: its leading coefficient being a unit there, the
// pseudo-remainder vanishes exactly when it does.
PolyNode* FieldDivisorOf(PolyVar* var, const PolyNode* d, const PolyNode* n) {
  if (!InvolvesVariable(n) || n->exponent < LevelDegree(d)) return nullptr;
  OwnedPoly divisor = FieldLedDivisor(var, d);
  if (divisor == nullptr) return nullptr;
  PolyNode* rem = nullptr;
  PseudoDivNoQ(true, var, rem, divisor.get(), n);
  const OwnedPoly remainder(rem);
  return PolyIsZero(remainder.get()) ? divisor.release() : nullptr;
}

}  // namespace

PolyNode* FieldLevelGcd(PolyVar* var, const PolyNode* a, const PolyNode* b) {
  const int level = var->level;
  if (InFieldLevels(level, a) && InFieldLevels(level, b)) return NumberContentGcd(a, b);
  if (!InvolvesVariable(a) || !InvolvesVariable(b)) return nullptr;
  if (!BothCoefsInFieldLevels(level, a, b)) {
    // Several variables over the field. When one operand, led by a field element, divides the
    // other over the field, it is the gcd.
    if (PolyNode* divisor = FieldDivisorOf(var, a, b)) return divisor;
    if (PolyNode* divisor = FieldDivisorOf(var, b, a)) return divisor;
    // Otherwise the gcd of the polynomials with the field variables taken as free ones. It
    // divides both exactly, and its quotients stay reduced; only the common factors that exist
    // modulo the modding polynomials alone are missed.
    ModOutPause free;
    PolyNode* g = nullptr;
    polygcd(var, true, true, false, g, a, b);
    return g;
  }
  OwnedPoly content(NumberContentGcd(a, b));
  bool coprime = false;
  if (!WordMode && !FewSecondaryPrimes && armand_modular(var, coprime, a, b) && coprime) return content.release();
  PolyNode* g = nullptr;
  FieldGcd(var, g, a, b);
  OwnedPoly gcd(g);
  PolyNode* product = nullptr;
  PolyMult(var, product, gcd.get(), content.get());
  return product;
}

}  // namespace zandrel
