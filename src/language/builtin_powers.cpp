#include "language/builtin_powers.h"

#include <gmp.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "language/builtin_args.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "numbers/kernels/radix.h"
#include "numbers/ring/ground_ring.h"
#include "poly/divide_terms.h"
#include "poly/gcd_helpers.h"
#include "poly/factor_field.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "poly/power_mod.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }


bool IsNegative(const Number& n) { return n.count == 0 ? n.word < 0 : n.digits[n.count - 1] < 0; }

// z := n, a rational Number.
void ToMpz(mpz_t z, const Number& n) {
  ExponentToMpz(z, n);
  if (IsNegative(n)) mpz_neg(z, z);
}

// A rational Number holding z.
NumberRecord FromMpz(const mpz_t z) {
  std::vector<int32_t> digits;
  BigInt rest, digit;
  mpz_abs(rest.v, z);
  const int sign = mpz_sgn(z);
  while (mpz_sgn(rest.v) != 0) {
    mpz_fdiv_r_2exp(digit.v, rest.v, kDigitBits);
    digits.push_back(sign * static_cast<int32_t>(mpz_get_ui(digit.v)));
    mpz_fdiv_q_2exp(rest.v, rest.v, kDigitBits);
  }
  if (digits.empty()) digits.push_back(0);
  NumberRecord n = NewNumberRecord();
  NumFromDigits(*n, static_cast<int32_t>(digits.size()), digits.data());
  return n;
}

// ---- PowerMod -------------------------------------------------------------------------------------

void OverflowWarning() {
  if (OutputColumn != 0) WriteLineEnd();
  WriteLine(" *** Warning. exponent overflow may occur.");
}

// The warning of a power without a polynomial modulus and an exponent of more than one digit, when
// the main variable of p lies outside the field levels and has no modding polynomial.
void WarnOfOverflow(const PolyNode* p) {
  const int level = MainLevel(p);
  if (IsFieldLevel(level)) return;
  if (PolyVarAt(level)->modPoly == nullptr) OverflowWarning();
}

// The leading coefficient of a modulus: through the exponent-0 nodes at its head to the first list
// that involves a variable, whose first coefficient it is.
bool LeadsWithOne(const PolyNode* m) {
  while (IsWrapper(m)) m = m->coefficient.poly;
  return !m->isNumber && PolyIsOne(m->coefficient.poly);
}

bool HasNegativeExponent(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->exponent < 0) return true;
    if (!p->isNumber && HasNegativeExponent(p->coefficient.poly)) return true;
  }
  return false;
}

// A number p to the power n in a modular ring with a prime modulus M: n reduced modulo M - 1.
Value ModularNumberPower(const Number& p, const mpz_t n) {
  if (!ModulusIsPrime) ReportError(290);
  if (p.word == 0) {
    if (mpz_sgn(n) < 0) ReportError(22);
    return IntegerValue(0);
  }
  BigInt e;
  mpz_fdiv_r_ui(e.v, n, static_cast<unsigned long>(Modulus - 1));
  NumberRecord result = CopyNumberRecord(p);
  NumPowerWord(static_cast<int32_t>(mpz_get_ui(e.v)), *result);
  return NumberValue(std::move(result));
}

// A number p to a power n that fits a word (the ground ring's power).
Value NumberPower(const Number& p, const mpz_t n) {
  if (!mpz_fits_sint_p(n)) ReportError(32);
  NumberRecord result = CopyNumberRecord(p);
  NumPowerWord(static_cast<int32_t>(mpz_get_si(n)), *result);
  return NumberValue(std::move(result));
}

// p^n mod m for integers, the remainder non-negative.
Value IntegerPowerModulo(const Number& p, const mpz_t n, const Number& m) {
  BigInt base, modulus, result;
  ToMpz(base.v, p);
  ToMpz(modulus.v, m);
  if (mpz_sgn(base.v) == 0) return IntegerValue(0);
  mpz_powm(result.v, base.v, n, modulus.v);
  return NumberValue(FromMpz(result.v));
}

Value PolyPowerValue(bool verbose, const std::vector<int32_t>& digits, const PolyNode* m, const PolyNode* p) {
  OwnedPoly power(CopyPoly(p));
  UpdateOwned(power, [&](PolyNode*& q) { PolyPowerModulo(verbose, digits, m, q); });
  return PolyValue(std::move(power));
}

size_t DigitCount(const mpz_t n) { return mpz_sgn(n) == 0 ? 0 : (mpz_sizeinbase(n, 2) + kDigitBits - 1) / kDigitBits; }

// A polynomial p over Z/M to the power n without a modulus.
Value ModularPolyPower(const PolyNode* p, mpz_t n) {
  const int level = MainLevel(p);
  if (IsFieldLevel(level)) {
    BigInt q;
    order_of_field(-1, true, q.v);
    if (DigitCount(q.v) <= DigitCount(n)) {
      mpz_sub_ui(q.v, q.v, 1);
      mpz_fdiv_r(n, n, q.v);
    }
  } else if (DigitCount(n) > 1) {
    WarnOfOverflow(p);
  }
  if (mpz_sgn(n) == 0) return IntegerValue(1);
  if (DigitCount(n) > 1 && Modulus > 100 && ModulusIsPrime && !FiniteField) {
    OwnedPoly power(CopyPoly(p));
    UpdateOwned(power, [&](PolyNode*& q) { FrobeniusSubstitutionPower(n, q); });
    return PolyValue(std::move(power));
  }
  BigInt exponent;
  mpz_set(exponent.v, n);
  OwnedPoly power(CopyPoly(p));
  UpdateOwned(power, [&](PolyNode*& q) { PolyPowerModulo(exponent.v, nullptr, q); });
  return PolyValue(std::move(power));
}

// The checks of a polynomial modulus.
void CheckModulusPolynomial(const PolyNode* m) {
  if (LaurentPolys && HasNegativeExponent(m)) ReportError(198);
  if (FieldDepth > 0 && MainLevel(m) >= FieldDepth) ReportError(291);
  if (!LeadsWithOne(m)) ReportError(197);
}

Value PowerMod(bool verbose, mpz_t n, const Quoly* m, const Quoly& p) {
  const bool pNumber = p.isNumber;
  if (mpz_sgn(n) < 0 && !(m == nullptr && ModularRing && pNumber)) ReportError(287);
  if (mpz_sgn(n) == 0) return IntegerValue(1);
  const std::vector<int32_t> digits = ExponentDigits(n);
  if (m == nullptr) {
    if (!ModularRing) return PolyPowerValue(verbose, digits, nullptr, p.numerator.poly);
    if (pNumber) return ModularNumberPower(*p.numerator.number, n);
    return ModularPolyPower(p.numerator.poly, n);
  }
  if (pNumber && m->isNumber) return IntegerPowerModulo(*p.numerator.number, n, *m->numerator.number);
  if (pNumber && NumEqual(*p.numerator.number, NumZero)) return IntegerValue(0);
  if (m->isNumber) {
    if (digits.size() > 1) WarnOfOverflow(p.numerator.poly);
    OwnedPoly constant = ConstantPoly(CopyNumberRecord(*m->numerator.number));
    return PolyPowerValue(verbose, digits, constant.get(), p.numerator.poly);
  }
  CheckModulusPolynomial(m->numerator.poly);
  if (pNumber) return ModularRing ? ModularNumberPower(*p.numerator.number, n) : NumberPower(*p.numerator.number, n);
  return PolyPowerValue(verbose, digits, m->numerator.poly, p.numerator.poly);
}

// The exponent argument, evaluated without modular reduction: a number (227).
void ReadExponent(TextInput& in, mpz_t n) {
  const Token first = CurrentToken;
  Value value = EvalUnreduced(in, EvalExpression);
  if (!value->isNumber) ReportErrorAt(first, 227);
  ToMpz(n, *value->numerator.number);
}

bool HasDenominator(const Quoly& q) { return !q.isNumber && q.denominator != nullptr; }

// The ring checks of Irred and Pfroot: modular arithmetic (284) with a prime modulus (293).
void RequirePrimeField() {
  if (!ModularRing) ReportError(284);
  if (!FiniteField && !ModulusIsPrime) ReportError(293);
}

void RequirePolynomialArgument(const Quoly& q) {
  if (HasDenominator(q)) ReportError(186);
  if (!q.isNumber && LaurentPolys && HasNegativeExponent(q.numerator.poly)) ReportError(198);
}

}  // namespace

// '(' p ',' n [ ',' m ] ')'
Value BuiltinPowermod(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Value p = ExpressionArgument(in);
  ExpectToken(in, ',', 202);
  BigInt n;
  ReadExponent(in, n.v);
  Value m;
  if (Is(',')) {
    NextToken(in);
    m = ExpressionArgument(in);
  }
  ExpectToken(in, ')', 1);
  if (WordMode && !ModularRing) ReportError(62);
  if (HasDenominator(*p)) ReportError(286);
  if (m != nullptr) {
    if (HasDenominator(*m) || m->isRational) ReportError(288);
    if (m->isNumber && ModularRing) ReportError(188);
    if (m->isNumber && !NumLess(NumZero, *m->numerator.number)) ReportError(288);
  } else if (p->isNumber && !ModularRing) {
    ReportError(292);
  }
  return PowerMod(InformativeComments, n.v, m.get(), *p);
}

// '(' p [ ',' k ] ')'
Value BuiltinIrred(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Value p = ExpressionArgument(in);
  int32_t k = -1;
  if (Is(',')) {
    NextToken(in);
    ReadCount(in, k);
  }
  ExpectToken(in, ')', 1);
  RequirePrimeField();
  RequirePolynomialArgument(*p);
  if (p->isNumber) return IntegerValue(0);
  IrreducibilityAnswer answer = IrreducibilityTest(k, p->numerator.poly);
  if (answer.factor != nullptr) return PolyValue(std::move(answer.factor));
  return IntegerValue(answer.number);
}

// '(' arg ')'
Value BuiltinPfroot(TextInput& in) {
  Argument argument = SingleArgument(in);
  const Quoly& a = argument.Get();
  RequirePrimeField();
  RequirePolynomialArgument(a);
  if (a.isNumber) return Value(CopyValue(a));
  const PolyNode* p = a.numerator.poly;
  if (FieldDepth == 0 || !IsFieldLevel(MainLevel(p))) ReportError(301);
  return PolyValue(FieldRoot(p));
}

}  // namespace zandrel
