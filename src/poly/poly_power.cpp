// Powers of polynomials: the graded recurrence on packed terms, square-and-multiply, repeated
// multiplication, and the Frobenius method over prime fields.
#include <cstdint>
#include <utility>

#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_modout.h"
#include "poly/poly_pow_packed.h"

namespace zandrel {

namespace {

// p^m over a prime field of order m: every coefficient c has c^m = c, so only the exponents
// are multiplied by m.
void FrobeniusImage(PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) continue;
    p->exponent = ExponentProduct(p->exponent, Modulus);
    FrobeniusImage(p->coefficient.poly);
  }
}

// The exponents are checked before any is changed, so a failure leaves p as it was.
void CheckFrobeniusExponents(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) continue;
    ExponentProduct(p->exponent, Modulus);
    CheckFrobeniusExponents(p->coefficient.poly);
  }
}

OwnedPoly PowerOf(PolyVar* var, int64_t n, const PolyNode* p) {
  PolyNode* power = CopyPoly(p);
  PolyPower(var, n, power);
  return OwnedPoly(power);
}

// acc := acc * x.
void MultiplyBy(PolyVar* var, OwnedPoly& acc, const PolyNode* x) {
  PolyNode* product = nullptr;
  PolyMult(var, product, acc.get(), x);
  acc.reset(product);
}

// p^n with n = d0 + d1 m + d2 m^2 + ...: p^n = p^d0 (p^m)^d1 (p^m^2)^d2 ...
void FrobeniusPower(PolyVar* var, int64_t n, PolyNode*& p) {
  OwnedPoly base(std::exchange(p, nullptr));
  const int64_t m = Modulus;
  OwnedPoly result = n % m == 0 ? ConstantPoly(1) : PowerOf(var, n % m, base.get());
  for (n /= m; n > 0; n /= m) {
    CheckFrobeniusExponents(base.get());
    FrobeniusImage(base.get());
    if (ModdingOut()) UpdateOwned(base, [&](PolyNode*& x) { ReduceAllLevels(var, x); });
    const int64_t digit = n % m;
    if (digit == 1) MultiplyBy(var, result, base.get());
    if (digit > 1) MultiplyBy(var, result, PowerOf(var, digit, base.get()).get());
  }
  p = result.release();
}

// Whether p is univariate at its first level with more than one term, following single-term
// chains down through their coefficients.
bool UnivariateAtFirstBranch(const PolyNode* p) {
  while (!p->isNumber && p->next == nullptr) p = p->coefficient.poly;
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber && !IsConstant(p->coefficient.poly)) return false;
  }
  return true;
}

void BinaryPower(PolyVar* var, int64_t n, PolyNode*& p) {
  OwnedPoly base(std::exchange(p, nullptr));
  OwnedPoly result(CopyPoly(base.get()));
  int bit = 62;
  while ((n >> bit & 1) == 0) --bit;
  for (--bit; bit >= 0; --bit) {
    MultiplyBy(var, result, result.get());
    if (n >> bit & 1) MultiplyBy(var, result, base.get());
  }
  p = result.release();
}

void RepeatedPower(PolyVar* var, int64_t n, PolyNode*& p) {
  OwnedPoly base(std::exchange(p, nullptr));
  OwnedPoly result(CopyPoly(base.get()));
  for (int64_t k = 1; k < n; ++k) MultiplyBy(var, result, base.get());
  p = result.release();
}

}  // namespace

void PolyPower(PolyVar* var, int64_t n, PolyNode*& p) {
  if (n == 1) return;
  const bool primeField = WordMode && ModularRing && ModulusIsPrime;
  if (primeField && IsConstant(p)) {
    n %= Modulus - 1;
    if (n == 0) {
      if (!PolyIsZero(p)) MakeConstPoly(p, 1);
      return;
    }
  }
  if (primeField && !IsConstant(p) && n >= Modulus && (Modulus < 10 || !ModdingOut())) return FrobeniusPower(var, n, p);
  if (IsConstant(p)) return NumPowerWord(static_cast<int32_t>(n), *p->coefficient.number);
  if (PolyVarCount < 2 || ModdingOut() || UnivariateAtFirstBranch(p)) return BinaryPower(var, n, p);
  // Not before square-and-multiply: univariate squarings by Kronecker substitution beat the
  // recurrence's term-by-term sums (twenty times over for degree 1000 with big coefficients).
  if (PackedPolyPower(p, p, n)) return;
  RepeatedPower(var, n, p);
}

}  // namespace zandrel
