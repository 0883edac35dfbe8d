// Values that hold polynomials: arithmetic on them as fractions of polynomials, and the normal
// form every result is brought into.
#pragma once

#include <cstdint>

#include "poly/poly_node.h"
#include "value/quoly.h"

namespace zandrel {

// A value taken apart: numerator and denominator (nil for 1), both owned.
struct Fraction {
  OwnedPoly numerator;
  OwnedPoly denominator;
};

// A copy of any value as a fraction.
Fraction ToFraction(const Quoly& q);

// Any value read as a fraction without copying it: a number is seen through a constant
// polynomial of the view's own. Valid while the value is unchanged.
class FractionView {
 public:
  explicit FractionView(const Quoly& q);
  const PolyNode* numerator;
  const PolyNode* denominator;  // nil for 1

 private:
  OwnedPoly constant_;
};
// out := the fraction in normal form: a number, a rational number, a polynomial or a quotient.
void SetFromFraction(Quoly& out, Fraction f);
// The value of a polynomial in normal form (a constant becomes a number).
Value PolyValue(OwnedPoly p);

// out := a + b or a - b; out := a * b; out := a / b (b non-zero); q := q^n (n >= 1).
void FractionAddSub(Quoly& out, const Quoly& a, const Quoly& b, bool subtract);
void FractionMult(Quoly& out, const Quoly& a, const Quoly& b);
void FractionDiv(Quoly& out, const Quoly& a, const Quoly& b);
void FractionPower(int64_t n, Quoly& q);

// Sets the Laurent switch and brings every stored value into the normal form of the new mode. A
// value that has none (an exponent beyond 32 bits) leaves the switch and every value as they were.
void SetLaurentPolys(bool on);

// The value of the level-k variable.
void MakeVariableValue(int level, Quoly& out);
// Whether the value is exactly one variable (no denominator); its level when it is.
bool ValueIsVariable(const Quoly& q, int& level);
// Structural equality of two values in the current ground ring.
bool QuolyEqual(const Quoly& a, const Quoly& b);

}  // namespace zandrel
