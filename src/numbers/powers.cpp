/*
 * Raises values to word-sized powers, takes reciprocals and takes absolute values in the current
 * ring. PowerOperator checks that the exponent fits a word. Over a prime modulus it reduces the
 * exponent for non-zero numbers, then hands the magnitude of the exponent to QuolyPower. A
 * negative exponent finishes with Reciprocal, which divides 1 by the value.
 */
#include "numbers/powers.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "language/lexer.h"
#include "numbers/ground_ring.h"
#include "numbers/local_number.h"
#include "numbers/rational.h"
#include "poly/quoly_arith.h"
#include "session/errors.h"
#include "session/settings.h"

namespace zandrel {

namespace {

// q := q^n for n >= 1: numbers and rational numbers; polynomial values come later.
void QuolyPower(int32_t n, Quoly& q) {
  if (q.isNumber) return NumPowerWord(n, *q.numerator.number);
  if (!q.isRational) ReportNotImplemented();
  NumPowerWord(n, RationalNumerator(q));
  NumPowerWord(n, RationalDenominator(q));
}

}  // namespace

void NumPowerWord(int32_t e, Number& n) {
  if (e == 0) return NumSetInt(n, 1);
  LocalNumber base;
  NumCopy(base, n);
  // Binary powering from the bit below the top one, since n already holds base^1; e = 5 (101)
  // gives n^2, then n^4 * base = n^5.
  for (int bit = std::bit_width(static_cast<uint32_t>(e)) - 2; bit >= 0; --bit) {
    if (CommandInterrupt) CheckInterrupt();
    NumMul(n, n, n);
    if ((e >> bit) & 1) NumMul(n, n, base);
  }
}

// Over a prime field x^(m-1) = 1 for x != 0, so the exponent counts modulo m - 1.
int32_t ReducedExponent(int32_t e) {
  const int32_t order = Modulus - 1;
  const int32_t r = e % order;
  return r < 0 ? r + order : r;
}

void PowerOperator(const Quoly& exponent, Quoly& value) {
  int32_t e = 0;
  // INT32_MIN is refused because negating it on the way to QuolyPower would overflow.
  const bool fits = NumToInt(*exponent.numerator.number, e) && e != INT32_MIN;
  if (!fits || (!WordMode && exponent.numerator.number->count > 1)) {
    ReportError(CurrentToken, 32);
    return;
  }
  // A reduced exponent can become 0; with modulus 7 and e = 6 the value becomes 1. Zero is left
  // alone, so 0^-1 still reaches Reciprocal's error.
  if (ModularRing && ModulusIsPrime && value.isNumber && !QuolyIsZero(value)) e = ReducedExponent(e);
  if (e == 0) return SetValueToInteger(value, 1);
  QuolyPower(e < 0 ? -e : e, value);
  if (e < 0) Reciprocal(value);
}

void Reciprocal(Quoly& value) {
  if (QuolyIsZero(value)) {
    ReportError(CurrentToken, 22);
    return;
  }
  Quoly* one = NewIntegerValue(1);
  QuolyDiv(value, *one, value);
  GiveQuoly(one);
}

void AbsoluteValue(Quoly& value) {
  if (ModularRing) return;
  if (value.isNumber) {
    Number& n = *value.numerator.number;
    if (WordMode) {
      // Negation through unsigned, so INT32_MIN wraps to itself rather than overflowing.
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
