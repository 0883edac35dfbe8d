#include "value/powers.h"

#include <cstdint>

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
  if (value.isNumber) {
    Number& n = *value.numerator.number;
    if (WordMode) {
      n.word = n.word < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n.word)) : n.word;
    } else {
      NumAbs(n, n);
    }
    return;
  }
  if (!value.isRational) ReportNotImplemented();
  Number& numerator = RationalNumerator(value);
  NumAbs(numerator, numerator);
}

}  // namespace zandrel
