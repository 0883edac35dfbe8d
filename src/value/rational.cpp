#include "value/rational.h"

#include <utility>

#include "numbers/integer/local_number.h"

namespace zandrel {

namespace {

bool IsZero(const Number& n) { return n.count == 1 && n.digits[0] == 0; }
bool IsNegative(const Number& n) { return n.digits[n.count - 1] < 0; }
bool IsOne(const Number& n) { return n.count == 1 && n.digits[0] == 1; }

// A Number record holding `value`'s digits; value is left empty.
NumberRecord MoveToRecord(Number& value) {
  NumberRecord n = NewNumberRecord();
  std::swap(*n, value);
  return n;
}

// dst := num / den, given in lowest terms; a negative den moves its sign to num, and den = 1
// makes an integer. The digits are moved out of num and den. dst changes only once the whole
// result is made: dst may be an operand, and taking the records may run out of heap.
void SetFraction(Quoly& dst, Number& num, Number& den) {
  if (IsNegative(den)) {
    NumNegate(num);
    NumNegate(den);
  }
  if (IsOne(den)) return SetValueToNumber(dst, MoveToRecord(num));
  OwnedPoly numerator = ConstantPoly(MoveToRecord(num));
  OwnedPoly denominator = ConstantPoly(MoveToRecord(den));
  ReleaseQuolyParts(dst);
  dst.isRational = true;
  dst.numerator.poly = numerator.release();
  dst.denominator = denominator.release();
}

void SetZero(Quoly& dst) {
  LocalNumber zero, one;
  NumSetDigit(zero, 0);
  NumSetDigit(one, 1);
  SetFraction(dst, zero, one);
}

// dst := (a / b) * n for a/b in lowest terms, b of either sign.
void MulFractionByInt(Quoly& dst, const Number& a, const Number& b, const Number& n) {
  if (IsZero(n)) return SetZero(dst);
  bool coprime;
  LocalNumber den, nReduced, g, num;
  NumGcdCofactors(coprime, den, nReduced, g, b, n);
  NumMul(num, a, nReduced);
  SetFraction(dst, num, den);
}

}  // namespace

// With g = gcd(b, d), b = g b', d = g d': y - x = (b' c - d' a) / (b' d); only the factors of
// g can be shared by that numerator and denominator.
void RatAddSub(Quoly& dst, const Quoly& x, const Quoly& y, bool subtract) {
  const Number& a = RationalNumerator(x);
  const Number& b = RationalDenominator(x);
  const Number& c = RationalNumerator(y);
  const Number& d = RationalDenominator(y);
  bool coprime;
  LocalNumber bReduced, dReduced, g, t, da, den;
  NumGcdCofactors(coprime, bReduced, dReduced, g, b, d);
  NumMul(t, bReduced, c);
  NumMul(da, dReduced, a);
  if (subtract) {
    NumSubFrom(da, t);
  } else {
    NumAddTo(da, t);
  }
  if (coprime) {
    NumMul(den, b, d);
    return SetFraction(dst, t, den);
  }
  if (IsZero(t)) return SetZero(dst);
  bool tCoprime;
  LocalNumber tReduced, gReduced, g2;
  NumGcdCofactors(tCoprime, tReduced, gReduced, g2, t, g);
  if (tCoprime) {
    NumMul(den, bReduced, d);
    return SetFraction(dst, t, den);
  }
  LocalNumber inner;
  NumMul(inner, dReduced, gReduced);
  NumMul(den, bReduced, inner);
  SetFraction(dst, tReduced, den);
}

void IntAddSubRat(Quoly& dst, const Quoly& x, const Number& n, bool subtract) {
  const Number& a = RationalNumerator(x);
  const Number& b = RationalDenominator(x);
  LocalNumber t, den;
  NumMul(t, n, b);
  if (subtract) {
    NumSubFrom(a, t);
  } else {
    NumAddTo(a, t);
  }
  NumCopy(den, b);
  SetFraction(dst, t, den);
}

// Cross-cancellation: (a/b)(c/d) = ((a/g1)(c/g2)) / ((b/g2)(d/g1)) with g1 = gcd(d, a),
// g2 = gcd(b, c), so the product never grows beyond its lowest terms.
void RatMul(Quoly& dst, const Quoly& x, const Quoly& y) {
  const Number& a = RationalNumerator(x);
  const Number& b = RationalDenominator(x);
  const Number& c = RationalNumerator(y);
  const Number& d = RationalDenominator(y);
  bool coprime1, coprime2;
  LocalNumber dReduced, aReduced, g1, bReduced, cReduced, g2, num, den;
  NumGcdCofactors(coprime1, dReduced, aReduced, g1, d, a);
  NumGcdCofactors(coprime2, bReduced, cReduced, g2, b, c);
  NumMul(num, cReduced, aReduced);
  NumMul(den, bReduced, dReduced);
  SetFraction(dst, num, den);
}

void RatMulInt(Quoly& dst, const Quoly& x, const Number& n) {
  MulFractionByInt(dst, RationalNumerator(x), RationalDenominator(x), n);
}

void RatDivInt(Quoly& dst, const Quoly& y, const Number& n) {
  bool coprime;
  LocalNumber nReduced, cReduced, g, den;
  NumGcdCofactors(coprime, nReduced, cReduced, g, n, RationalNumerator(y));
  NumMul(den, nReduced, RationalDenominator(y));
  SetFraction(dst, cReduced, den);
}

void IntDivInt(Quoly& dst, const Number& u, const Number& v) {
  LocalNumber num, den;
  if (IsZero(u)) return SetZero(dst);
  bool coprime;
  LocalNumber g;
  NumGcdCofactors(coprime, num, den, g, u, v);
  SetFraction(dst, num, den);
}

// n / (a/b) = n (b/a): the fraction with numerator and denominator exchanged, whose sign rule
// moves a negative a into the numerator.
void IntDivRat(Quoly& dst, const Number& n, const Quoly& x) {
  MulFractionByInt(dst, RationalDenominator(x), RationalNumerator(x), n);
}

}  // namespace zandrel
