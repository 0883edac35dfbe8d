#include "value/substitute.h"

#include <cstdint>
#include <utility>

#include "core/errors.h"
#include "poly/poly_arith.h"
#include "poly/poly_vars.h"
#include "value/powers.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"

namespace zandrel {

namespace {

// A polynomial (copied) as a value.
Value PolyValue(const PolyNode* p) {
  Fraction f;
  f.numerator.reset(CopyPoly(p));
  Value value(TakeQuoly());
  SetFromFraction(*value, std::move(f));
  return value;
}

// A list reached at depth d holds a polynomial of level d + 1 in each coefficient; as a value of
// its own that polynomial is wrapped in d exponent-0 levels.
Value LiftedCoefficient(const PolyNode* term, int depth) {
  if (term->isNumber) return Value(NewNumberValue(CopyNumberRecord(*term->coefficient.number)));
  Value value = PolyValue(term->coefficient.poly);
  if (!value->isNumber) {
    for (int k = 0; k < depth; ++k) WrapForNewVariable(value->numerator.poly, TakePolyNode());
  }
  return value;
}

// The value of a list at depth `depth` with the level-k variable replaced by v.
Value SubstituteList(const PolyNode* p, int depth, int level, const Quoly& v);

// sum := sum + term * x^e, x the value of the list's own variable or of v.
void AddTerm(Value& sum, Value term, const Quoly& x, int32_t e) {
  if (e == INT32_MIN) ReportError(32);  // x^e would need the exponent 2^31
  if (e != 0) {
    Value power(CopyValue(x));
    if (e != 1) PowerOperator(*IntegerValue(e), *power);
    QuolyMult(*term, *term, *power);
  }
  QuolyAdd(*sum, *term);
}

Value SubstituteList(const PolyNode* p, int depth, int level, const Quoly& v) {
  Value sum = IntegerValue(0);
  if (depth == level) {
    for (; p != nullptr; p = p->next) AddTerm(sum, LiftedCoefficient(p, depth), v, p->exponent);
    return sum;
  }
  Value variable(TakeQuoly());
  MakeVariableValue(depth, *variable);
  for (; p != nullptr; p = p->next) {
    Value coefficient = p->isNumber ? LiftedCoefficient(p, depth)
                                    : SubstituteList(p->coefficient.poly, depth + 1, level, v);
    AddTerm(sum, std::move(coefficient), *variable, p->exponent);
  }
  return sum;
}

Value SubstitutePoly(const PolyNode* p, int level, const Quoly& v) {
  if (IsConstant(p)) return PolyValue(p);
  return SubstituteList(p, 1, level, v);
}

}  // namespace

void Substitute(int level, const Quoly& v, Quoly& target) {
  if (target.isNumber || target.isRational) return;
  Value numerator = SubstitutePoly(target.numerator.poly, level, v);
  if (target.denominator == nullptr) {
    std::swap(*numerator, target);
    return;
  }
  Value denominator = SubstitutePoly(target.denominator, level, v);
  if (QuolyIsZero(*denominator)) {
    ReportErrorOrWarning(22);
    return SetValueToInteger(target, 1);
  }
  QuolyDiv(target, *numerator, *denominator);
}

namespace {

PolyNode* FirstLevelDerivative(const PolyNode* p, int) {
  PolyNode* derivative = CopyPoly(p);
  OwnedPoly owned(derivative);
  UpdateOwned(owned, [](PolyNode*& x) { PolyDerivative(1, x); });
  return owned.release();
}

OwnedPoly Product(const PolyNode* a, const PolyNode* b) {
  PolyNode* product = nullptr;
  PolyMult(PolyVarList, product, a, b);
  return OwnedPoly(product);
}

}  // namespace

// (N / D)' = (N' D - D' N) / D^2, brought into normal form; N' / D when D' = 0.
void QuolyDerivative(Quoly& q, PolyDerivation derive, int level) {
  if (q.isNumber || q.isRational) return SetValueToInteger(q, 0);
  if (derive == nullptr) derive = FirstLevelDerivative;
  Fraction f = ToFraction(q);
  OwnedPoly dn(derive(f.numerator.get(), level));
  OwnedPoly dd(f.denominator == nullptr ? nullptr : derive(f.denominator.get(), level));
  if (dd == nullptr || PolyIsZero(dd.get())) {
    f.numerator = std::move(dn);
    return SetFromFraction(q, std::move(f));
  }
  OwnedPoly left = Product(dn.get(), f.denominator.get());
  OwnedPoly right = Product(dd.get(), f.numerator.get());
  PolyNode* l = left.release();
  PolyNode* r = right.release();
  PolyNode* numerator = nullptr;
  PolySubBoth(numerator, r, l);
  Fraction derivative;
  derivative.numerator.reset(numerator);
  derivative.denominator = Product(f.denominator.get(), f.denominator.get());
  SetFromFraction(q, std::move(derivative));
}

}  // namespace zandrel
