#include "value/powers.h"

#include <cstdint>
#include <utility>

#include "core/errors.h"
#include "numbers/ring/ground_ring.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

// q := q^n for n >= 1.
void QuolyPower(int32_t n, Quoly& q) {
  if (q.isNumber) return NumPowerWord(n, *q.numerator.number);
  if (!q.isRational) return FractionPower(n, q);
  NumPowerWord(n, RationalNumerator(q));
  NumPowerWord(n, RationalDenominator(q));
}

// Over a prime field x^(m-1) = 1 for x != 0, so the exponent counts modulo m - 1.
int32_t ReducedExponent(int32_t e) {
  const int32_t order = Modulus - 1;
  const int32_t r = e % order;
  return r < 0 ? r + order : r;
}

// |n|: of the word in word mode, whose most negative value stays as it is.
void AbsNumber(Number& n) {
  if (!WordMode) return NumAbs(n, n);
  if (n.word < 0) n.word = static_cast<int32_t>(0u - static_cast<uint32_t>(n.word));
}

void AbsCoefficients(PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      AbsNumber(*p->coefficient.number);
    } else {
      AbsCoefficients(p->coefficient.poly);
    }
  }
}

}  // namespace

void PowerOperator(const Quoly& exponent, Quoly& value) {
  int32_t e = 0;
  const bool fits = NumToInt(*exponent.numerator.number, e) && e != INT32_MIN;
  if (!fits || (!WordMode && exponent.numerator.number->count > 1)) ReportError(32);
  if (ModularRing && ModulusIsPrime && value.isNumber && !QuolyIsZero(value)) e = ReducedExponent(e);
  if (e == 0) return SetValueToInteger(value, 1);
  QuolyPower(e < 0 ? -e : e, value);
  if (e < 0) Reciprocal(value);
}

void Reciprocal(Quoly& value) {
  if (QuolyIsZero(value)) {
    ReportErrorOrWarning(22);
    return SetValueToInteger(value, 0);
  }
  const Value one = IntegerValue(1);
  QuolyDiv(value, *one, value);
}

void AbsoluteValue(Quoly& value) {
  if (ModularRing) return;
  if (value.isNumber) return AbsNumber(*value.numerator.number);
  if (value.isRational) return AbsNumber(RationalNumerator(value));
  // Every coefficient made non-negative; a quotient is renormalised.
  Fraction f;
  f.numerator.reset(std::exchange(value.numerator.poly, nullptr));
  f.denominator.reset(std::exchange(value.denominator, nullptr));
  ReleaseQuolyParts(value);
  AbsCoefficients(f.numerator.get());
  AbsCoefficients(f.denominator.get());
  SetFromFraction(value, std::move(f));
}

}  // namespace zandrel
