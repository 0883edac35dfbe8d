/*
 * Computes the gcd, extended gcd and content of values without denominators. Each operand is read
 * through FractionView, so a number is seen as a constant polynomial, and its numerator goes to
 * the polynomial gcd routines. PolynomialValue turns the resulting polynomial back into a
 * normal-form value.
 */
#include "value/quoly_gcd.h"

#include <utility>

#include "poly/gcd_helpers.h"
#include "poly/poly_gcd.h"
#include "poly/poly_vars.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

// Takes ownership of p as a numerator with no denominator; SetFromFraction then makes a constant
// into a number.
Value PolynomialValue(PolyNode* p) {
  Fraction f;
  f.numerator.reset(p);
  Value value(TakeQuoly());
  SetFromFraction(*value, std::move(f));
  return value;
}

}  // namespace

Value PolynomialGcd(const Quoly& a, const Quoly& b) {
  const FractionView x(a), y(b);
  PolyNode* g = nullptr;
  PolyGcdEntry(g, x.numerator, y.numerator);
  return PolynomialValue(g);
}

PolynomialCofactors PolynomialExtendedGcd(const Quoly& a, const Quoly& b) {
  const FractionView x(a), y(b);
  PolyNode* g = nullptr;
  PolyNode* s = nullptr;
  PolyNode* t = nullptr;
  egcd_polys(g, s, t, x.numerator, y.numerator);
  OwnedPoly ownedS(s), ownedT(t);
  PolynomialCofactors result;
  result.g = PolynomialValue(g);
  result.s = PolynomialValue(ownedS.release());
  result.t = PolynomialValue(ownedT.release());
  return result;
}

Value PolynomialContent(const Quoly& p, int level) {
  const PolyNode* poly = p.numerator.poly;
  const int main = MainLevel(poly);
  if (level == 0) level = main;
  // A level below the main one returns p unchanged, as a copy.
  if (level < main) return Value(CopyValue(p));
  PolyNode* c = nullptr;
  if (level > main) {
    general_content(PolyVarList, c, level, poly);
    return PolynomialValue(c);
  }
  // Goes down main - 1 leading coefficient lists; for main = 3 that is two.
  for (int k = 1; k < main; ++k) poly = poly->coefficient.poly;
  content(false, false, PolyVarAt(main), c, poly);
  // Wraps the content main times, putting it back at its levels.
  for (int k = 0; k < main; ++k) c = WrapOnce(c);
  return PolynomialValue(c);
}

}  // namespace zandrel
